#include "editor/journal/edits.h"

#include <new>
#include <utility>
#include <vector>

#include "editor/journal/journal.h"
#include "editor/journal/replay.h"
#include "editor/model/editstate.h"
#include "editor/model/matcher.h"
#include "editor/model/textbuf.h"
#include "editor/screen/frame.h"
#include "values/bits.h"

namespace {

// Pushes a record of the current file and carries it out.
// An edit refused its memory takes its record back: the journal holds no
// edit that was not made (replay leaves the buffer as it was).
void editdo(int64_t t, unsigned kind, Text payload) {
  EditRecord* r = editpush(EditEntry{filename(), std::move(payload), static_cast<uint64_t>(t), 0, kind});
  try {
    edittodo(r->elem.numb);
  } catch (const std::bad_alloc&) {
    logsdrop(r);
    throw;
  }
}

// False, with the bell, when adding more bytes passes the limit.
bool editroom(int64_t more) {
  if (bufsleng(bufsthis()) + more <= spanmost) return true;
  ringbell();
  return false;
}

Text typepay(unsigned char mode, unsigned char was, unsigned char now) {
  unsigned char p[3] = {mode, was, now};
  return textmake(p, 3);
}

}  // namespace

void editback() {
  const TextBuf& b = bufsthis();
  int64_t cur = b.cursor;
  if (cur == 0) return;
  editdo(cur, kindtype, typepay(',', bufschar(b, cur - 1), 0));
}

bool edittype(unsigned char c) {
  const TextBuf& b = bufsthis();
  int64_t cur = b.cursor;
  if (b.typemode) {
    if (!editroom(1)) return false;
    editdo(cur, kindtype, typepay(':', 0, c));
  } else {
    // Past the last byte there is nothing to overwrite, and a record of it
    // could not be undone.
    if (cur == bufsleng(b)) {
      ringbell();
      return false;
    }
    editdo(cur, kindtype, typepay(';', bufschar(b, cur), c));
  }
  return true;
}

void editkill(Text bytes) { editdo(bufsthis().cursor, kindkill, std::move(bytes)); }

bool editputs(Text digits, unsigned char c) {
  // The count as the record will be read.
  int64_t count = putscount(digits, textleng(digits));
  // Only digits come from the prompt; anything else counts as no room.
  if (count < 0) {
    ringbell();
    return false;
  }
  if (!editroom(count)) return false;
  textpush(digits, c);
  editdo(bufsthis().cursor, kindputs, std::move(digits));
  return true;
}

bool edityank(Text bytes) {
  if (!editroom(textleng(bytes))) return false;
  editdo(bufsthis().cursor, kindyank, std::move(bytes));
  return true;
}

bool editswap(int64_t from, int64_t to, Text pattern, Text replacement) {
  const TextBuf& b = bufsthis();
  MUST(from >= 0 && from <= to && to <= bufsleng(b));
  int64_t lp = textleng(pattern), lx = textleng(replacement);
  MUST(lp > 0);
  // An empty replacement keeps the region's old text; any other the marks
  // that tell the replacements from occurrences that were there already,
  // found in the runs in place, without a copy of the region.
  Text third;
  if (lx == 0) {
    third = bufspart(b, from, to - from);
  } else {
    SpanRuns runs = spanruns(b.root, from, to - from);
    std::vector<int64_t> at = findruns(runs, pattern);
    if (lx > lp && !editroom(static_cast<int64_t>(at.size()) * (lx - lp))) return false;
    third = markruns(runs, at, lp, replacement);
  }
  editdo(from, kindswap, editpack(to, std::move(pattern), std::move(replacement), std::move(third)));
  return true;
}

void editvows() {
  const TextBuf& b = bufsthis();
  // An unchanged text is its original: the record shares it.
  editdo(b.cursor, kindvows, bufsflat(b));
}

bool editdent(int64_t start, int64_t end, unsigned char key) {
  const TextBuf& b = bufsthis();
  // An unindent keeps which lines it takes a byte from, one bit per line
  // walked: a line of one space is empty afterwards, and only this tells
  // its undo to give it the space back.
  Bits taken;
  int64_t full = dentlines(b, start, end, key == '\n' ? &taken : nullptr);
  // Counted as a byte a line for an unindent too.
  if (!editroom(full)) return false;
  Text payload = editfour(end);
  textpush(payload, key);
  if (key == '\n') textgrow(payload, std::move(taken));
  editdo(start, kinddent, std::move(payload));
  return true;
}

int32_t editleft() {
  EditRecord* last = editlast();
  if (!last || last == editbase()) return 0;
  if (last->elem.kind != kindundo) return 1;
  int64_t t = last->elem.spot, z = last->elem.numb, m = t < z ? t : z;
  return static_cast<int32_t>((m - 1) / 2 - (z - m + 2) / 2);
}

void undostep() {
  killgap = 1;
  keysheld() = Text();
  if (editleft() == 0) {
    ringbell();
    return;
  }
  EditRecord* last = editlast();
  // The undo to come and its target: a run of undos walks back one record
  // per step; the run's first record keeps the newest number of its run.
  int64_t first = last->elem.kind == kindundo ? last->elem.spot : 0;
  int64_t z = static_cast<int64_t>(last->elem.numb) + 2;
  int64_t runfirst = first ? first : z;
  if (!replayfits(2 * runfirst - 2 - z, false)) {
    ringbell();
    return;
  }
  EditRecord* undo = editpush(EditEntry{filename(), Text(), 0, 0, kindundo});
  EditRecord* f = nullptr;
  if (first) {
    undo->elem.spot = static_cast<uint64_t>(first);
    f = editseek(first);
    f->elem.spot = f->elem.spot + 2;
  } else {
    undo->elem.spot = undo->elem.numb;
  }
  try {
    edittodo(undo->elem.numb);
  } catch (const std::bad_alloc&) {
    // Refused: the run of undos and the journal as they were.
    if (f) f->elem.spot = f->elem.spot - 2;
    logsdrop(undo);
    throw;
  }
  drawcall();
}

void editredo() {
  EditRecord* last = editlast();
  if (!last || last->elem.kind != kindundo || !replayfits(last->elem.numb, false)) {
    ringbell();
    return;
  }
  editundo(last->elem.numb);
  if (last->elem.spot < last->elem.numb) {
    EditRecord* f = editseek(last->elem.spot);
    f->elem.spot = f->elem.spot - 2;
  }
  logsdrop(last);
}

void editwipe() {
  bool erased = false;
  for (EditRecord* x = treefrst(editlogs()); x;) {
    EditRecord* next = treesucc(x);
    if (x->elem.numb != 0) {
      logsdrop(x);
      erased = true;
    }
    x = next;
  }
  if (!erased) ringbell();
}
