// The whole registry against the language's table, and the constants
// against the layout text the checker keeps under "_".
#include "ffi/registry.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "builtins/registry.h"
#include "core/running.h"
#include "core/tables.h"
#include "tests/support/child.h"
#include "tests/support/registrylines.h"
#include "tests/support/textstr.h"

namespace {

std::string eval(const std::string& program) { return str(evaltext(txt(program))); }

// The language's table, in key order, for the names this library has now;
// each new built-in adds its line here.
const std::vector<RegistryLine> language = {
    {"addrinfo", 0}, {"af_unspec", 0}, {"ai_passive", 0}, {"dirent", 0}, {"eacces", 0}, {"ebadf", 0},
    {"econnaborted", 0}, {"efault", 0}, {"eintr", 0}, {"einval", 0}, {"eio", 0}, {"emfile", 0}, {"enfile", 0},
    {"enodev", 0}, {"enomem", 0}, {"enotsock", 0}, {"enxio", 0}, {"eopnotsupp", 0}, {"eoverflow", 0},
    {"ewouldblock", 0}, {"rand_max", 0}, {"rech", 2}, {"reci", 2}, {"recj", 2}, {"reck", 2}, {"recl", 3},
    {"recm", 3}, {"recn", 3}, {"reco", 3}, {"redh", 2}, {"redi", 2}, {"redj", 2}, {"redk", 2}, {"redl", 3},
    {"redm", 3}, {"redn", 3}, {"redo", 3}, {"refh", 1}, {"refi", 1}, {"refj", 1}, {"refk", 1}, {"refl", 2},
    {"refm", 2}, {"refn", 2}, {"refo", 2}, {"relh", 2}, {"reli", 2}, {"relj", 2}, {"relk", 2}, {"rell", 3},
    {"relm", 3}, {"reln", 3}, {"relo", 3}, {"remh", 2}, {"remi", 2}, {"remj", 2}, {"remk", 2}, {"reml", 3},
    {"remm", 3}, {"remn", 3}, {"remo", 3}, {"sock_stream", 0}, {"time_t", 0},
};

// The registry's lines that the built-in library's own fill does not make.
std::vector<RegistryLine> ownlines() {
  BuiltinTable others = nullptr;
  builtinfill(others);
  return registrylines(builtintable(), others);
}

TEST(FullRegistry, HoldsThisLibrarysBuiltinsWithTheirAritiesAfterEveryFill) {
  EXPECT_EQ(ownlines(), language);
  defsreset();
  EXPECT_EQ(ownlines(), language);
  EXPECT_NE(builtinfind(builtintable(), textcstr("plus")), nullptr);  // the one map holds both
}

// Names share a function only where the language says they do.
TEST(FullRegistry, OnlyTheNamedPairsShareAFunction) {
  std::map<BuiltinFn, std::set<std::string>> names;
  for (BuiltinNode* b = treefrst(builtintable()); b; b = treesucc(b))
    names[b->elem.value.fn].insert(std::string(textchrs(b->elem.key), static_cast<size_t>(textleng(b->elem.key))));
  const std::set<std::set<std::string>> shared = {
      {"ai_passive", "sock_stream"}, {"atoi", "atol"}, {"memcpy", "memmove"}};
  for (const auto& [fn, group] : names) {
    if (group.size() > 1) {
      EXPECT_TRUE(shared.count(group)) << *group.begin();
    }
  }
  BuiltinFn passive = builtinfind(builtintable(), textcstr("ai_passive"))->elem.value.fn;
  EXPECT_EQ(builtinfind(builtintable(), textcstr("sock_stream"))->elem.value.fn, passive);
}

TEST(FullRegistry, TwoTablesNamingOneBuiltinAreABrokenInvariant) {
  abortline(
      [] {
        BuiltinTable map = nullptr;
        fullfill(map);
        builtinfill(map);
      },
      "builtins/registry.cpp");
}

// The sizes the constants give are those of the layout text, read the way
// a program reads it: a record's size is the sum of its entries' widths.
TEST(Constants, AgreeWithTheLayoutText) {
  std::string layout = eval("_");
  ASSERT_EQ(layout.substr(0, 2), "[[");
  for (const char* record : {"addrinfo", "dirent", "time_t"}) {
    size_t at = layout.find(std::string("[") + record + "[");
    ASSERT_NE(at, std::string::npos) << record;
    long sum = 0;
    int depth = 0;
    for (size_t i = at; i < layout.size(); ++i) {
      char c = layout[i];
      if (c == '[') ++depth;
      if (c == ']' && --depth == 0) break;
      // A width is the digits of an innermost group.
      if (c >= '0' && c <= '9' && layout[i - 1] == '[') sum += std::stol(layout.substr(i));
    }
    EXPECT_EQ(std::to_string(sum), eval(record)) << record;
  }
}

}  // namespace
