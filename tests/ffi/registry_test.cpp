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

// The language's whole table of built-ins, in key order, with the number of
// arguments each takes.
const std::vector<RegistryLine> language = {
    {"abort", 0}, {"abs", 1}, {"accept", 3}, {"acos", 1}, {"addrinfo", 0}, {"af_unspec", 0}, {"ai_passive", 0},
    {"asctime", 1}, {"asin", 1}, {"assert", 1}, {"atan", 1}, {"atof", 1}, {"atoi", 1}, {"atol", 1}, {"bind", 3},
    {"bond", 1}, {"buck", 1}, {"bzero", 2}, {"calloc", 2}, {"cape", 1}, {"ceil", 1}, {"cent", 2}, {"clearerr", 1},
    {"closedir", 1}, {"closesocket", 1}, {"cmpr", 2}, {"connect", 3}, {"copy", 2}, {"cork", 3}, {"cos", 1},
    {"cosh", 1}, {"cray", 0}, {"ctime", 1}, {"dash", 2}, {"diff", 2}, {"difftime", 2}, {"dirent", 0}, {"eacces", 0},
    {"ebadf", 0}, {"econnaborted", 0}, {"efault", 0}, {"eintr", 0}, {"einval", 0}, {"eio", 0}, {"emfile", 0},
    {"enfile", 0}, {"enodev", 0}, {"enomem", 0}, {"enotsock", 0}, {"enxio", 0}, {"eopnotsupp", 0}, {"eoverflow", 0},
    {"erf", 1}, {"erfc", 1}, {"errno", 0}, {"ewouldblock", 0}, {"exit", 1}, {"exp", 1}, {"fabs", 1}, {"fclose", 1},
    {"fd_set", 2}, {"fdopen", 2}, {"feof", 1}, {"ferror", 1}, {"fflush", 1}, {"fgetc", 1}, {"fgetpos", 2},
    {"fgets", 3}, {"fileno", 1}, {"floor", 1}, {"fmod", 2}, {"fopen", 2}, {"fputc", 2}, {"fputs", 2}, {"fread", 4},
    {"free", 1}, {"freeaddrinfo", 1}, {"frexp", 2}, {"fseek", 3}, {"fsetpos", 2}, {"ftell", 1}, {"fwrite", 4},
    {"gai_strerror", 1}, {"getaddrinfo", 4}, {"getc", 1}, {"getchar", 0}, {"getenv", 1}, {"gethostname", 2},
    {"getnameinfo", 7}, {"getpeername", 3}, {"gmtime", 1}, {"gteq", 2}, {"htonl", 1}, {"htons", 1}, {"hypot", 2},
    {"inet_ntop", 4}, {"inet_pton", 3}, {"init", 1}, {"isalnum", 1}, {"isalpha", 1}, {"isascii", 1}, {"isblank", 1},
    {"isdigit", 1}, {"isgraph", 1}, {"islower", 1}, {"isprint", 1}, {"ispunct", 1}, {"isspace", 1}, {"isupper", 1},
    {"labs", 1}, {"ldexp", 2}, {"leaf", 1}, {"leak", 1}, {"left", 1}, {"less", 2}, {"lisp", 1}, {"listen", 2},
    {"lits", 1}, {"load", 1}, {"localtime", 1}, {"log", 1}, {"look", 2}, {"lots", 1}, {"malloc", 1}, {"memchr", 3},
    {"memcmp", 3}, {"memcpy", 3}, {"memmove", 3}, {"memset", 3}, {"mktime", 1}, {"modf", 2}, {"mult", 2},
    {"nextafter", 2}, {"ntohl", 1}, {"ntohs", 1}, {"opendir", 1}, {"over", 2}, {"perror", 1}, {"plus", 2},
    {"post", 2}, {"pow", 2}, {"powa", 2}, {"putc", 2}, {"putchar", 1}, {"puts", 1}, {"raise", 1}, {"rand", 0},
    {"rand_max", 0}, {"rank", 1}, {"raws", 2}, {"read", 3}, {"readdir", 1}, {"real", 1}, {"realloc", 2}, {"rech", 2},
    {"reci", 2}, {"recj", 2}, {"reck", 2}, {"recl", 3}, {"recm", 3}, {"recn", 3}, {"reco", 3}, {"recv", 4},
    {"recvfrom", 6}, {"redh", 2}, {"redi", 2}, {"redj", 2}, {"redk", 2}, {"redl", 3}, {"redm", 3}, {"redn", 3},
    {"redo", 3}, {"refh", 1}, {"refi", 1}, {"refj", 1}, {"refk", 1}, {"refl", 2}, {"refm", 2}, {"refn", 2},
    {"refo", 2}, {"relh", 2}, {"reli", 2}, {"relj", 2}, {"relk", 2}, {"rell", 3}, {"relm", 3}, {"reln", 3},
    {"relo", 3}, {"remh", 2}, {"remi", 2}, {"remj", 2}, {"remk", 2}, {"reml", 3}, {"remm", 3}, {"remn", 3},
    {"remo", 3}, {"remove", 1}, {"rename", 2}, {"rewind", 1}, {"rght", 1}, {"road", 1}, {"same", 2}, {"send", 4},
    {"sendto", 6}, {"setbuf", 2}, {"setsockopt", 5}, {"shutdown", 2}, {"sin", 1}, {"sinh", 1}, {"sock_stream", 0},
    {"socket", 3}, {"sqrt", 1}, {"srand", 1}, {"stderr", 0}, {"stdout", 0}, {"strcasecmp", 2}, {"strcat", 2},
    {"strchr", 2}, {"strcmp", 2}, {"strcpy", 2}, {"strdup", 1}, {"strerror", 1}, {"strftime", 4}, {"strlen", 1},
    {"strncasecmp", 3}, {"strncat", 3}, {"strncmp", 3}, {"strncpy", 3}, {"strnlen", 2}, {"strpbrk", 2},
    {"strrchr", 2}, {"strspn", 2}, {"strstr", 2}, {"strtod", 2}, {"strtok", 2}, {"strtok_r", 3}, {"strtol", 3},
    {"strtoul", 3}, {"system", 1}, {"tan", 1}, {"tanh", 1}, {"tern", 1}, {"time", 1}, {"time_t", 0}, {"tmpfile", 0},
    {"tmpnam", 1}, {"toascii", 1}, {"tolower", 1}, {"toupper", 1}, {"trim", 3}, {"type", 1}, {"ungetc", 2},
    {"wave", 1}, {"write", 3}, {"zits", 1},
};

TEST(FullRegistry, TheLanguagesTableHasItsNamesByArity) {
  std::map<int, int> byarity;
  for (const RegistryLine& line : language) ++byarity[line.arity];
  const std::map<int, int> want = {{0, 31}, {1, 101}, {2, 72}, {3, 40}, {4, 7}, {5, 1}, {6, 2}, {7, 1}};
  EXPECT_EQ(language.size(), 255u);
  EXPECT_EQ(byarity, want);
}

// Every name of the table with its arity, and no other, after the first
// fill and after a reset: the built-in library's own and this library's in
// the one map.
TEST(FullRegistry, HoldsTheLanguagesNamesWithTheirAritiesAfterEveryFill) {
  EXPECT_EQ(registrylines(builtintable()), language);
  defsreset();
  EXPECT_EQ(registrylines(builtintable()), language);
}

// Names share a function only where the language says they do, and there
// they do: the whole table is served by 252 functions.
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
  EXPECT_EQ(names.size(), 252u);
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
