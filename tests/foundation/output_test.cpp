// Ropes, descriptor output, the fatal stop and the bug log.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/digits.h"
#include "foundation/failstop.h"
#include "foundation/fdstream.h"
#include "foundation/rope.h"
#include "tests/support/buglines.h"
#include "tests/support/child.h"
#include "tests/support/sandbox.h"
#include "tests/support/textstr.h"

namespace {


// Shape of a rope as text: a leaf is its piece, an inner node "(left right)".
std::string shape(const RopeNode* r) {
  if (!r) return "-";
  if (!r->left) return str(r->piece);
  return "(" + shape(r->left) + " " + shape(r->right) + ")";
}

TEST(Rope, GrowsLikeABinaryCounter) {
  const char* shapes[] = {"a", "(a b)", "((a b) c)", "((a b) (c d))", "(((a b) (c d)) e)",
                          "(((a b) (c d)) (e f))", "(((a b) (c d)) ((e f) g))"};
  Rope r = nullptr;
  std::string all;
  for (int i = 0; i < 7; ++i) {
    char piece = static_cast<char>('a' + i);
    ropeadd(r, textchar(piece));
    all += piece;
    EXPECT_EQ(shape(r.root), shapes[i]);
    EXPECT_EQ(ropesize(r), i + 1);
    Text flat = textsize(ropesize(r));
    EXPECT_EQ(ropecopy(flat, r, 0), i + 1);
    EXPECT_EQ(str(flat), all);
  }
  ropedrop(r);
  EXPECT_EQ(r.root, nullptr);
}

TEST(Rope, FlattensEmptyAndLongRopes) {
  Rope none = nullptr;
  EXPECT_EQ(textleng(ropeflat(none)), 0);
  Rope blanks = nullptr;
  for (int i = 0; i < 5; ++i) ropeadd(blanks, textempty());
  EXPECT_EQ(textleng(ropeflat(blanks)), 0);
  Rope many = nullptr;
  std::string want;
  for (int i = 0; i < 100000; ++i) {
    ropebyte(many, static_cast<unsigned char>('0' + i % 10));
    want += static_cast<char>('0' + i % 10);
  }
  EXPECT_EQ(str(ropeflat(many)), want);
  EXPECT_EQ(many.root, nullptr);
}

// Each write on a SOCK_SEQPACKET socket arrives as one packet, so the sizes
// read back are the sizes of the writes made.
std::vector<size_t> writesizes(const std::function<void(FdStream&)>& body) {
  int fds[2];
  EXPECT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, fds), 0);
  FdStream out{fds[0]};
  body(out);
  close(fds[0]);
  std::vector<size_t> sizes;
  char buf[65536];
  for (;;) {
    ssize_t n = read(fds[1], buf, sizeof buf);
    if (n <= 0) break;
    sizes.push_back(static_cast<size_t>(n));
  }
  close(fds[1]);
  return sizes;
}

TEST(FdStream, WritesInPiecesOfAtMost4096) {
  EXPECT_EQ(writesizes([](FdStream& s) { writtext(s, textsize(4097)); }), (std::vector<size_t>{4096, 1}));
  EXPECT_EQ(writesizes([](FdStream& s) { writtext(s, textsize(8192)); }), (std::vector<size_t>{4096, 4096}));
  EXPECT_EQ(writesizes([](FdStream& s) { writcstr(s, ""); }), std::vector<size_t>{});
  EXPECT_EQ(writesizes([](FdStream& s) { writtext(s, textempty()); }), std::vector<size_t>{});
  std::string big(5000, 'x');
  EXPECT_EQ(writesizes([&](FdStream& s) { writcstr(s, big.c_str()); }), (std::vector<size_t>{4096, 904}));
  EXPECT_EQ(writesizes([](FdStream& s) { writnumb(s, -2147483647 - 1); }), std::vector<size_t>{11});
}

TEST(FdStream, ChainsAndFormats) {
  ChildEnd end = runchild([] {
    writnumb(writcstr(fdout(), "n="), -2147483647 - 1);
    writcstr(writtext(fdout(), textcstr(" ok")), "\n");
  });
  EXPECT_EQ(end.out, "n=-2147483648 ok\n");
  EXPECT_EQ(end.status, 0);
}

TEST(FdStream, AWriteErrorIsAnAssertion) {
  ChildEnd end = runchild([] {
    FdStream closed{9999};
    writcstr(closed, "lost");
  });
  EXPECT_TRUE(end.aborted);
  EXPECT_TRUE(assertline(end.err, "foundation/fdstream.cpp")) << end.err;
}

