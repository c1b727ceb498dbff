// Every container of the foundation releases what it holds on every path
// its owner can end by.
#include <gtest/gtest.h>

#include "foundation/rope.h"
#include "foundation/textmaps.h"
#include "foundation/textvector.h"
#include "tests/support/ownerpaths.h"

namespace {

TEST(Owners, ReleaseOnEveryPath) {
  Text held = textcstr("held");
  auto count = [&] { return held.rec->count; };
  ownerpaths<TextSet>(
      [&] {
        TextSet s;
        setstrput(s, held);
        setstrput(s, textcstr("other"));
        return s;
      },
      count);
  ownerpaths<TextMap>(
      [&] {
        TextMap m;
        for (const char* k : {"a", "b", "a"}) mapstrsput(m, textcstr(k), held);
        return m;
      },
      count);
  ownerpaths<Rope>(
      [&] {
        Rope r;
        for (int i = 0; i < 5; ++i) ropeadd(r, held);
        return r;
      },
      count);
  ownerpaths<TextVector>(
      [&] {
        TextVector v;
        for (int i = 0; i < 5; ++i) listpush(v, held);
        return v;
      },
      count);
}

}  // namespace
