/*
 * Sets up a headless editor for the screen tests and reads back what it shows. screenfresh resets
 * one buffer, the frames, the message line, input mode, colour scheme and chooser spot; cmdsfresh
 * adds the default redraw hook and empties pending keys, cut and search texts. keysfeed then
 * drives the dispatcher byte by byte, and shownrow reads glyphs back.
 */
#include "tests/editor/screenkit.h"

#include "editor/dispatch.h"
#include "editor/model/editstate.h"
#include "editor/model/textbuf.h"
#include "editor/screen/cells.h"
#include "editor/screen/frame.h"
#include "editor/screen/keys.h"
#include "editor/screen/msgline.h"
#include "editor/screen/repaint.h"
#include "tests/editor/bufkit.h"

void screenfresh(const std::string& name, const std::string& text, int64_t cols, int64_t rows) {
  editfresh(name, text, cols, rows);
  framflip = 0;
  framrenew();
  mesgtext() = Text();
  mesgleft = 0;
  keysmode = 3;
  pinkword = pinkinit;
  pickspot = 0;
}

void cmdsfresh(const std::string& name, const std::string& text, int64_t cols, int64_t rows) {
  screenfresh(name, text, cols, rows);
  bootname() = txt(".");
  drawhook = showhint;
  keysheld() = Text();
  killtext() = Text();
  seektext() = Text();
  killgap = 0;
}

void keysfeed(const std::string& bytes) {
  for (char c : bytes) {
    textpush(keysheld(), static_cast<unsigned char>(c));
    if (keysdone(keysheld())) keysexec();
  }
}

std::string shownrow(int64_t r) {
  std::string row;
  // The frame is row-major: cell (r, c) sits at r * termcols + c.
  for (int64_t c = 0; c < termcols; ++c) row += static_cast<char>(cellglyf(showfram()[r * termcols + c]));
  return row;
}

std::string bufnow() { return str(bufstext(bufsthis())); }

int64_t cursnow() { return bufsthis().cursor; }
