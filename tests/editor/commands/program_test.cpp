#include "editor/commands/program.h"
#include "editor/journal/edits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "core/brackets.h"
#include "core/fault.h"
#include "core/machine.h"
#include "core/running.h"
#include "editor/journal/journal.h"
#include "editor/model/editstate.h"
#include "editor/model/textbuf.h"
#include "editor/screen/cells.h"
#include "editor/screen/frame.h"
#include "editor/screen/msgline.h"
#include "editor/screen/repaint.h"
#include "tests/editor/bufkit.h"
#include "tests/editor/screenkit.h"

namespace {

struct EvalCase {
  const char* what;
  std::string program;
};

// Values, checker faults (a name where a position would be), loader and
// bracket faults with a position, and the empty program.
const EvalCase evalcases[] = {
    {"a value", "1+2*3"},
    {"a definition used", "twice 21,twice\\x\\x+x"},
    {"a long text", "[0123456789012345678901234567890123456789]"},
    {"a checker fault names a function", "ab,cdefg\\x x"},
    {"an undefined name", "foo"},
    {"a loader fault", "1+2,f\\x\\x"},
    {"a dangling bracket", "1+(2"},
    {"a closing bracket that nothing opened", "1+2)"},
    {"nothing at all", ""},
};

std::string evalnow(const std::string& program) { return str(evaltext(txt(program))); }

// The cursor a message moves to, or keep.
int64_t spotof(const std::string& shown, int64_t keep) {
  int64_t p = symbcode(faultread(txt(shown)));
  return p < 0 ? keep : p;
}

// The whole buffer, and the same program as a marked region inside other
// text (mark before or after the cursor): the message is what the road
// prints for the program, positions counted from the buffer's start, which
// is what blanks in front of the program give it.
TEST(Eval, ShowsWhatTheRoadPrints) {
  TermTap quiet;
  const std::string before = "junk (( \n", after = "\n)) more,";
  for (const EvalCase& c : evalcases) {
    cmdsfresh("/f", c.program, 40, 6);
    bufsthis().cursor = 0;
    keysfeed(esc('e'));
    std::string want = evalnow(c.program);
    EXPECT_EQ(str(mesgtext()), want) << c.what;
    EXPECT_EQ(cursnow(), spotof(want, 0)) << c.what;
    EXPECT_EQ(str(keysheld()), "\x1b" "e") << c.what;
    EXPECT_EQ(drawhook, evaldraw) << c.what;

    for (bool markfirst : {true, false}) {
      int64_t from = static_cast<int64_t>(before.size()), to = from + static_cast<int64_t>(c.program.size());
      cmdsfresh("/f", before + c.program + after, 40, 6);
      markspot = markfirst ? from : to;
      bufsthis().cursor = static_cast<uint32_t>(markfirst ? to : from);
      int64_t cursor = cursnow();
      keysfeed(esc('e'));
      std::string shifted = evalnow(std::string(before.size(), ' ') + c.program);
      EXPECT_EQ(str(mesgtext()), shifted) << c.what;
      EXPECT_EQ(cursnow(), spotof(shifted, cursor)) << c.what;
      EXPECT_EQ(markspot, -1) << c.what;
      EXPECT_EQ(bufnow(), before + c.program + after) << c.what;
    }
  }
}

// The screen: "Eval" on a cleared screen while the program runs, then the
// screen filled with "!" and every cell on show set to match, so that the
// redraw writes every cell anew; the drawn screen holds no "!".
TEST(Eval, ClearsThenRepaintsTheWholeScreen) {
  cmdsfresh("/f", "6*7", 12, 4);
  TermTap tap;
  keysfeed(esc('e'));
  std::string out = tap.take();
  const std::string head = "\x1b[1;1H\x1b[J\x1b[mEval\n";
  const std::string fill = "\x1b[1;1H\x1b[J\x1b[m\x1b[91m\n" + std::string(48, '!');
  ASSERT_EQ(out.compare(0, head.size(), head), 0) << out;
  size_t at = out.find(fill);
  ASSERT_NE(at, std::string::npos) << out;
  std::string redraw = out.substr(at + fill.size());
  EXPECT_NE(redraw.find("Eval"), std::string::npos);
  EXPECT_NE(redraw.find("6*7"), std::string::npos);
  EXPECT_NE(redraw.find("42"), std::string::npos);
  EXPECT_EQ(redraw.find('!'), std::string::npos);
  const Cell* shows = showfram();
  for (int64_t i = 0; i < 48; ++i) EXPECT_NE(cellglyf(shows[i]), unsigned{'!'}) << i;
}

// On the result screen: C-t and C-h scroll a long result, ESC a copies it
// into the cut text, ESC e evaluates again (now the whole text), and any
// other key leaves to the default screen and runs as typed.
TEST(Eval, ResultScreenKeys) {
  TermTap quiet;
  cmdsfresh("/f", "[a long result that does not fit]+[!]", 20, 4);
  keysfeed(esc('e'));
  const std::string shown = "[a long result that does not fit!]";
  ASSERT_EQ(str(mesgtext()), shown);
  keysfeed(ctrl('H'));
  EXPECT_EQ(mesgleft, 0);
  keysfeed("\x14\x14");
  EXPECT_EQ(mesgleft, 2);
  EXPECT_EQ(str(keysheld()), "\x1b" "e");
  keysfeed(esc('a'));
  EXPECT_EQ(str(killtext()), shown);
  // Leaves, and the key is a key again: Ctrl+Space inserts the result.
  bufsthis().cursor = 0;
  keysfeed(std::string(1, '\0'));
  EXPECT_EQ(str(keysheld()), "");
  EXPECT_EQ(drawhook, showhint);
  EXPECT_EQ(str(mesgtext()), "/f");
  EXPECT_EQ(bufnow(), shown + "[a long result that does not fit]+[!]");

  // Again from a region: the second ESC e has no mark left.
  cmdsfresh("/f", "1+1,2+2", 20, 4);
  markspot = 0;
  bufsthis().cursor = 3;
  keysfeed(esc('e'));
  EXPECT_EQ(str(mesgtext()), "2");
  keysfeed(esc('e'));
  EXPECT_EQ(str(mesgtext()), evalnow("1+1,2+2"));
  std::string typed = bufnow();
  typed.insert(static_cast<size_t>(cursnow()), "x");
  keysfeed("x");
  EXPECT_EQ(str(keysheld()), "");
  EXPECT_EQ(bufnow(), typed);
}

// A fault of road names a place in the text it loaded, which may lie
// beyond the buffer's end: such a position leaves the cursor where it was;
// one inside the text, the end included, is taken.
TEST(Eval, PositionOutsideTheTextLeavesTheCursor) {
  TermTap quiet;
  for (int blanks : {2, 16, 17, 200}) {
    std::string program = "road([ ]*" + std::to_string(blanks) + "+[(])";
    int64_t size = static_cast<int64_t>(program.size());
    cmdsfresh("/f", program, 20, 4);
    bufsthis().cursor = 3;
    keysfeed(esc('e'));
    std::string shown = str(mesgtext());
    EXPECT_EQ(shown, evalnow(program));
    ASSERT_EQ(symbcode(faultread(txt(shown))), blanks) << shown;
    EXPECT_EQ(cursnow(), blanks <= size ? blanks : 3) << program;
  }
}

// Ctrl+C sets the evaluation's stop flag; here another thread plays the
// signal handler. A runaway program, also one run while the program is
// checked or loaded at run time, or one whose time goes to a long built-in
// (squaring numbers of millions of digits), ends with "Interrupted."; the
// buffer, the journal and the screen go on as after any evaluation, and
// the next evaluation runs normally.
TEST(Eval, AStopEndsTheEvaluationNotTheEditor) {
  TermTap quiet;
  for (const char* program : {"loop 1,loop\\x\\loop x", "`(loop 1),loop\\x\\loop x", "load[loop 1,loop\\x\\loop x]",
                              "road[loop 1,loop\\x\\loop x]", "(sq 3), sq\\n\\ sq (n*n)"}) {
    cmdsfresh("/f", program, 30, 5);
    bufsthis().cursor = 4;
    std::atomic<bool> done{false};
    std::thread stopper([&done] {
      while (!done.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        evalhalt.store(true);
      }
    });
    keysfeed(esc('e'));
    done.store(true);
    stopper.join();
    EXPECT_EQ(str(mesgtext()), "Interrupted.") << program;
    EXPECT_EQ(bufnow(), program);
    EXPECT_EQ(cursnow(), 4);
    EXPECT_EQ(str(keysheld()), "\x1b" "e");
  }
  // A stop left over from before does not reach the next evaluation.
  evalhalt.store(true);
  cmdsfresh("/f", "down 20000,down\\x\\(x=0) 0 (down(x-1))", 30, 5);
  keysfeed(esc('e'));
  EXPECT_EQ(str(mesgtext()), "0");
  EXPECT_FALSE(evalhalt.load());
}

}  // namespace

