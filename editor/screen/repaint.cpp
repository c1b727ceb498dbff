#include "editor/screen/repaint.h"

void viewdraw(Text mode) {
  // Without a mark nothing is lit.
  bool marked = markspot != -1;
  int64_t low = marked ? marklow() : 0, high = marked ? markhigh() : 0;
  viewpaint(static_cast<Text&&>(mode), [low, high](int64_t i, unsigned char) { return i >= low && i < high; }, true);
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
