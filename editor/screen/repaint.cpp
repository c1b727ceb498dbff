#include "editor/screen/repaint.h"

#include "platform/console.h"

namespace {

// The marked region's cells lit; without a mark nothing is.
auto marklit() {
  bool marked = markspot != -1;
  int64_t low = marked ? marklow() : 0, high = marked ? markhigh() : 0;
  return [low, high](int64_t i, unsigned char) { return i >= low && i < high; };
}

}  // namespace

void viewdraw(Text mode) { viewpaint(static_cast<Text&&>(mode), marklit(), true); }

ViewShot viewshot(Text mode) {
  MUST(textleng(mesgtext()) == 0);
  ViewShot shot{bufsthis(), cellmode(), {}, 0};
  Cell row[6];
  footlay(static_cast<Text&&>(mode), row, 6);
  for (int i = 0; i < 5; ++i) shot.head[i] = row[i];
  shot.rest = row[5];
  return shot;
}

void viewsend(const ViewShot& shot, int64_t cols, int64_t rows, int64_t x, int64_t y) {
  // Its buffer lives on the stack: a handler draws on the stack of whatever
  // it interrupted, which has room for it.
  CellFeed feed;
  feedopen(feed, consfdout(), cols * rows);
  for (Cell c : shot.head) feedcell(feed, c);
  for (int64_t col = 5; col < cols; ++col) feedcell(feed, shot.rest);
  auto none = [](int64_t, unsigned char) { return false; };
  const TextBuf& b = shot.buf;
  viewrows(b, viewfits(b, cols, rows), cols, rows, shot.state, none, true, [&](Cell c) { feedcell(feed, c); });
  feedshut(feed, x, y);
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