namespace {

// A text the bracket checker refuses is left alone: the fault shows as Eval
// shows faults, the cursor on its position, and the command stays.
TEST(Vows, AFaultStaysOnScreen) {
  TermTap quiet;
  for (const char* text : {"main,zeta\\x\\(x,alpha\\y\\y", "m,b\\x\\x,a\\(1,2)", "m,b\\[x,a\\x]]", "m,b\\x}"}) {
    cmdsfresh("/f", text, 40, 6);
    Fault fault = faultmake();
    int64_t spot = -1;
    ASSERT_FALSE(nestpass(txt(text), 0, fault, spot)) << text;
    keysfeed(esc('v'));
    EXPECT_EQ(str(mesgtext()), str(faulttext(fault))) << text;
    EXPECT_EQ(cursnow(), spot) << text;
    EXPECT_EQ(str(keysheld()), "\x1bv") << text;
    EXPECT_EQ(drawhook, vowsdraw) << text;
    EXPECT_EQ(bufnow(), text);
    EXPECT_EQ(editleft(), 0) << text;
    // Scrolling and copying keep the fault on screen.
    keysfeed("\x08\x1b" "a");
    EXPECT_EQ(str(killtext()), str(faulttext(fault)));
    EXPECT_EQ(str(keysheld()), "\x1bv");
  }
  // C-g leaves without being run (it would ring the bell); any other key
  // leaves and runs.
  TermTap tap;
  keysfeed(ctrl('G'));
  EXPECT_EQ(str(keysheld()), "");
  EXPECT_EQ(drawhook, showhint);
  EXPECT_EQ(tap.take().find('\a'), std::string::npos);
  keysfeed("\x1bvq");
  EXPECT_EQ(str(keysheld()), "");
  EXPECT_EQ(bufnow(), "m,b\\x" "q}");
}

// A sound text is reordered at once, as one edit that one undo takes back
// and redo makes again; the mark is neither read nor cleared.
TEST(Vows, ReordersTheWholeTextAsOneEdit) {
  TermTap quiet;
  const std::string text = "main,\nzeta\\x\\x,\nalpha\\y\\y,\n42,\nbeta\\z\\z\n";
  const std::string want = "main,\nalpha\\y\\y,\n42,\nbeta\\z\\z\n,\nzeta\\x\\x";
  cmdsfresh("/f", text, 40, 6);
  markspot = 8;
  bufsthis().cursor = 26;
  keysfeed(esc('v'));
  EXPECT_EQ(bufnow(), want);
  EXPECT_EQ(cursnow(), 21);  // the start of the line that holds 26
  EXPECT_EQ(str(keysheld()), "");
  EXPECT_EQ(drawhook, showhint);
  EXPECT_EQ(str(mesgtext()), "/f");
  EXPECT_EQ(markspot, 8);
  keysfeed(ctrl('_'));
  EXPECT_EQ(bufnow(), text);
  EXPECT_EQ(cursnow(), 26);
  keysfeed(ctrl('R'));
  EXPECT_EQ(bufnow(), want);
}

}  // namespace
