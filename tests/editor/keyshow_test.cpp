// The editor's terminal in a real terminal: build/keyshow, the console and
// the screen without the commands, shows the bytes of every key on its
// message line. The terminal must be in raw mode while it runs and exactly
// as before once it has ended, however it ends.
#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/child.h"
#include "tests/support/ptyterm.h"

namespace {

const std::string hint = "Escape-O_opens_an_existing_file._Escape-W_writes_to_a_new_file.";
// Too small at start: the editor ends. Too small later: it waits.
const std::string tiny = "Quon cannot recover from windows less than 7,2";
const std::string waits = "Quon waits for a window of at least 7,2";

PtyRun keyshow(int cols = 80, int rows = 24, std::string before = "") {
  PtyRun run;
  run.program = QUON_KEYSHOW;
  run.cols = cols;
  run.rows = rows;
  run.before = before;
  return run;
}

// Opens keyshow and waits for its start screen.
void started(PtyTerm& term, const PtyRun& run) {
  ASSERT_TRUE(ptyopen(term, run)) << "tmux does not start";
  ASSERT_TRUE(ptyshows(term, "Quon ")) << "no start screen";
}

// Row 0 once it shows the key's bytes.
bool showskey(PtyTerm& term, const std::string& hex) {
  return ptywait(term, [&](const std::vector<std::string>& rows) { return !rows.empty() && rows[0] == "Keys " + hex; });
}

// Types the bytes and waits for row 0 to show want; a marker key in between
// keeps two keys with the same bytes apart.
void typed(PtyTerm& term, const std::string& bytes, const std::string& want) {
  ptykeys(term, "~");
  ASSERT_TRUE(showskey(term, "7E"));
  ptykeys(term, bytes);
  EXPECT_TRUE(showskey(term, want)) << "after " << want << " the screen shows " << ptyscreen(term)[0];
}

void ended(PtyTerm& term, int status) {
  PtyEnd end = ptyend(term);
  ASSERT_TRUE(end.ended) << "keyshow did not end";
  EXPECT_EQ(end.status, status);
  EXPECT_FALSE(end.before.empty());
  EXPECT_EQ(end.after, end.before) << "terminal modes not restored";
}

void pausems(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

TEST(Keyshow, StartScreen) {
  PtyTerm term;
  started(term, keyshow(80, 24));
  std::vector<std::string> rows = ptyscreen(term);
  ASSERT_EQ(rows.size(), 24u);
  EXPECT_EQ(rows[0], "Quon " + hint);
  for (size_t r = 1; r < 23; ++r) EXPECT_EQ(rows[r], "") << "row " << r;
  // The bottom-right cell gets background 5, so its blank no longer matches
  // its foreground and shows as "<".
  EXPECT_EQ(rows[23], std::string(79, ' ') + "<");
  int x = -1, y = -1;
  ASSERT_TRUE(ptycursor(term, x, y));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 1);
  ptykeys(term, "\x11");
  ended(term, 0);
}

TEST(Keyshow, KeysShowTheirBytes) {
  PtyTerm term;
  started(term, keyshow());
  struct Row {
    std::string bytes, shown;
  } rows[] = {
      {"\r", "0A"},                   // Enter
      {"\x13", "13"},                 // Ctrl+S: no flow control
      {"\x1c", "5C"},                 // Ctrl+\: a key, no SIGQUIT
      {"\x1a", "1A"},                 // Ctrl+Z: a key, no stop
      {"\x16", "16"},                 // Ctrl+V: no literal-next
      {"\x1b[A", "1B_5B_41"},
      {"\x1b[1;5B", "1B_5B_42"},
      {"\x1bOC", "1B_5B_43"},
      {"\x1b[D", "1B_5B_44"},
      {"\x1b[H", "01"},
      {"\x1b[4~", "05"},
      {"\x1b[3~", "1C"},
      {"\x1b[5~", "15"},
      {"\x1b[Z", "09"},
      {"\x1bx", "1B_78"},             // Alt+x
      {"\x7f", "7F"},
      {std::string(1, '\0'), "00"},   // Ctrl+Space
      {"\xc3\xa9" "a", "61"},         // UTF-8 drops whole
      {"\x1b[15~" "b", "62"},         // F5: no key
  };
  for (const Row& r : rows) typed(term, r.bytes, r.shown);
  // Esc, a pause longer than a sequence may take, then x: Esc and x.
  ptykeys(term, "~");
  ASSERT_TRUE(showskey(term, "7E"));
  ptykeys(term, "\x1b");
  pausems(300);
  ptykeys(term, "x");
  EXPECT_TRUE(showskey(term, "1B_78"));
  // An arrow's bytes typed slowly are Esc, "[" and "A": the same bytes.
  ptykeys(term, "~");
  ASSERT_TRUE(showskey(term, "7E"));
  for (const char* part : {"\x1b", "[", "A"}) {
    ptykeys(term, part);
    pausems(150);
  }
  EXPECT_TRUE(showskey(term, "1B_5B_41"));
  ptykeys(term, "\x11");
  ended(term, 0);
}

TEST(Keyshow, RawModeWhileRunning) {
  PtyTerm term;
  started(term, keyshow());
  struct termios modes;
  ASSERT_TRUE(ptymodes(term, modes));
  EXPECT_EQ(modes.c_lflag & (ICANON | ECHO | IEXTEN), 0u);
  EXPECT_NE(modes.c_lflag & ISIG, 0u);  // Ctrl+C still raises SIGINT
  EXPECT_EQ(modes.c_iflag & (IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP), 0u);
  EXPECT_EQ(modes.c_cc[VQUIT], _POSIX_VDISABLE);
  EXPECT_EQ(modes.c_cc[VSUSP], _POSIX_VDISABLE);
  EXPECT_NE(modes.c_cc[VINTR], _POSIX_VDISABLE);
  EXPECT_EQ(modes.c_cc[VMIN], 1);
  EXPECT_EQ(modes.c_cc[VTIME], 0);
  ptykeys(term, "\x11");
  PtyEnd end = ptyend(term);
  ASSERT_TRUE(end.ended);
  // Output flags were never touched: stty -g writes them second, in hex.
  size_t colon = end.before.find(':');
  ASSERT_NE(colon, std::string::npos);
  EXPECT_EQ(std::stoul(end.before.substr(colon + 1), nullptr, 16), modes.c_oflag);
}

TEST(Keyshow, TerminalRestoredOnEveryEnd) {
  struct Row {
    const char* how;
    int signal;  // 0: Ctrl+C typed
    int status;
  } rows[] = {
      {"Ctrl+C", 0, 130},
      {"SIGTERM", SIGTERM, 143},
      {"SIGHUP", SIGHUP, 129},
      {"SIGQUIT", SIGQUIT, 131},
      {"SIGILL", SIGILL, 132},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.how);
    PtyTerm term;
    started(term, keyshow());
    if (r.signal)
      ptykill(term, r.signal);
    else
      ptykeys(term, "\x03");
    ended(term, r.status);
    // Attributes reset and the alternate screen left: the shell's screen is
    // back, without the editor's rows.
    for (const std::string& row : ptyscreen(term)) EXPECT_EQ(row.find("Quon"), std::string::npos);
  }
}

