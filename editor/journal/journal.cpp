/*
 * Keeps every buffer's edit records in one static tree, ordered by file and then number, and
 * encodes the fields their payloads carry. Lookups descend that tree by the same order, and
 * editpush numbers a new record from the file's newest before inserting it. Numbers are written as
 * four little-endian bytes, and short fields follow a length byte offset by 32.
 */
#include "editor/journal/journal.h"

#include <utility>

#include "editor/model/editstate.h"
#include "editor/model/matcher.h"

namespace {

struct EditOrder {
  static int cmpr(const EditEntry& a, const EditEntry& b) {
    int c = textcmpr(a.file, b.file);
    if (c) return c;
    return a.numb < b.numb ? -1 : a.numb > b.numb ? 1 : 0;
  }
};

// The first (side 0) or last (side 1) record of file below x.
EditRecord* logsedge(EditRecord* x, const Text& file, int side) {
  EditRecord* found = nullptr;
  while (x) {
    int c = textcmpr(file, x->elem.file);
    // Each match is remembered and the search goes on into its side subtree, where the file's
    // smaller (side 0) or larger (side 1) numbers lie, so the last match met is the extreme one.
    if (c == 0) {
      found = x;
      x = treekid(x, side);
    } else {
      x = c < 0 ? x->left : x->right;
    }
  }
  return found;
}

// n as four bytes at p, least significant first.
void wordput(unsigned char* p, int64_t n) {
  MUST(n >= 0 && n <= editmost);
  // Example: 258 is stored as 2, 1, 0, 0.
  for (int k = 0; k < 4; ++k) p[k] = static_cast<unsigned char>(n >> (8 * k));
}

}  // namespace

EditRecord*& editlogs() {
  static TreeMap<EditEntry> journal;  // frees every record at exit
  // The root is handed out by reference so that inserting and erasing through it can replace the
  // tree's root.
  return journal.root;
}

bool editless(const EditEntry& a, const EditEntry& b) { return EditOrder::cmpr(a, b) < 0; }

Text editpack(int64_t n, Text a, Text b, Text c) {
  patnfits(a);
  patnfits(b);
  int64_t la = textleng(a), lb = textleng(b), lc = textleng(c);
  // Example: n 10, a "x", b "yz" and an empty c give 10 0 0 0, 33, x, 34, y, z, which is nine
  // bytes; edithead, edittail and editrest then read back "x", "yz" and nothing.
  Text out = textsize(6 + la + lb + lc);
  unsigned char* p = textwrit(out);
  wordput(p, n);
  p[4] = static_cast<unsigned char>(32 + la);
  for (int64_t k = 0; k < la; ++k) p[5 + k] = textdata(a)[k];
  p[5 + la] = static_cast<unsigned char>(32 + lb);
  for (int64_t k = 0; k < lb; ++k) p[6 + la + k] = textdata(b)[k];
  for (int64_t k = 0; k < lc; ++k) p[6 + la + lb + k] = textdata(c)[k];
  return out;
}

Text editfour(int64_t n) {
  Text out = textsize(4);
  wordput(textwrit(out), n);
  return out;
}

int32_t editword(const Text& four) {
  MUST(textleng(four) == 4);
  const unsigned char* p = textdata(four);
  // Shifting in uint32 keeps the top byte from overflowing a signed int before the cast.
  return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
}

int32_t editnumb(const Text& payload) {
  MUST(textleng(payload) > 6);
  return editword(textpart(payload, 0, 4));
}

Text edithead(const Text& payload) { return textpart(payload, 5, textpeek(payload, 4) - 32); }

Text edittail(const Text& payload) {
  int64_t a = textpeek(payload, 4) - 32;
  return textpart(payload, 6 + a, textpeek(payload, 5 + a) - 32);
}

Text editrest(const Text& payload) {
  int64_t a = textpeek(payload, 4) - 32;
  int64_t b = textpeek(payload, 5 + a) - 32;
  return texttail(payload, 6 + a + b);
}

EditRecord* logshead(EditRecord* root, const Text& file) { return logsedge(root, file, 0); }
EditRecord* logstail(EditRecord* root, const Text& file) { return logsedge(root, file, 1); }
EditRecord* editbase() { return logshead(editlogs(), filename()); }
EditRecord* editlast() { return logstail(editlogs(), filename()); }

EditRecord* editfind(const Text& file, int64_t z) {
  EditRecord* x = editlogs();
  while (x) {
    int c = textcmpr(file, x->elem.file);
    // The number breaks ties only between records of the same file, as in EditOrder, so the
    // descent ends at the one exact match or at null.
    if (c == 0) c = z < x->elem.numb ? -1 : z > x->elem.numb ? 1 : 0;
    if (c == 0) return x;
    x = c < 0 ? x->left : x->right;
  }
  return nullptr;
}

EditRecord* editseek(int64_t z) { return editfind(filename(), z); }

EditRecord* logsadds(EditEntry entry) { return treemult<EditOrder>(editlogs(), std::move(entry)); }

void logsdrop(EditRecord* record) { treeerase(editlogs(), record); }

EditRecord* editpush(EditEntry entry) {
  EditRecord* base = editbase();
  EditRecord* last = editlast();
  int64_t z = last == base ? 1 : static_cast<int64_t>(last->elem.numb) + 2;
  // Half a billion records in one buffer: out of reach, not a user's error.
  MUST(z <= editmost);
  // numb is a 30-bit field, so a number past editmost would lose its high bits on this assignment.
  entry.numb = static_cast<uint64_t>(z);
  return logsadds(std::move(entry));
}
