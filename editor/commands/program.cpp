#include "editor/commands/program.h"

#include <atomic>
#include <new>
#include <utility>

#include "core/brackets.h"
#include "core/fault.h"
#include "core/running.h"
#include "editor/commands/modal.h"
#include "editor/journal/edits.h"
#include "editor/model/editstate.h"
#include "editor/model/textbuf.h"
#include "editor/model/view.h"
#include "editor/screen/cells.h"
#include "editor/screen/frame.h"
#include "editor/screen/keys.h"
#include "editor/screen/msgline.h"
#include "editor/screen/repaint.h"
#include "editor/screen/terminal.h"
#include "foundation/halting.h"
#include "platform/console.h"

namespace {

// While alive, Ctrl+C stops the evaluation instead of ending the editor;
// a stop left over from before never reaches the next evaluation.
struct HaltTrap {
  HaltTrap() {
    evalhalt.store(false);
    consintr(&evalhalt);
  }
  ~HaltTrap() {
    consintr(nullptr);
    evalhalt.store(false);
  }
  HaltTrap(const HaltTrap&) = delete;
  HaltTrap& operator=(const HaltTrap&) = delete;
};

// While alive, a continue after a stop (fg) draws the evaluation's screen
// again, which the terminal's alternate screen comes back without: the
// buffer, "Eval" alone on the message line, the terminal cursor under the
// mode word, where the program's own output began. It is drawn at the
// window's size then, which may have changed while the editor was stopped;
// the editor draws nothing itself until the program ends.
class EvalShot {
 public:
  EvalShot() {
    showmesg(textempty());
    shot = viewshot(textcstr("Eval"));
    shown.store(&shot);
    conspaint(paint);
  }
  ~EvalShot() {
    conspaint(nullptr);
    shown.store(nullptr);
  }
  EvalShot(const EvalShot&) = delete;
  EvalShot& operator=(const EvalShot&) = delete;

 private:
  // The console's painter, in its continue handler.
  static void paint(int16_t cols, int16_t rows) {
    if (const ViewShot* s = shown.load()) termshot(*s, cols, rows, 0, 1);
  }
  static inline std::atomic<const ViewShot*> shown{nullptr};
  ViewShot shot;
};

// The cursor to a fault's position, when the fault has one inside the text
// (a fault raised while loading further text at run time names a place in
// that text, which may lie anywhere).
void faultspot(int64_t p) {
  TextBuf b = bufsthis();
  if (p < 0 || p > bufsleng(b)) return;
  b.cursor = static_cast<uint32_t>(p);
  bufsthis() = viewkeep(std::move(b));
}

// The evaluation: the region (or the whole text) through the language
// core's road, the outcome to the message line.
void evalrun() {
  const TextBuf& b = bufsthis();
  int64_t size = bufsleng(b), from = 0, to = size;
  if (markspot != -1) {
    int64_t mark = markspot < size ? markspot : size;
    from = mark < b.cursor ? mark : b.cursor;
    to = mark < b.cursor ? b.cursor : mark;
  }
  // The program's text before anything changes: refused its memory, the
  // command fails with the screen and the mark as they were. The whole of
  // an unchanged text is its original, no copy.
  Text region = to - from == size ? bufsflat(b) : bufspart(b, from, to - from);
  // A program can take long: the screen says what runs meanwhile.
  termwrit(textcstr("\x1b[1;1H\x1b[J\x1b[mEval\n"));
  markspot = -1;
  Text shown;
  Fault fault;
  {
    EvalShot shot;
    HaltTrap trap;
    try {
      fault = progrun(from, std::move(region), shown);
    } catch (const std::bad_alloc&) {
      // Refused outside the evaluation's own budget (reading a huge
      // program): said as the command's failure, the terminal taken back
      // below as after any program.
      ringbell();
      fault = faultmake();
      shown = textcstr(memsrun);
    }
  }
  showmesg(std::move(shown));
  if (!faultgood(fault)) faultspot(symbcode(std::move(fault)));
  // Whatever the program wrote to the terminal is overwritten, what it left
  // in the output stream's buffer too: the screen is filled and every cell
  // on show set to match, so the redraw that follows writes every cell anew.
  progouts();
  // The program may have left the terminal in other modes or off the
  // alternate screen (stty, a screen program, escapes of its own): the
  // editor takes it over again before it draws.
  consback();
  int64_t cells = termrows * termcols;
  termwrit(textjoin(textcstr("\x1b[1;1H\x1b[J\x1b[m\x1b[91m\n"), textreps(textchar('!'), cells)));
  if (textleng(framtext()) == cells * 4) {
    Cell* shows = showfram();
    for (int64_t i = 0; i < cells; ++i) shows[i] = cellmake('!', false, 0, 9);
  }
}

}  // namespace

void evaldraw() { viewdraw(textcstr("Eval")); }

void evalmode() {
  Text rest = modalopen(evaldraw);
  if (textleng(rest) == 0) {
    evalrun();
  } else if (!modalkeys(rest, modalpink | modalcopy | modalroll)) {
    // The default screen first, then the key as typed at the top level;
    // the evaluation's screen is done with.
    modalshow(std::move(rest));
    return;
  }
  drawcall();
}

void vowsdraw() { viewdraw(textcstr("Vows")); }

void vowsmode() {
  Text rest = modalopen(vowsdraw);
  if (textleng(rest) == 0) {
    Fault fault = faultmake();
    int64_t spot = -1;
    if (nestpass(bufsflat(bufsthis()), 0, fault, spot)) {
      editvows();
      modalleave();
    } else {
      showmesg(faulttext(std::move(fault)));
      faultspot(spot);
    }
  } else if (keyis(rest, ctrl('G'))) {
    modalleave();
  } else if (!modalkeys(rest, modalpink | modalcopy | modalroll)) {
    modalshow(std::move(rest));
  }
  drawcall();
}
