#include "editor/journal/replay.h"

#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "editor/journal/journal.h"
#include "editor/journal/reorder.h"
#include "editor/model/bufedit.h"
#include "editor/model/editstate.h"
#include "editor/model/matcher.h"
#include "editor/model/textbuf.h"
#include "editor/model/view.h"
#include "foundation/failstop.h"

namespace {

// True when the buffer's text is text, read in the runs in place.
bool bufsis(const TextBuf& b, const Text& text) {
  if (bufsleng(b) != textleng(text)) return false;
  const unsigned char* p = textdata(text);
  for (const SpanRun& r : spanruns(b.root, 0, bufsleng(b))) {
    if (std::memcmp(r.data, p, static_cast<size_t>(r.leng)) != 0) return false;
    p += r.leng;
  }
  return true;
}

// Follows undo records to the record that is really carried out (todo) or
// back; every step goes to a lower number, so the walk ends.
EditRecord* replaytarget(int64_t z, bool& todo) {
  for (;;) {
    EditRecord* r = editseek(z);
    MUST(r != nullptr);
    if (r->elem.kind != kindundo) return r;
    int64_t t = r->elem.spot, u = r->elem.numb, m = t < u ? t : u;
    z = 2 * m - 2 - u;
    todo = !todo;
  }
}

// A replace-all carried back: the region [from, e) of the text now becomes
// what it held before.
TextBuf swapback(TextBuf b, int64_t from, const Text& p) {
  int64_t to = editnumb(p), len = bufsleng(b);
  Text pattern = edithead(p), replacement = edittail(p), third = editrest(p);
  if (textleng(replacement) == 0) {
    // The region's old text itself was kept.
    int64_t e = to - findcount(third, pattern) * textleng(pattern);
    MUST(e >= from && e <= len);
    return bufsload(b, bufsmend(b, from, e, third));
  }
  int64_t e = to + markones(third) * (textleng(replacement) - textleng(pattern));
  MUST(e >= from && e <= len);
  // The marked matches found in the runs in place and the old text written
  // once, as findswap would give it.
  std::vector<int64_t> at = swapruns(spanruns(b.root, from, e - from), replacement, third);
  Text whole = bufsspot(b, from, at, textleng(replacement), pattern);
  return bufsload(std::move(b), std::move(whole));
}

// Indent or unindent of the lines from start: each non-empty line gets the
// key in front, or (a newline key) loses its first byte; the end moves with
// the text.
TextBuf dentdo(TextBuf b, int64_t start, int64_t end, unsigned char key) {
  for (int64_t i = start; i < end; i = bufsnewl(b, i) + 1) {
    if (bufschar(b, i) == '\n') continue;
    b.cursor = static_cast<uint32_t>(i);
    if (key != '\n') {
      b = bufsput(std::move(b), key);
      ++end;
    } else {
      b = bufscut(std::move(b));
      --end;
    }
  }
  return b;
}

// An indent carried back: every non-empty line up to the recorded end loses
// its first byte again.
TextBuf dentundo(TextBuf b, int64_t start, int64_t end) {
  for (int64_t i = start; i < end; i = bufsnewl(b, i) + 1) {
    if (bufschar(b, i) == '\n') continue;
    b.cursor = static_cast<uint32_t>(i);
    b = bufscut(std::move(b));
  }
  return b;
}

// An unindent carried back: the lines it walked, in order, get a space back
// where the record says one was taken. The record says so line by line,
// since a line that held one space is empty afterwards.
TextBuf dentmend(TextBuf b, int64_t start, const Bits& taken) {
  int64_t lines = bitssize(taken);
  for (int64_t k = 0, i = start; k < lines; ++k) {
    if (bitsget(k, taken)) {
      b.cursor = static_cast<uint32_t>(i);
      b = bufsput(std::move(b), ' ');
    }
    i = bufsnewl(b, i) + 1;
  }
  return b;
}

// Carries out or back one record that is not an undo record.
TextBuf replayone(TextBuf b, const EditEntry& r, bool todo) {
  const Text& p = r.payload;
  int64_t t = r.spot;
  uint8_t mode = b.typemode;
  switch (r.kind) {
    case kindswap:
      if (todo) return viewkeep(bufsswap(t, editnumb(p), std::move(b), edithead(p), edittail(p)));
      b = swapback(std::move(b), t, p);
      b.cursor = static_cast<uint32_t>(t);
      return viewkeep(std::move(b));
    case kindputs: {
      MUST(textleng(p) > 0);
      int64_t count = putscount(p, textleng(p) - 1);
      b.cursor = static_cast<uint32_t>(t);
      if (!todo) return viewkeep(bufsrubs(std::move(b), count));
      b.typemode = 1;
      b = bufsfeed(std::move(b), textreps(textchar(lastbyte(p)), count));
      b.typemode = mode;
      return viewkeep(std::move(b));
    }
    case kindkill:
    case kindyank:
      b.cursor = static_cast<uint32_t>(t);
      if ((r.kind == kindkill) == todo) return viewkeep(bufsrubs(std::move(b), textleng(p)));
      b.typemode = 1;
      b = bufsfeed(std::move(b), p);
      // An undone kill leaves the cursor where the bytes start again.
      if (r.kind == kindkill) b.cursor = static_cast<uint32_t>(t);
      b.typemode = mode;
      b.viewstop = viewunknown;
      return viewkeep(std::move(b));
    case kindtype: {
      MUST(textleng(p) == 3);
      unsigned char was = textdata(p)[1], now = textdata(p)[2];
      switch (textdata(p)[0]) {
        case '.':
          if (todo) b.cursor = static_cast<uint32_t>(t);
          break;
        case ':':
          b.typemode = 1;
          if (todo) {
            b.cursor = static_cast<uint32_t>(t);
            b = bufsbyte(std::move(b), now);
          } else {
            b.cursor = static_cast<uint32_t>(t + 1);
            b = bufsback(std::move(b));
          }
          break;
        case ';':
          b.cursor = static_cast<uint32_t>(t);
          b.typemode = 0;
          MUST(bufschar(b, t) == (todo ? was : now));
          b = bufsover(std::move(b), todo ? now : was);
          if (!todo) b.cursor = static_cast<uint32_t>(t);
          break;
        case ',':
          b.typemode = 1;
          if (todo) {
            b.cursor = static_cast<uint32_t>(t);
            b = bufsback(std::move(b));
          } else {
            b.cursor = static_cast<uint32_t>(t - 1);
            b = bufsbyte(std::move(b), was);
          }
          break;
        default:
          failstop(textcstr(todo ? "Bad oper type in edittodo" : "Bad oper type in editundo"));
      }
      b.typemode = mode;
      return viewkeep(std::move(b));
    }
    case kinddent: {
      MUST(textleng(p) >= 5);
      int64_t end = editword(textpart(p, 0, 4));
      unsigned char key = textdata(p)[4];
      // An unindent keeps which lines it took a byte from; an indent no more.
      MUST(key == '\n' ? textleng(p) > 5 : textleng(p) == 5);
      if (todo)
        b = dentdo(std::move(b), t, end, key);
      else
        b = key == '\n' ? dentmend(std::move(b), t, texttail(p, 5)) : dentundo(std::move(b), t, end);
      b.cursor = static_cast<uint32_t>(t);
      return viewkeep(std::move(b));
    }
    case kindvows: {
      // Both ways the whole text is replaced; the length stays, so the
      // recorded cursor lies inside either text.
      if (!todo) {
        b = bufsload(std::move(b), p);
        b.cursor = static_cast<uint32_t>(t);
        return viewhalf(std::move(b));
      }
      // Carried out on the text the record keeps (at once, or again after
      // an undo): the record's text is reordered, no second copy is made.
      Text order = vowsorder(bufsis(b, p) ? p : bufsflat(b));
      int64_t line = t;
      while (line > 0 && textpeek(order, line - 1) != '\n') --line;
      b = bufsload(std::move(b), std::move(order));
      b.cursor = static_cast<uint32_t>(line);
      return viewhalf(std::move(b));
    }
    default:
      failstop(textcstr(todo ? "Kinda bad type in edittodo last!" : "Kinda bad type in editundo!"));
  }
}

void replay(int64_t z, bool todo) {
  EditRecord* r = replaytarget(z, todo);
  TextBuf b = bufsthis();
  uint64_t shape = spangen;
  try {
    b = replayone(std::move(b), r->elem, todo);
  } catch (const std::bad_alloc&) {
    // Every edit asks for its big memory (a bulk edit's new text, a
    // repetition's bytes, a reorder) before it touches the tree: refused
    // there, the buffer is as it was and the caller takes its record back.
    // A tree node refused halfway through (an indent's lines, a cut's
    // second split) leaves a tree that the buffer's copy no longer
    // describes, and no text to go on with.
    if (spangen != shape) failstop(textcstr("Memory refused in the middle of an edit"));
    throw;
  }
  bufsthis() = std::move(b);
}

// How many bytes carrying the record out or back adds at most; only what can
// grow is counted.
int64_t replaygrow(const TextBuf& b, const EditEntry& r, bool todo) {
  const Text& p = r.payload;
  int64_t n = textleng(p);
  switch (r.kind) {
    case kindswap: {
      int64_t to = editnumb(p);
      Text pattern = edithead(p), replacement = edittail(p), third = editrest(p);
      int64_t lp = textleng(pattern), lx = textleng(replacement);
      // Counted in the runs in place: no copy of the region for a check.
      if (todo) return lx > lp ? findcount(spanruns(b.root, r.spot, to - r.spot), pattern) * (lx - lp) : 0;
      if (lx == 0) return textleng(third) - findcount(third, pattern) * lp;
      return markones(third) * (lp - lx);
    }
    case kindputs:
      return todo ? putscount(p, n - 1) : 0;
    case kindkill:
      return todo ? 0 : n;
    case kindyank:
      return todo ? n : 0;
    case kindtype:
      return n == 3 && textdata(p)[0] == (todo ? ':' : ',') ? 1 : 0;
    case kinddent: {
      if (n < 5) return 0;
      unsigned char key = textdata(p)[4];
      if (key == '\n') return todo ? 0 : markones(texttail(p, 5));
      return todo ? dentlines(b, r.spot, editword(textpart(p, 0, 4)), nullptr) : 0;
    }
    default:
      return 0;
  }
}

}  // namespace

