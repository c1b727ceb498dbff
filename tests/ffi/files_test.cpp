// The stream, descriptor and directory built-ins where program text cannot
// reach: byte strings as arguments, pipes whose reader has gone, and the
// console's own descriptors. Program-text tables are in tests/lang.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/running.h"
#include "platform/console.h"
#include "tests/ffi/ffikit.h"
#include "tests/support/child.h"
#include "tests/support/sandbox.h"
#include "tests/support/textstr.h"

namespace {

using ffikit::atom;
using ffikit::blob;
using ffikit::callwith;
using ffikit::named;
using ffikit::show;

std::string num(int64_t n) { return std::to_string(n); }
std::string num(const void* p) { return num(reinterpret_cast<intptr_t>(p)); }

std::string call(const char* name, const std::vector<Node>& args) { return show(callwith(named(name), args)); }
std::string errnoshown() { return call("errno", {}); }

TEST(FfiFiles, TakeByteStringsWhereTheyTakeStrings) {
  ChildEnd end = runchild([] {
    // fputs takes an address alone; puts and perror take the bytes.
    std::string wrong = call("fputs", {blob("ab"), atom(num(stdout))});
    std::fflush(stdout);
    call("puts", {blob("ab")});
    call("puts", {atom("[ab]")});
    call("perror", {blob("ab")});
    std::fflush(stdout);
    childsay(wrong);
  });
  EXPECT_EQ(end.out, "ab\n[ab]\nZ");
  EXPECT_EQ(end.err.substr(0, 4), "ab: ");
}

TEST(FfiFiles, CountBytesOfAByteStringUpToItsEndAndTheZeroAfterIt) {
  ScratchDir dir;
  std::FILE* f = std::fopen(dir.at("f").c_str(), "w+");
  ASSERT_NE(f, nullptr);
  // The stream is one the built-ins did not open: they refuse it.
  EXPECT_EQ(call("fwrite", {blob("abc"), atom("1"), atom("1"), atom(num(f))}), "0");
  EXPECT_EQ(errnoshown(), "9");
  std::fclose(f);

  std::string made = call("fopen", {blob(dir.at("f")), blob("w+")});
  ASSERT_NE(made, "0");
  struct Case {
    std::string size, count, shown;
  } cases[] = {
      {"1", "3", "3"}, {"1", "4", "4"}, {"1", "5", "Z"},
      {"2", "2", "2"}, {"2", "3", "Z"}, {"4294967296", "4294967296", "Z"},  // the product overflows
  };
  for (const Case& c : cases)
    EXPECT_EQ(call("fwrite", {blob("abc"), atom(c.size), atom(c.count), atom(made)}), c.shown)
        << c.size << "x" << c.count;
  EXPECT_EQ(call("fwrite", {blob(""), atom("1"), atom("1"), atom(made)}), "1");
  EXPECT_EQ(call("fwrite", {blob(""), atom("1"), atom("2"), atom(made)}), "Z");
  EXPECT_EQ(call("fclose", {atom(made)}), "0");
  EXPECT_EQ(filebytes(dir.at("f")), std::string("abcabc\0abc\0\0", 12));

  int fd = open(dir.at("g").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(call("write", {atom(num(fd)), blob("abc"), atom("4")}), "4");
  EXPECT_EQ(call("write", {atom(num(fd)), blob("abc"), atom("5")}), "Z");
  close(fd);
  EXPECT_EQ(filebytes(dir.at("g")), std::string("abc\0", 4));
}

TEST(FfiFiles, ListNoEmptyPath) {
  errno = 0;
  EXPECT_EQ(call("opendir", {blob("")}), "0");
  EXPECT_EQ(errnoshown(), "2");
}

// After the process set-up the editor makes (this program's main makes it
// too), writing into a pipe nobody reads any more fails with EPIPE and the
// process goes on.
TEST(FfiFiles, AWriteIntoAPipeWhoseReaderHasGoneFails) {
  ChildEnd end = runchild([] {
    int ends[2];
    if (pipe(ends) != 0) return childsay("no pipe");
    close(ends[0]);
    // One call at a time: errno is read after the call it reports on.
    std::vector<std::string> said;
    said.push_back(call("write", {atom(num(ends[1])), blob("abc"), atom("3")}));
    said.push_back(errnoshown());
    std::string stream = call("fdopen", {atom(num(ends[1])), blob("w")});
    said.push_back(call("fputc", {atom("97"), atom(stream)}));
    said.push_back(call("fflush", {atom(stream)}));
    said.push_back(errnoshown());
    said.push_back(call("fclose", {atom(stream)}));
    for (const std::string& s : said) childsay(s + " ");
    childsay("alive");
  });
  EXPECT_EQ(end.out, "01 32 97 01 32 0 alive");
}

// A program may close standard output, or a stream of its own on
// descriptor 1: later calls on it are refused, and the flush the editor
// makes after every key finds nothing to do.
TEST(FfiFiles, ClosingStandardOutputLeavesTheProcessWhole) {
  ChildEnd end = runchild([] {
    int say = dup(1);
    std::string shown = str(evaltext(
        txt("(m\\ J (refm m 119) (J (fclose (fdopen 1 m)) (J (fclose stdout) (J (fclose stdout) (J errno (J (fputc 97 "
            "stdout) (J errno (J (putchar 98) (J (fflush 0) (J (free m) K)))))))))) (malloc 4)")));
    if (std::fflush(stdout) != 0) std::clearerr(stdout);
    shown += fcntl(1, F_GETFD) < 0 ? " closed" : " open";
    if (write(say, shown.data(), shown.size()) < 0) std::_Exit(3);
  });
  EXPECT_EQ(end.out, "(JI (J0 (J01 (J01 (J9 (J01 (J9 (J01 (J0 JIK))))))))) closed");
}

// The console's own descriptors (its private copies of the terminal and the
// ends of its size pipe) are no program's to wrap in a stream: a stream's
// fclose would close them under the editor.
TEST(FfiFiles, NoStreamOnTheConsolesOwnDescriptors) {
  ChildEnd end = runchild([] {
    int say = dup(1);
    int pty = posix_openpt(O_RDWR | O_NOCTTY);
    if (pty < 0 || grantpt(pty) != 0 || unlockpt(pty) != 0) return childsay("no terminal");
    int term = open(ptsname(pty), O_RDWR | O_NOCTTY);
    if (term < 0 || dup2(term, 0) != 0 || dup2(term, 1) != 1) return childsay("no terminal");
    close(term);
    std::vector<int> before;
    for (int fd = 3; fd < 256; ++fd)
      if (fcntl(fd, F_GETFD) >= 0) before.push_back(fd);
    consopen();
    std::string said;
    int owned = 0;
    for (int fd = 3; fd < 256; ++fd) {
      bool fresh = fcntl(fd, F_GETFD) >= 0 && std::find(before.begin(), before.end(), fd) == before.end();
      if (fresh != consowns(fd)) said += " " + num(fd) + (fresh ? " not owned" : " owned but closed");
      if (!fresh) continue;
      ++owned;
      said += " " + call("fdopen", {atom(num(fd)), blob("r")});
      said += "," + errnoshown();
    }
    // Descriptor 1 itself is the program's: a stream on it closes it, and
    // the console keeps its own copy.
    std::string stream = call("fdopen", {atom("1"), blob("w")});
    said += " " + num(owned) + " 1:";
    said += stream != "0" ? call("fclose", {atom(stream)}) : "none";
    said += fcntl(1, F_GETFD) < 0 ? " closed" : " open";
    if (write(say, said.data(), said.size()) < 0) std::_Exit(3);
  });
  EXPECT_EQ(end.out, " 0,9 0,9 0,9 0,9 4 1:0 closed");
}

}  // namespace
