// The input pump over records: presses, repeats and releases, dispatch only
// of whole keys, and window-size changes, the too-small window included.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/dispatch.h"
#include "editor/input.h"
#include "editor/model/editstate.h"
#include "editor/model/piecetree.h"
#include "editor/screen/frame.h"
#include "editor/screen/terminal.h"
#include "platform/keyseqs.h"
#include "tests/editor/bufkit.h"
#include "tests/editor/screenkit.h"
#include "tests/support/sandbox.h"

namespace {

// The too-small window's screen: cleared, then the message from its start.
const std::string clear = "\x1b[0m\x1b[2J\x1b[1;1H";
const std::string says = "Quon waits for a window of at least 7,2";

std::vector<std::string> dispatched;
int drawn = 0;

// A dispatcher that takes every pending byte as one key.
void takeall() {
  dispatched.push_back(str(keysheld()));
  keysheld() = Text();
}
void countdraw() { ++drawn; }

void fresh() {
  screenfresh("/f", "abc", 20, 5);
  keysheld() = Text();
  dispatched.clear();
  drawn = 0;
  drawhook = countdraw;
}

ConsEvent press(uint16_t vkey, uint32_t state = 0, uint16_t repeat = 1, bool down = true) {
  return ConsEvent{conskeys, ConsKey{down, repeat, vkey, state}, 0, 0};
}
ConsEvent size(int16_t cols, int16_t rows) { return ConsEvent{conssize, ConsKey{}, cols, rows}; }

TEST(Input, PressesRepeatsAndReleases) {
  struct Row {
    const char* what;
    std::vector<ConsEvent> events;
    std::vector<std::string> dispatched;
  } rows[] = {
      {"a release alone", {press('A', 0, 1, false)}, {}},
      {"repeat count 0 counts as one", {press('A', 0, 0)}, {"a"}},
      {"repeat count 3: three presses", {press('A', consshft, 3)}, {"A", "A", "A"}},
      {"a key without bytes", {press(0x70), press(0x10)}, {}},
      {"Esc waits for its key", {press(vkeyescp), press('E')}, {"\x1b" "e"}},
      {"an arrow is one key", {press(vkeyupup)}, {"\x1b[A"}},
      {"Ctrl+Space", {press(vkeyspac, consctrl)}, {std::string(1, '\0')}},
  };
  for (const Row& r : rows) {
    fresh();
    keyspump(r.events.data(), static_cast<int64_t>(r.events.size()), takeall);
    EXPECT_EQ(dispatched, r.dispatched) << r.what;
    EXPECT_EQ(str(keysheld()), "") << r.what;
  }
}

TEST(Input, IncompleteKeysStayPending) {
  fresh();
  ConsEvent esc = press(vkeyescp);
  keyspump(&esc, 1, takeall);
  EXPECT_TRUE(dispatched.empty());
  EXPECT_EQ(str(keysheld()), "\x1b");
}

TEST(Input, ResizeRenewsAndRepaints) {
  fresh();
  ConsEvent e = size(30, 6);
  keyspump(&e, 1, takeall);
  EXPECT_EQ(termcols, 30);
  EXPECT_EQ(termrows, 6);
  EXPECT_EQ(textleng(framtext()), 30 * 6 * 4);
  EXPECT_EQ(drawn, 1);
  // The same size again is a size record all the same.
  keyspump(&e, 1, takeall);
  EXPECT_EQ(drawn, 2);
  drawmute = 1;
  e = size(7, 2);  // the smallest screen there is
  keyspump(&e, 1, takeall);
  EXPECT_EQ(termcols, 7);
  EXPECT_EQ(termrows, 2);
  EXPECT_EQ(drawn, 2);
  drawmute = 0;
}

TEST(Input, TooSmallWindowWaitsAndDropsKeys) {
  fresh();
  TermTap tap;
  std::vector<ConsEvent> events = {size(6, 9), press('A'), size(40, 1), press('B')};
  keyspump(events.data(), static_cast<int64_t>(events.size()), takeall);
  // Said at each size, in plain colours on a clear screen; nothing drawn,
  // no key taken, the old size kept for the frames.
  EXPECT_EQ(tap.take(), clear + says + clear + says);
  EXPECT_TRUE(dispatched.empty());
  EXPECT_EQ(str(keysheld()), "");
  EXPECT_EQ(drawn, 0);
  EXPECT_EQ(termcols, 20);
  EXPECT_EQ(termrows, 5);
  events = {size(7, 2), press('C')};
  keyspump(events.data(), static_cast<int64_t>(events.size()), takeall);
  EXPECT_EQ(termcols, 7);
  EXPECT_EQ(drawn, 1);
  EXPECT_EQ(dispatched, std::vector<std::string>{"c"});
  events = {size(20, 5)};
  keyspump(events.data(), static_cast<int64_t>(events.size()), takeall);
}

// Each too small size says as much of it as the window holds, from its
// start, so that nothing scrolls: a size of no cells clears alone.
TEST(Input, TooSmallSaysWhatTheWindowHolds) {
  struct Row {
    int16_t cols, rows;
    std::string shown;
  } rows[] = {
      {5, 2, says.substr(0, 10)}, {6, 10, says}, {6, 1, says.substr(0, 6)}, {3, 13, says},
      {1, 1, "Q"},                {0, 0, ""},    {-1, 5, ""},               {6, 6, says.substr(0, 36)},
  };
  for (const Row& r : rows) {
    fresh();
    TermTap tap;
    ConsEvent e = size(r.cols, r.rows);
    keyspump(&e, 1, takeall);
    EXPECT_EQ(tap.take(), clear + r.shown) << r.cols << "x" << r.rows;
    EXPECT_TRUE(termtiny());
    e = size(20, 5);
    keyspump(&e, 1, takeall);
    EXPECT_FALSE(termtiny());
  }
}

// The key records of bytes as the terminal sends them.
std::vector<ConsEvent> records(const std::string& bytes) {
  KeySeqs seqs = seqsmake(0x7f);
  std::vector<ConsEvent> out;
  ConsKey keys[seqskeys];
  auto add = [&](int32_t n) {
    for (int32_t i = 0; i < n; ++i) out.push_back(ConsEvent{conskeys, keys[i], 0, 0});
  };
  for (char c : bytes) add(seqsfeed(seqs, static_cast<unsigned char>(c), keys));
  add(seqslate(seqs, keys));
  return out;
}

// What a run of keys leaves: the cells on show, the text, and the
// terminal's bytes, split into frames (each starts at the top left in
// plain colours).
struct Shown {
  std::vector<Cell> cells;
  std::string text, bytes;
  int frames = 0;
};

Shown shownby(const std::string& keys, bool together) {
  cmdsfresh("/f", "one\ntwo\nthree\nfour\nfive\nsix\nseven\n", 20, 6);
  TermTap tap;
  Shown shown;
  std::vector<ConsEvent> events = records(keys);
  if (together) {
    keyspump(events.data(), static_cast<int64_t>(events.size()), keysexec);
    shown.bytes = tap.take();
  } else {
    for (const ConsEvent& e : events) {
      keyspump(&e, 1, keysexec);
      shown.bytes += tap.take();
    }
  }
  shown.cells.assign(showfram(), showfram() + termcols * termrows);
  shown.text = bufnow();
  const std::string home = "\x1b[1;1H\x1b[0m";
  for (size_t at = shown.bytes.find(home); at != std::string::npos; at = shown.bytes.find(home, at + 1)) ++shown.frames;
  return shown;
}

// Keys that arrive in one read are all handled before the screen is drawn
// again: their last frame alone is sent, and the terminal ends as it does
// when each key comes on its own. A key whose command writes to the
// terminal by itself or may wait gets the screen of the keys before it
// first.
TEST(Input, KeysReadTogetherDrawOnce) {
  struct Row {
    const char* what;
    std::string keys;
    int frames;  // sent when the keys come together
  } rows[] = {
      {"typed text", "a line longer than the screen is wide", 1},
      {"text with newlines", "first\rsecond\r\rlast one, wrapped past the edge", 1},
      {"cuts and pastes", std::string("\x0b\x0b\x0b" "ab") + '\0' + "\r" + '\0' + "\x7f", 1},
      {"Esc with a command key", "\x1b" "fEND\x1b" "hTOP\x06\x0e\x0e", 1},
      {"an Esc sequence among typed bytes", "ab\x1b[Dc\x1b[Cd", 1},
      {"the cursor up writes only its move, after the screen before it", "12\r34\r56\x10x", 2},
      {"a bell after the screen before it", "x\x02\x02\x02y", 2},
      {"an undo gets the screen before it and sends its own", "abc\x1f\x1fz", 4},
  };
  for (const Row& r : rows) {
    Shown apart = shownby(r.keys, false), together = shownby(r.keys, true);
    EXPECT_EQ(together.cells, apart.cells) << r.what;
    EXPECT_EQ(together.text, apart.text) << r.what;
    EXPECT_EQ(together.frames, r.frames) << r.what;
    EXPECT_GT(apart.frames, r.frames) << r.what;
    // The same bells, and the terminal cursor left where it is left when
    // the keys come one by one.
    auto bells = [](const std::string& s) { return std::count(s.begin(), s.end(), '\x07'); };
    EXPECT_EQ(bells(together.bytes), bells(apart.bytes)) << r.what;
    EXPECT_EQ(together.bytes.substr(together.bytes.rfind("\x1b[")), apart.bytes.substr(apart.bytes.rfind("\x1b[")))
        << r.what;
  }
}

// A save turns the typed text into one run and hands the old tree over to
// be freed once no key waits, so that its message shows first. Keys read
// with the save are handled before that; then the pump frees the tree.
TEST(Input, ASavesOldTreeIsFreedOnceNoKeyWaits) {
  ScratchDir dir;
  std::string file = dir.put("f", "old");
  cmdsfresh(file, "old", 20, 6);
  TermTap tap;
  std::vector<ConsEvent> events = records("\x05typed\x17more");
  keyspump(events.data(), static_cast<int64_t>(events.size()), keysexec);
  EXPECT_EQ(filebytes(file), "oldtyped");
  EXPECT_EQ(bufnow(), "oldtypedmore");
  EXPECT_FALSE(spanreap());  // the pump freed it already
  // A save alone, the tree handed over and not yet freed.
  keysfeed("\x17");
  EXPECT_EQ(filebytes(file), "oldtypedmore");
  EXPECT_TRUE(spanreap());
  EXPECT_FALSE(spanreap());
}

}  // namespace
