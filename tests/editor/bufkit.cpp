/*
 * Supports the editor tests by reading and checking piece trees and by resetting the editor's
 * global state to a single buffer with its base journal record. It captures the terminal output
 * through a pipe. It also provides the RangeModel oracle: modelput and modelcut apply a one-byte
 * edit to a plain string and widen the range over it. modelnarrow then trims the range from both
 * ends against the original, and modelload builds a whole text from repeated modelput calls.
 */
#include "tests/editor/bufkit.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <random>

#include "editor/journal/journal.h"
#include "editor/model/editstate.h"
#include "editor/model/textbuf.h"
#include "foundation/fdstream.h"


// treefrst and treesucc take mutable nodes, hence the casts; the walk only reads. The in-order
// walk yields the pieces in text order.
std::string spantext(const SpanNode* root) {
  std::string out;
  for (const SpanNode* x = treefrst(const_cast<SpanNode*>(root)); x; x = treesucc(const_cast<SpanNode*>(x)))
    out.append(reinterpret_cast<const char*>(spanbytes(x)), x->elem.leng);
  return out;
}

// Checks each node in turn: its own length lies in 1..spanmost, a run stays inside its backing
// text, size equals its own length plus both subtree counts, and the flat mark agrees with
// spanflat. The first broken rule is reported.
std::string spanfault(const SpanNode* root) {
  return treefault(root, [](const SpanNode* x) -> std::string {
    if (x->elem.leng < 1 || x->elem.leng > spanmost) return "bad own length";
    if (spanisrun(x) && x->elem.from + int64_t{x->elem.leng} > textleng(x->elem.back))
      return "run past its backing text";
    if (int64_t{x->elem.size} != x->elem.leng + spancount(x->left) + spancount(x->right))
      return "count differs from the bytes below";
    if (x->elem.flat != spanflat(x)) return "flat mark differs from the nodes below";
    return "";
  });
}

std::string bufshow(const TextBuf& b) {
  return spantext(b.root) + " [" + std::to_string(b.diffhead) + ", " + std::to_string(b.difftail) + ")";
}

// A newline falls at 0 and then after gaps of 40 to 100 bytes (40 plus rng() % 61). Each other
// byte is a random lowercase letter with chance 5/6 and a space otherwise.
std::string textlines(int64_t size, uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::string s(static_cast<size_t>(size), ' ');
  int64_t next = 0;
  for (int64_t i = 0; i < size; ++i) {
    if (i == next) {
      s[static_cast<size_t>(i)] = '\n';
      next = i + 40 + static_cast<int64_t>(rng() % 61);
    } else if (rng() % 6) {
      s[static_cast<size_t>(i)] = static_cast<char>('a' + rng() % 26);
    }
  }
  return s;
}

// Removes the root entry until the map is empty, freeing each buffer's tree first. It then clears
// the journal and adds the base record (kindswap, empty text, 0, 0) for the new buffer.
void editopen(Text name, Text text) {
  BufMap& map = filebufs();
  while (map) {
    spanfree(map->elem.value.root);
    map->elem.value.root = nullptr;
    filedrop(map, map);
  }
  treekill(editlogs());
  editlogs() = nullptr;
  filename() = name;
  fileslot(map, name) = bufsmake(std::move(text));
  logsadds(EditEntry{std::move(name), Text(), 0, 0, kindswap});
}

void editfresh(const std::string& name, const std::string& text, int64_t cols, int64_t rows) {
  termcols = cols;
  termrows = rows;
  drawhook = nullptr;
  drawmute = 0;
  markspot = -1;
  editopen(txt(name), txt(text));
}

// The pipe is non-blocking so take stops as soon as the pipe is drained instead of waiting. The
// old descriptor is saved so the destructor can restore fdout.
TermTap::TermTap() {
  MUST(pipe2(pipefd, O_NONBLOCK) == 0);
  saved = fdout().fd;
  fdout().fd = pipefd[1];
}

TermTap::~TermTap() {
  fdout().fd = saved;
  close(pipefd[0]);
  close(pipefd[1]);
}

std::string TermTap::take() {
  std::string out;
  char buf[4096];
  // Stops when read returns 0, or -1 once the non-blocking pipe is empty.
  for (ssize_t n; (n = read(pipefd[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  return out;
}

// An unchanged text has an empty range at its end.
RangeModel rangemodel(const std::string& original) {
  RangeModel m;
  m.text = m.orig = original;
  m.head = m.tail = static_cast<int64_t>(original.size());
  return m;
}

namespace {

// Moves head forward while text and original agree within the shorter length. If head reaches an
// empty range in a text of the original's length, the range collapses to [len,len). Otherwise tail
// moves back while bytes agree aligned from the ends, but never below lo. Example: original
// "abcd", text "abxcd", range [0,5): head stops at 2, lo is 3, tail falls from 5 to 3, giving
// [2,3).
void modelnarrow(RangeModel& m) {
  int64_t len = static_cast<int64_t>(m.text.size()), l0 = static_cast<int64_t>(m.orig.size());
  int64_t mm = std::min(len, l0), h = m.head, t = m.tail;
  while (h < mm) {
    if (h == t) {
      if (len != l0) break;
      m.head = m.tail = len;
      return;
    }
    if (m.text[static_cast<size_t>(h)] != m.orig[static_cast<size_t>(h)]) break;
    ++h;
  }
  m.head = h;
  if (t < h) t = h;
  int64_t lo = len - (mm - h);
  if (t < lo) t = lo;
  while (lo < t && m.text[static_cast<size_t>(t - 1)] == m.orig[static_cast<size_t>(t - 1 + l0 - len)]) --t;
  m.tail = t;
}

}  // namespace

// Inserting into an empty range, in an unchanged-length text or at the range itself, yields
// exactly [cur,cur+1) without narrowing. Otherwise tail shifts right by the new byte, the range
// widens to include cur, and the result is narrowed.
void modelput(RangeModel& m, char c) {
  int64_t cur = m.cursor;
  bool same = m.text.size() == m.orig.size();
  m.text.insert(static_cast<size_t>(cur), 1, c);
  if (m.head == m.tail && (same || cur == m.head)) {
    m.head = cur;
    m.tail = cur + 1;
    return;
  }
  m.tail += 1;
  if (cur < m.head) m.head = cur;
  if (cur >= m.tail) m.tail = cur + 1;
  modelnarrow(m);
}

// The cut byte shortens the range by one, unless it lies at or past tail, in which case tail
// becomes cur; the result is then narrowed.
void modelcut(RangeModel& m) {
  int64_t cur = m.cursor;
  m.text.erase(static_cast<size_t>(cur), 1);
  if (cur < m.head) m.head = cur;
  m.tail = cur >= m.tail ? cur : m.tail - 1;
  modelnarrow(m);
}

// Starts from an empty text with an empty range and the cursor at 0. Each byte is put and the
// cursor advanced, then the caller's cursor is restored.
void modelload(RangeModel& m, const std::string& text) {
  int64_t cur = m.cursor;
  m.text.clear();
  m.head = m.tail = m.cursor = 0;
  for (char c : text) {
    modelput(m, c);
    m.cursor += 1;
  }
  m.cursor = cur;
}