TEST(FailStop, LeavesTheFatalLineThenTheAssertionLine) {
  for (const char* tag : {"nopqchar", "", "Bad oper type in edittodo"}) {
    ChildEnd end = runchild([&] { failstop(textcstr(tag)); });
    EXPECT_EQ(end.out, std::string("QUONFAIL: ") + tag + "\n");
    EXPECT_TRUE(end.aborted);
    EXPECT_TRUE(assertline(end.err, "foundation/failstop.cpp")) << end.err;
  }
}

std::string slurp(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

TEST(BugLog, AppendsLinesInCallOrder) {
  BugFile log;
  buglog(textcstr("first line\n"));
  buglog(textcstr("second line\n"));
  EXPECT_EQ(log.lines(), "first line\nsecond line\n");
  buglog(textcstr("appended\n"));
  EXPECT_EQ(log.lines(), "first line\nsecond line\nappended\n");
}

TEST(BugLog, APrivateLogIsTheTestsAloneAndTheProgramsPathComesBack) {
  {
    BugFile log;
    EXPECT_STRNE(bugpath, "/tmp/both.bug");
    BugRun run = buglines([] {
      buglog(textcstr("inner\n"));
      return std::string("answer");
    });
    EXPECT_EQ(run.answer, "answer");
    EXPECT_EQ(run.lines, "inner\n");
    EXPECT_EQ(log.lines(), "");  // the inner run had a log of its own
    buglog(textcstr("outer\n"));
    EXPECT_EQ(log.lines(), "outer\n");
  }
  EXPECT_STREQ(bugpath, "/tmp/both.bug");
}

TEST(BugLog, AMessageWithoutNewlineIsWrittenThenFails) {
  BugFile log;
  ChildEnd end = runchild([] { buglog(textcstr("unterminated")); });
  EXPECT_TRUE(end.aborted);
  EXPECT_TRUE(assertline(end.err, "foundation/failstop.cpp")) << end.err;
  EXPECT_EQ(log.lines(), "unterminated");
}

TEST(BugLog, DoesNotFollowALinkPlantedUnderItsName) {
  char target[] = "/tmp/quon-linktarget-XXXXXX";
  close(mkstemp(target));
  std::string link = std::string(target) + ".link";
  ASSERT_EQ(symlink(target, link.c_str()), 0);
  bugappend(link.c_str(), textcstr("must not land\n"));
  EXPECT_EQ(slurp(target), "");
  std::string plain = std::string(target) + ".log";
  bugappend(plain.c_str(), textcstr("one\n"));
  bugappend(plain.c_str(), textcstr("two\n"));
  EXPECT_EQ(slurp(plain.c_str()), "one\ntwo\n");
  unlink(link.c_str());
  unlink(plain.c_str());
  unlink(target);
}

// Another user may plant a FIFO under the log's fixed name: without a
// reader it would hold the open, and the evaluation that logs, until one
// came; with one it would take the lines. Either way the line is passed
// over at once.
TEST(BugLog, PassesOverAFifoPlantedUnderItsName) {
  ScratchDir dir;
  std::string fifo = dir.at("both.bug");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
  for (bool reader : {false, true}) {
    int in = reader ? open(fifo.c_str(), O_RDONLY | O_NONBLOCK) : -1;
    ChildEnd end = runchild([&] {
      alarm(30);  // a wait for a reader ends the child
      bugappend(fifo.c_str(), textcstr("must not land\n"));
      childsay("went on");
    });
    EXPECT_EQ(end.out, "went on") << "reader " << reader;
    if (in >= 0) {
      char got[32];
      EXPECT_LE(read(in, got, sizeof got), 0) << "the line reached the reader";
      close(in);
    }
  }
}

TEST(Digits, ValuesFollowTheAlphabet) {
  struct Row {
    char c;
    int v;
  } rows[] = {{'_', 0}, {'a', 1}, {'r', 18}, {'u', 19}, {'s', 20}, {'t', 21}, {'v', 22}, {'w', 23},
              {'z', 24}, {'x', 25}, {'y', 26}, {'0', 27}, {'9', 36}, {'A', 37}, {'R', 54}, {'U', 55},
              {'S', 56}, {'T', 57}, {'V', 58}, {'W', 59}, {'Z', 60}, {'X', 61}, {'Y', 62}, {'~', 63}};
  for (const Row& r : rows) EXPECT_EQ(digitval(static_cast<unsigned char>(r.c)), r.v) << r.c;
  for (int i = 0; i < 64; ++i) EXPECT_EQ(digitval(static_cast<unsigned char>(digitset[i])), i);
  ChildEnd end = runchild([] { digitval('!'); });
  EXPECT_TRUE(end.aborted);
  EXPECT_TRUE(assertline(end.err, "foundation/digits.cpp")) << end.err;
  EXPECT_EQ(digittry('!'), -1);
}

}  // namespace
