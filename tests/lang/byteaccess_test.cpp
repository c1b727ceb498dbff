// The byte-access built-ins and the constants as programs meet them:
// program text through the Eval command's road, the message-line text
// compared byte for byte. Byte strings have no literal form, so their rows
// are tested on the built-ins directly (tests/ffi/byteaccess_test.cpp).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/running.h"
#include "core/tables.h"
#include "tests/support/textstr.h"
#include "values/printer.h"

namespace {

std::string eval(const std::string& program) { return str(evaltext(txt(program))); }

struct Case {
  const char* program;
  const char* shown;
};

void runcases(std::initializer_list<Case> cases) {
  for (const Case& c : cases) EXPECT_EQ(eval(c.program), c.shown) << c.program;
}

TEST(LangByteAccess, CheckedTextReads) {
  runcases({
      {"rech [abc] 0", "97"},
      {"rech [abc] 2", "99"},
      {"rech [abc] 01", "99"},  // from the end
      {"rech [abc] 03", "97"},
      {"rech [abc] 3", "Z"},
      {"rech [abc] 04", "Z"},
      {"reci [abc] 0", "25185"},
      {"reci [abc] 1", "25442"},  // offsets are bytes, not elements
      {"reci [abc] 2", "Z"},
      {"reci [abc] 01", "Z"},  // the element at 2 runs past the end
      {"reci [abc] 02", "25442"},
      {"recj [abcd] 0", "1684234849"},
      {"reck [abcdefgh] 0", "7523094288207667809"},
      {"rech [] 0", "Z"},
      {"rech [] 01", "Z"},
      // A joined text reads as the text it stands for: [a] with [b] added
      // as one element is [a[b]].
      {"reci ([a]-[b]) 0", "23393"},
      {"rech ([ab]-[cd]) 4", "100"},
      // Offsets of every size, none overflowing: the low 64 bits count.
      {"rech [abc] 9223372036854775807", "Z"},
      {"rech [abc] 09223372036854775807", "Z"},
      {"rech [abc] 09223372036854775808", "Z"},
      {"reck [abcdefgh] 9223372036854775807", "Z"},
      {"rech [abc] 18446744073709551617", "98"},  // 2^64 + 1
      {"rech [abc] 18446744073709551615", "99"},  // 2^64 - 1 is -1
      // Results are unsigned.
      {"reck (reco ([abcdefgh]+[]) 0 01) 0", "18446744073709551615"},
      {"recj (recn ([abcd]+[]) 0 01) 0", "4294967295"},
      // Arguments of other kinds.
      {"rech 5 0", "Z"},
      {"rech (1/004) 0", "Z"},
      {"rech [abc] (1/004)", "Z"},
      {"rech [abc] [0]", "Z"},
      {"rech [abc] 001", "Z"},
  });
}

TEST(LangByteAccess, UncheckedTextReads) {
  runcases({
      {"redh [abc] 0", "97"},
      {"redh [abc] 01", "98"},  // the sign dropped, where rech counts from the end
      {"redi [abc] 1", "25442"},
      {"redk [abcdefgh] 0", "7523094288207667809"},
      // Outside what the row serves: "Z", nothing read.
      {"redh [abc] 3", "Z"},
      {"redi [abc] 2", "Z"},
      {"redh [abc] 09223372036854775808", "Z"},
      {"redh [] 0", "Z"},
      {"redh ([a]-[b]) 0", "Z"},  // joined pieces are no atom
      {"redh 5 0", "Z"},
      {"redh [abc] [0]", "Z"},
  });
}

TEST(LangByteAccess, CheckedTextWrites) {
  runcases({
      {"recl [abc] 0 65", "[Abc]"},
      {"recl [abc] 01 90", "[abZ]"},
      {"recl [abc] 3 65", "Z"},
      {"recl [abc] 04 65", "Z"},
      {"recl [abc] 0 321", "[Abc]"},  // only the low byte
      {"recl [abc] 0 0191", "[Abc]"},  // -191
      {"rech (recl ([abc]+[]) 0 01) 0", "255"},  // -1 stores 255
      {"recm [abcd] 1 16961", "[aABd]"},
      {"reco [abcdefgh] 0 7523094288207667809", "[abcdefgh]"},
      {"recl [abc] 0 (1/004)", "Z"},
      {"recl [abc] (1/004) 65", "Z"},
      {"recl [abc] [0] 65", "Z"},
      {"recl 5 0 65", "Z"},
      {"recl [abc] 09223372036854775808 65", "Z"},
      {"recl [abc] 9223372036854775807 65", "Z"},
      // Brackets: the balance of the element and of the bytes stored must
      // agree, and the text must stay one text.
      {"recl [abc] 0 91", "Z"},
      {"recl [abc] 0 93", "Z"},
      {"recl [[]] 0 91", "[[]]"},
      {"recm [ab] 0 23387", "Z"},  // two "["
      {"recm [[]] 0 25185", "[ab]"},
      {"recm [[]] 0 23389", "Z"},  // "][": the counts agree, the order does not
      {"recm [a[]b] 1 23389", "Z"},
      {"recm [[ab]] 0 23393", "[a[b]]"},  // "a[" over "[a"
      // A joined text is written out first; the store makes one atom.
      {"recl ([ab]-[cd]) 4 90", "[ab[cZ]]"},
      {"recl ([ab]-[cd]) 2 90", "Z"},  // that byte is the joined piece's "["
  });
}

TEST(LangByteAccess, UncheckedTextWrites) {
  runcases({
      {"redl [abc] 01 90", "[aZc]"},  // the sign dropped
      {"rech (redl ([abc]+[]) 0 01) 0", "1"},  // -1 stores 1
      {"redm [abcd] 1 16961", "[aABd]"},
      {"redl [abc] 3 90", "Z"},
      {"redl [abc] 09223372036854775808 90", "Z"},
      {"redl ([ab]-[cd]) 0 90", "Z"},
      {"redl [abc] 0 [x]", "Z"},
      {"redl [abc] [0] 90", "Z"},
  });
}

// A checked write never changes what anything else holds: a text used
// twice, kept by a definition or a shared partial application, or inside a
// pair keeps its bytes whether the write was done on a copy or refused. A
// text nothing else holds is changed in place, unseen.
TEST(LangByteAccess, CheckedWritesChangeNothingHeldElsewhere) {
  runcases({
      {"ff ([ab]+[c]), ff\\x\\V x (recl x 0 65)", "V[abc][Abc]"},
      {"ff ([ab]+[c]), ff\\x\\V (recl x 0 65) x", "V[Abc][abc]"},
      {"ff ([ab]+[c]), ff\\x\\V x (recl x 0 91)", "V[abc]Z"},
      {"ff ([ab]+[c]), ff\\x\\V (recl x 0 65) (recl x 1 66)", "V[Abc][aBc]"},
      {"V tt (recl tt 0 65), tt\\[abc]", "V[abc][Abc]"},
      {"V tt (recl tt 0 65), tt\\[ab]+[c]", "V[abc][Abc]"},
      {"V [abc] (recl [abc] 0 65)", "V[abc][Abc]"},
      {"ff (V ([ab]+[c]) 1), ff\\p\\V p (recl (p K) 0 65)", "(V V[abc]1 [Abc])"},
      {"ff (V ([ab]+[c]) 1), ff\\p\\V (recl (p K) 0 91) p", "(VZ V[abc]1)"},
      {"gg ([ab]+[c]), gg\\x\\recl (recl (recl x 0 65) 1 66) 2 67", "[ABC]"},
      // A partial application used twice holds the text for both calls.
      {"p{recl ([ab]+[c])}V (p 0 65) (p 1 66)", "V[Abc][aBc]"},
      {"p{rell (init [abc])}V (p 0 65) (p 1 66)", "(V cape[Abc] cape[aBc])"},
  });
}

// An unchecked write changes the text for every holder, a literal of the
// program included; every shared node is still found by what it holds, and
// the program runs again from its own text.
TEST(LangByteAccess, AnUncheckedWriteIsSeenByEveryHolder) {
  const Case cases[] = {
      {"V tt (redl tt 0 90), tt\\[abc]", "V[Zbc][Zbc]"},
      {"V (redl tt 0 90) (K tt 1), tt\\[abc]", "V[Zbc][Zbc]"},
      {"V [abc] (redl [abc] 0 90)", "V[Zbc][Zbc]"},
      {"ff ([ab]+[c]), ff\\x\\V x (redl x 0 90)", "V[Zbc][Zbc]"},
      {"V (J [abc] K) (redl [abc] 1 90)", "(V J[aZc]K [aZc])"},
  };
  for (const Case& c : cases) {
    for (int round = 0; round < 2; ++round) EXPECT_EQ(eval(c.program), c.shown) << c.program;
    nodeseteach(nodepool(), [&](NodeRec* r) {
      EXPECT_EQ(nodesetfind(nodepool(), nodehold(r)), r) << c.program << ": " << str(nodeshow(nodehold(r)));
    });
  }
}

// A text that an unchecked write leaves unbalanced is the program's affair:
// it prints, compares and joins like any other.
TEST(LangByteAccess, AnUnbalancedTextStaysAValue) {
  runcases({
      {"redl ([ab]+[c]) 0 91", "[[bc]"},
      {"redl ([abc]+[]) 0 93", "[]bc]"},
      {"redl ([abc]+[]) 2 91", "[ab[]"},
      {"rank (redl ([ab]+[c]) 0 91)", "3"},
      {"type (redl ([abc]+[]) 0 93)", "[zits]"},
      {"same (redl ([ab]+[c]) 0 91) (redl ([ab]+[c]) 0 91)", "K"},
      {"less (redl ([ab]+[c]) 0 93) (redl ([ab]+[c]) 0 91)", "H"},
      {"cmpr (redl ([ab]+[c]) 0 93) (redl ([ab]+[c]) 0 91)", "01"},
      {"(redl ([ab]+[c]) 0 93) + (redl ([ab]+[c]) 1 91)", "[]bca[c]"},
      {"(redl ([ab]+[c]) 0 93) - [d]", "[]bc][d]"},
      {"rech ((redl ([abc]+[]) 0 93) + [d]) 3", "100"},
      {"recl (redl ([abc]+[]) 0 93) 1 66", "[]Bc]"},  // no bracket touched
      {"recl (redl ([abc]+[]) 0 93) 0 97", "Z"},  // the text would not be one text
  });
}

TEST(LangByteAccess, MemoryAtAnAddress) {
  alignas(8) static unsigned char buffer[16];
  std::string at = std::to_string(reinterpret_cast<uintptr_t>(buffer) + 1);
  const std::pair<std::string, const char*> steps[] = {
      {"refn " + at + " 01", "I"},
      {"refh " + at, "255"},
      {"refi " + at, "65535"},
      {"refj " + at, "4294967295"},
      {"refo " + at + " 02", "I"},
      {"refk " + at, "18446744073709551614"},
      {"refl " + at + " 65", "I"},
      {"recl [abc] 0 (refh " + at + ")", "[Abc]"},
      {"refl [x] 65", "Z"},
      {"refl " + at + " (1/004)", "Z"},
      {"refh [x]", "Z"},
      {"refh (1/004)", "Z"},
  };
  for (const auto& [program, shown] : steps) EXPECT_EQ(eval(program), shown) << program;
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(buffer[9], 0);
}

TEST(LangConstants, EachGivesItsNumber) {
  runcases({
      {"addrinfo", "48"},  {"af_unspec", "0"},     {"ai_passive", "1"},     {"dirent", "296"},
      {"eacces", "13"},    {"ebadf", "9"},         {"econnaborted", "106"}, {"efault", "14"},
      {"eintr", "4"},      {"einval", "22"},       {"eio", "5"},            {"emfile", "24"},
      {"enfile", "23"},    {"enodev", "19"},       {"enomem", "12"},        {"enotsock", "128"},
      {"enxio", "6"},      {"eopnotsupp", "130"},  {"eoverflow", "132"},    {"ewouldblock", "140"},
      {"rand_max", "32767"}, {"sock_stream", "1"}, {"time_t", "8"},
      {"same af_unspec 0", "K"},  // the integer zero
      {"same ai_passive sock_stream", "K"},
  });
}

}  // namespace
