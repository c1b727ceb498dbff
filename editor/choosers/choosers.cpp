/*
 * Lays out picklist as columns on the screen, draws it, moves pickspot over it, completes typed
 * beginnings from it and backs out of directories. pickgrid derives the layout from termrows,
 * termcols and pickwide. pickdraw and pickmove both recompute it and both clamp pickspot through
 * pickkeep first, so they agree after the list or the screen changes.
 */
#include "editor/choosers/choosers.h"

#include <utility>

#include "editor/files/buffiles.h"
#include "editor/model/editstate.h"
#include "editor/screen/cells.h"
#include "editor/screen/frame.h"
#include "editor/screen/keys.h"
#include "editor/screen/msgline.h"
#include "editor/screen/repaint.h"
#include "foundation/must.h"
#include "values/encoders.h"

PickGrid pickgrid(int64_t n, int64_t w) {
  // The terminal layer never draws on fewer than two rows.
  MUST(termrows >= 2);
  int64_t big = termcols, rows = termrows - 1;
  // Columns w wide with one-cell gaps fit while fit*w + fit - 1 <= big; e.g. big 80, w 9 gives 81
  // / 10 = 8 columns.
  int64_t fit = (big + 1) / (w + 1);
  if (fit < 1) fit = 1;
  // Entries per column first, then how many pages of rows that takes; e.g. n 100 over 8 columns is
  // 13 each, one page of 23 rows.
  int64_t pages = ceildiv(ceildiv(n, fit), rows);
  if (pages < 1) pages = 1;
  int64_t cols = fit;
  while (cols > 1 && (cols - 1) * pages >= n) --cols;
  // The columns spread over the screen: the widest gap with which they
  // still fit, at least one cell.
  int64_t gap = 1;
  // A wider gap is taken only when every gap gets at least two cells; e.g. big 80, w 10, cols 6
  // leaves 20 cells, so the gap is 20 / 5 = 4.
  if (cols > 1 && big - w * cols >= 2 * (cols - 1)) gap = (big - w * cols) / (cols - 1);
  return PickGrid{rows, rows * pages, cols, w + gap};
}

int64_t pickkeep() {
  int64_t n = picklist().size;
  // On an empty list this yields -1, which the next line raises to 0.
  if (pickspot >= n) pickspot = n - 1;
  if (pickspot < 0) pickspot = 0;
  return pickspot;
}

void pickdraw(Text mode) {
  TextVector& list = picklist();
  int64_t n = list.size, spot = pickkeep();
  PickGrid g = pickgrid(n, pickwide);
  int64_t big = termcols;
  Cell* frame = drawfram();
  CellMode state = cellmode();
  Cell blank = fillwith(state, false, true), lit = fillwith(state, true, true);
  // The whole frame is blanked first, so rows past the last entry show nothing stale.
  for (int64_t i = 0; i < termrows * big; ++i) frame[i] = blank;
  int64_t pos = drawfoot(static_cast<Text&&>(mode));
  // spot % band is the position within its column, rounded down to its page; e.g. rows 10, band
  // 30, spot 47 gives column 1, page start 10, row 7.
  int64_t page = spot % g.band / g.rows * g.rows;
  int64_t selcol = spot / g.band, selrow = spot % g.rows;
  for (int64_t r = 0; r < g.rows; ++r) {
    Cell* row = frame + (r + 1) * big;
    for (int64_t j = 0; j < g.cols; ++j) {
      int64_t at = page + r + j * g.band;
      const Text& entry = at < n ? listitem(list, at) : textempty();
      bool chosen = j == selcol && r == selrow;
      int64_t leng = textleng(entry);
      for (int64_t i = 0; i < g.wide && j * g.wide + i < big; ++i)
        row[j * g.wide + i] = i < leng ? cellwith(state, chosen, false, true, textpeek(entry, i)) : chosen ? lit : blank;
    }
  }
  termsync(pos, 0);
}

bool pickmove(const Text& key) {
  int64_t n = picklist().size, spot = pickkeep();
  PickGrid g = pickgrid(n, pickwide);
  if (keyis(key, ctrl('P')) || keyis(key, arrow('A'))) {
    pickspot = (spot == 0 ? n : spot) - 1;
  } else if (keyis(key, ctrl('N')) || keyis(key, arrow('B'))) {
    pickspot = (spot + 1) % n;
  } else if (keyis(key, ctrl('F')) || keyis(key, arrow('C'))) {
    // A column move happens only when the target entry exists; otherwise the selection stays.
    if (spot + g.band < n) pickspot = spot + g.band;
  } else if (keyis(key, ctrl('B')) || keyis(key, arrow('D'))) {
    if (spot - g.band >= 0) pickspot = spot - g.band;
  } else if (keyis(key, ctrl('D'))) {
    // Past the end a page down goes back a column instead, or to the last
    // entry when there is one column.
    pickspot = spot + g.rows;
    // E.g. rows 10, band 30, n 45: spot 40 gives 50, past the end, so it goes to 20.
    if (pickspot >= n) pickspot = g.cols == 1 ? n - 1 : pickspot - g.band;
  } else if (keyis(key, ctrl('U'))) {
    if (spot - g.rows >= 0) pickspot = spot - g.rows;
  } else {
    return false;
  }
  return true;
}

void pickdone(Text name) {
  filegoto(std::move(name));
  keysheld() = textempty();
  drawhook = showhint;
}

bool pickjump(const Text& key, Text& dir) {
  if (keyis(key, ctrl('R')))
    dir = textcstr("/");
  else if (keyis(key, ctrl('W')))
    dir = workpath();
  else if (keyis(key, ctrl('X')))
    dir = homepath();
  else
    return false;
  return true;
}

bool pickfill(const Text& typed, bool stop, Text& more) {
  TextVector& list = picklist();
  int64_t skip = textleng(typed);
  bool found = false;
  Text fill;
  for (int64_t i = 0; i < list.size; ++i) {
    const Text& entry = listitem(list, i);
    if (!textstarts(entry, typed)) {
      if (found && stop) break;
      continue;
    }
    if (!found) {
      // The first match's continuation is the starting candidate.
      fill = texttail(entry, skip);
      found = true;
      continue;
    }
    int64_t k = 0, m = textleng(fill);
    while (k < m && skip + k < textleng(entry) && textpeek(fill, k) == textpeek(entry, skip + k)) ++k;
    // The candidate shrinks to what this entry shares; e.g. typed "ab" over "abcd" and "abce"
    // gives "cd", then "c".
    if (k < m) fill = textpart(fill, 0, k);
  }
  if (found) more = fill;
  return found;
}

void pickback(const Text& path, void (*list)(Text), bool slash) {
  int64_t n = textleng(path);
  MUST(n > 0 && lastbyte(path) == '/');
  // The scan starts before the trailing "/"; e.g. "/a/b/" finds index 2, lists "/a/" and selects
  // "b/" or "b".
  int64_t cut = n - 2;
  while (cut >= 0 && textpeek(path, cut) != '/') --cut;
  // A path with no earlier "/" changes nothing: no listing, no selection.
  if (cut < 0) return;
  list(textpart(path, 0, cut + 1));
  Text left = textpart(path, cut + 1, n - cut - (slash ? 1 : 2));
  TextVector& entries = picklist();
  for (int64_t i = 0; i < entries.size; ++i)
    if (textsame(listitem(entries, i), left)) {
      pickspot = i;
      return;
    }
  pickspot = 0;
}