TEST(Keyshow, StartBelowSevenByTwo) {
  struct Row {
    int cols, rows;
  } rows[] = {{6, 24}, {80, 1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.cols) + "x" + std::to_string(r.rows));
    PtyTerm term;
    ASSERT_TRUE(ptyopen(term, keyshow(r.cols, r.rows)));
    ended(term, 1);
    // The message is written after the restore, on the shell's own screen.
    bool shown = false;
    for (const std::string& row : ptyscreen(term, true)) shown |= row.find(tiny) != std::string::npos;
    EXPECT_TRUE(shown);
  }
}

TEST(Keyshow, InputNotATerminal) {
  ChildEnd end = runchild([] {
    int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    execl(QUON_KEYSHOW, "keyshow", static_cast<char*>(nullptr));
    std::_Exit(127);
  });
  EXPECT_EQ(end.status, 1);
  EXPECT_EQ(end.err, "Quon needs a terminal\n");
  EXPECT_EQ(end.out, "");
}

TEST(Keyshow, ResizeBelowSevenByTwoAndBack) {
  PtyTerm term;
  started(term, keyshow(40, 10));
  typed(term, "z", "7A");
  ptysize(term, 5, 12);  // room for the whole message
  bool shown = false;
  for (int tries = 0; tries < 1000 && !shown; ++tries, pausems(20))
    for (const std::string& row : ptyscreen(term, true)) shown |= row.find(waits) != std::string::npos;
  ASSERT_TRUE(shown) << "no message at 5 columns";
  ptykeys(term, "a");  // dropped while too small
  pausems(200);        // read before the next resize
  ptysize(term, 6, 1);
  ptysize(term, 40, 10);
  // A full repaint at the new size, showing the last key before the shrink.
  ASSERT_TRUE(ptywait(term, [](const std::vector<std::string>& rows) {
    if (rows.size() != 10 || rows[0] != "Keys 7A") return false;
    for (size_t r = 1; r < 9; ++r)
      if (!rows[r].empty()) return false;
    return rows[9] == std::string(39, ' ') + "<";
  })) << ptyscreen(term)[0];
  ptykeys(term, "b");
  EXPECT_TRUE(showskey(term, "62"));
  // A resize that stays large enough repaints at once.
  ptysize(term, 30, 5);
  EXPECT_TRUE(ptywait(term, [](const std::vector<std::string>& rows) {
    return rows.size() == 5 && rows[0] == "Keys 62" && rows[4] == std::string(29, ' ') + "<";
  }));
  ptykeys(term, "\x11");
  ended(term, 0);
}

TEST(Keyshow, KeysAndFramesAfterStandardDescriptorsClose) {
  PtyTerm term;
  started(term, keyshow());
  typed(term, "\x0f", "0F");  // Ctrl+O closes descriptors 0, 1 and 2
  typed(term, "q", "71");
  typed(term, "\x1b[B", "1B_5B_42");
  ptykeys(term, "\x11");
  ended(term, 0);
}

TEST(Keyshow, HangUpEndsItWithoutSpinning) {
  struct Row {
    const char* how;
    const char* before;
  } rows[] = {
      {"SIGHUP", ""},
      // With SIGHUP ignored the terminal's end of file (EIO) ends it.
      {"end of file", "trap '' HUP"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.how);
    PtyTerm term;
    started(term, keyshow(80, 24, r.before));
    int pid = ptypid(term);
    ASSERT_GT(pid, 0);
    ptyhang(term);
    EXPECT_TRUE(pidgone(pid)) << "still running after the hang-up";
  }
}

}  // namespace
