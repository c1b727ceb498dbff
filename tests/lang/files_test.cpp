// Files and listings in a directory of the test's own, as programs meet
// them: program text through the Eval command's road, the message-line text
// compared byte for byte. A text crosses with its brackets, so the paths and
// modes a program is given here are the addresses of C strings the test
// holds, written into the program text.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "core/running.h"
#include "platform/dirlist.h"
#include "tests/support/dirnames.h"
#include "tests/support/sandbox.h"
#include "tests/support/textstr.h"

namespace {

std::string eval(const std::string& program) { return str(evaltext(txt(program))); }

// C strings that live as long as the test, by the decimal address a program
// is given.
struct CStrings {
  std::deque<std::string> held;
  std::string operator()(const std::string& s) {
    held.push_back(s);
    return std::to_string(reinterpret_cast<intptr_t>(held.back().c_str()));
  }
};

int32_t hashof(const std::string& name) {
  return plat::dirshash(reinterpret_cast<const unsigned char*>(name.data()), name.size());
}

// ent: the fields of the record a readdir filled, as a list: the answer is the
// handle, the first two bytes of the name, d_off, d_namlen, d_reclen,
// d_type.
const char entrydef[] =
    ", ent\\h\\ (r\\ J (r = h) (J (refi (h+28)) (J (refj (h+4)) (J (refk (h+16)) (J (refi (h+8)) (J (refj (h+24)) "
    "K)))))) (readdir h)";

// The first two bytes of a name as refi reads them.
std::string namehead(const std::string& name) {
  unsigned two = static_cast<unsigned char>(name[0]) | (name.size() > 1 ? static_cast<unsigned char>(name[1]) << 8 : 0);
  return std::to_string(two);
}

std::string entryshown(const std::string& name, int32_t off, int32_t type) {
  return "(JK (J" + namehead(name) + " (J" + std::to_string(off) + " (J" + std::to_string(name.size()) +
         " (J296 J" + std::to_string(type) + "K)))))";
}

TEST(LangFiles, ListsADirectoryWithTheHashOfTheNextNameAndThenNothing) {
  ScratchDir dir;
  dir.put("a", "");
  std::vector<std::string> names = dirnames(dir.path);
  ASSERT_EQ(names.size(), 3u);
  CStrings c;
  std::string got =
      eval("(h\\ J (ent h) (J (ent h) (J (ent h) (J (readdir h) (J (readdir h) (J (closedir h) K)))))) (opendir " +
           c(dir.path) + ")" + entrydef);
  std::string want;
  for (size_t i = 0; i < names.size(); ++i) {
    int32_t off = i + 1 < names.size() ? hashof(names[i + 1]) : plat::dirslast;
    want += "(J " + entryshown(names[i], off, names[i] == "a" ? plat::dirsother : plat::dirsfolder) + " ";
  }
  want += "(J0 (J0 J0K)))))";
  EXPECT_EQ(got, want);
  EXPECT_EQ(hashof("a"), 177670);
}

TEST(LangFiles, GivesEachKindOfEntryItsType) {
  ScratchDir dir;
  dir.put("f", "x");
  ASSERT_EQ(mkdir(dir.at("d").c_str(), 0755), 0);
  ASSERT_EQ(symlink("d", dir.at("l").c_str()), 0);
  CStrings c;
  // walk: per entry, the first two bytes of its name and its type; find:
  // the type of the entry named n.
  const std::string walk = ", walk\\h\\ (r\\ (r = 0) K (J (J (refi (h+28)) (J (refj (h+24)) K)) (walk h))) (readdir h)";
  const std::string find =
      ", find\\h\\n\\ (r\\ (r = 0) 0 (((strcmp (h+28) n) = 0) (refj (h+24)) (find h n))) (readdir h)";
  std::string want = "(J ";
  std::string close;
  for (const std::string& name : dirnames(dir.path)) {
    int32_t type = name == "f" ? plat::dirsother : name == "l" ? plat::dirslink : plat::dirsfolder;
    want += "(J (J" + namehead(name) + " J" + std::to_string(type) + "K) ";
    close += ")";
  }
  want += "K" + close + " J0K)";
  EXPECT_EQ(eval("(h\\ J (walk h) (J (closedir h) K)) (opendir " + c(dir.path) + ")" + walk), want);
  EXPECT_EQ(eval("(h\\ J (find h " + c("null") + ") (J (closedir h) K)) (opendir " + c("/dev") + ")" + find),
            "(J" + std::to_string(plat::dirsdevice) + " J0K)");
}

TEST(LangFiles, RefusesListingsItCannotMake) {
  ScratchDir dir;
  std::string file = dir.put("f", "x");
  CStrings c;
  EXPECT_EQ(eval("J (opendir " + c(file) + ") (J errno K)"), "(J0 J20K)");
  EXPECT_EQ(eval("J (opendir " + c(dir.at("none")) + ") (J errno K)"), "(J0 J2K)");
}

TEST(LangFiles, ReadsAndClosesOnlyTheHandlesOpendirGaveThatAreOpen) {
  ScratchDir dir;
  CStrings c;
  // Bytes 296 to 303 hold the listing's state for programs to see, never
  // for the listing to trust.
  EXPECT_EQ(eval("(h\\ J (refo (h+296) 0) (J ((readdir h) = h) (J (refo (h+296) 01) (J ((readdir h) = h) (J (closedir "
                 "h) (J (readdir h) (J errno (J (closedir h) (J errno K))))))))) (opendir " +
                 c(dir.path) + ")"),
            "(JI (JK (JI (JK (J0 (J0 (J9 (J01 J9K))))))))");
}

TEST(LangFiles, StreamsAndListingsStayOpenFromOneEvaluationToTheNext) {
  ScratchDir dir, listed;
  listed.put("a", "");
  CStrings c;
  std::string stream = eval("fopen " + c(dir.at("kept")) + " " + c("w+"));
  std::string listing = eval("opendir " + c(listed.path));
  ASSERT_NE(stream, "0");
  ASSERT_NE(listing, "0");
  EXPECT_EQ(eval("J (fputc 97 " + stream + ") (J ((readdir " + listing + ") = " + listing + ") K)"), "(J97 JKK)");
  EXPECT_EQ(eval("J (rewind " + stream + ") (J (fgetc " + stream + ") (J (fclose " + stream + ") K))"),
            "(JI (J97 J0K))");
  EXPECT_EQ(eval("J ((readdir " + listing + ") = " + listing + ") (J ((readdir " + listing + ") = " + listing +
                 ") (J (readdir " + listing + ") (J (closedir " + listing + ") K)))"),
            "(JK (JK (J0 J0K)))");
  EXPECT_EQ(filebytes(dir.at("kept")), "a");
}

TEST(LangFiles, OpensFilesByTheModesOfTheProgramsLibrary) {
  ScratchDir dir;
  std::string some = dir.put("some", "abc");
  CStrings c;
  struct Case {
    const char* mode;
    const char* shown;  // the first byte read, or the answer and errno
  } cases[] = {
      {"r", "97"},         {"rb", "97"},         {"rt", "97"},         {"r+", "97"},
      {"rb+", "97"},       {"r+b", "97"},        {"rt+", "97"},        {"rw", "(J0 J22K)"},
      {"re", "(J0 J22K)"}, {"rm", "(J0 J22K)"},  {"", "(J0 J22K)"},    {"x", "(J0 J22K)"},
      {"rx", "(J0 J22K)"}, {"r,ccs=UTF-8", "(J0 J22K)"},
  };
  for (const Case& k : cases) {
    std::string got = eval("(f\\ (f = 0) (J f (J errno K)) (J (fgetc f) (J (fclose f) K))) (fopen " + c(some) + " " +
                           c(k.mode) + ")");
    std::string want = k.shown[0] == '(' ? k.shown : std::string("(J") + k.shown + " J0K)";
    EXPECT_EQ(got, want) << k.mode;
  }
  // x: a new file only; a: every write at the end.
  EXPECT_EQ(eval("J (fopen " + c(some) + " " + c("wx") + ") (J errno K)"), "(J0 J17K)");
  EXPECT_EQ(eval("(f\\ J (fseek f 0 0) (J (fputc 100 f) (J (fclose f) K))) (fopen " + c(some) + " " + c("a") + ")"),
            "(J0 (J100 J0K))");
  EXPECT_EQ(filebytes(some), "abcd");
  EXPECT_EQ(eval("J (fopen " + c(dir.at("none")) + " " + c("r") + ") (J errno K)"), "(J0 J2K)");
}

TEST(LangFiles, RenamesNeverOntoAFileThatIsThere) {
  ScratchDir dir;
  std::string a = dir.put("a", "A"), b = dir.put("b", "B");
  CStrings c;
  EXPECT_EQ(eval("J (rename " + c(a) + " " + c(b) + ") (J errno K)"), "(J01 J13K)");
  EXPECT_EQ(filebytes(a), "A");
  EXPECT_EQ(filebytes(b), "B");
  // Not onto a directory, or a link to nowhere, either.
  ASSERT_EQ(mkdir(dir.at("d").c_str(), 0755), 0);
  ASSERT_EQ(symlink("nowhere", dir.at("l").c_str()), 0);
  EXPECT_EQ(eval("J (rename " + c(a) + " " + c(dir.at("d")) + ") (J (rename " + c(a) + " " + c(dir.at("l")) +
                 ") (J errno K))"),
            "(J01 (J01 J13K))");
  EXPECT_EQ(eval("J (rename " + c(a) + " " + c(dir.at("c")) + ") (J (remove " + c(a) + ") (J errno K))"),
            "(J0 (J01 J2K))");
  EXPECT_EQ(filebytes(dir.at("c")), "A");
}

}  // namespace