int64_t putscount(const Text& digits, int64_t n) {
  int64_t count = 0;
  for (int64_t k = 0; k < n && count <= spanmost; ++k)
    count = count * 10 + (static_cast<signed char>(textdata(digits)[k]) - 48);
  return count;
}

int64_t dentlines(const TextBuf& b, int64_t start, int64_t end, Bits* taken) {
  // Calls line(k, used) for every line k of the block; answers the count.
  auto walk = [&](auto line) {
    int64_t k = 0;
    for (int64_t i = start; i < end; i = bufsnewl(b, i) + 1, ++k) line(k, bufschar(b, i) != '\n');
    return k;
  };
  int64_t full = 0;
  int64_t lines = walk([&full](int64_t, bool used) { full += used; });
  if (taken) {
    // Sized first: growing a bit string copies it.
    *taken = bitszero(lines + 1);
    walk([taken](int64_t k, bool used) { bitsset(k, used, *taken); });
    bitsset(lines, 1, *taken);
  }
  return full;
}

void edittodo(int64_t z) { replay(z, true); }

void editundo(int64_t z) { replay(z, false); }

bool replayfits(int64_t z, bool todo) {
  EditRecord* r = replaytarget(z, todo);
  const TextBuf& b = bufsthis();
  return bufsleng(b) + replaygrow(b, r->elem, todo) <= spanmost;
}
