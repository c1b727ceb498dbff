#include "editor/screen/repaint.h"

namespace {

// The marked region's cells lit; without a mark nothing is.
auto marklit() {
  bool marked = markspot != -1;
  int64_t low = marked ? marklow() : 0, high = marked ? markhigh() : 0;
  return [low, high](int64_t i, unsigned char) { return i >= low && i < high; };
}

}  // namespace

void viewdraw(Text mode) { viewpaint(static_cast<Text&&>(mode), marklit(), true); }

Text viewbytes(Text mode, int64_t x, int64_t y) {
  // Against renewed frames, whose zero cells no drawn cell equals.
  framrenew();
  viewlay(static_cast<Text&&>(mode), marklit(), true);
  return framdiff(x, y);
}

void showhint() {
  if (textsame(filename(), textcstr("."))) {
    showmesg(textcstr("Escape-O opens an existing file. Escape-W writes to a new file."));
    viewdraw(textcstr("Quon"));
  } else {
    viewdraw(textcstr("File"));
  }
}

void cmdsinit() {
  killgap = 1;
  drawhook = showhint;
  keysheld() = textempty();
}
