// The paths by which an owner of a container can end, for checking that
// every one of them releases what the container held.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>

// Runs each path with owners made by fill, which puts references to one
// watched record into a fresh container; count answers how many references
// the record has. After every path only the watcher's own reference is
// left, and an owner assigned over has let go of its old contents at once.
template <class Owner>
void ownerpaths(const std::function<Owner()>& fill, const std::function<uint64_t()>& count) {
  uint64_t base = count();
  uint64_t one;
  {
    Owner o = fill();
    one = count() - base;
  }
  ASSERT_GT(one, 0u);
  struct Path {
    const char* what;
    std::function<void()> run;
  } paths[] = {
      {"end of scope", [&] { Owner o = fill(); }},
      {"moved into another", [&] {
         Owner o = fill();
         Owner p(std::move(o));
         EXPECT_EQ(count(), base + one);
       }},
      {"assigned a new one", [&] {
         Owner o = fill();
         o = fill();
         EXPECT_EQ(count(), base + one);
       }},
      {"assigned another's", [&] {
         Owner o = fill();
         Owner p = fill();
         o = std::move(p);
         EXPECT_EQ(count(), base + one);
       }},
      {"left by an exception", [&] {
         try {
           Owner o = fill();
           throw 1;
         } catch (int) {
         }
       }},
  };
  for (const Path& p : paths) {
    p.run();
    EXPECT_EQ(count(), base) << p.what;
  }
}
