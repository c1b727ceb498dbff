/*
 * Runs the editor's buffer commands from a stream of random bytes while a std::string copy and a
 * list of whole texts follow each change. The constructor opens the buffer, and step sets a random
 * cursor, performs one chosen action on both sides and returns check's verdict, which is empty
 * when they agree. check compares the bell, the text, the piece tree, the journal's order and
 * record count, the changed range and whether undo remains. finish undoes to the first text and
 * redoes to the last, checking after each move.
 */
#include "tests/editor/editmodel.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "editor/journal/edits.h"
#include "editor/journal/journal.h"
#include "editor/model/bufedit.h"
#include "editor/model/editstate.h"
#include "editor/model/textbuf.h"
#include "tests/editor/bufkit.h"

namespace {

// Few letters, a blank and newlines: many matches, repeats and lines.
const char alphabet[] = "ab \n";

// The length is at most most. One time in eight the result becomes a 1- to 3-byte unit from its
// own start, repeated 8 to 71 times, which can exceed most.
std::string drawtext(const std::function<uint8_t()>& next, size_t most) {
  std::string s(next() % (most + 1), ' ');
  for (char& c : s) c = alphabet[next() % 4];
  // Sometimes a long periodic run, the hardest case for the range.
  if (next() % 8 == 0 && !s.empty()) {
    std::string unit = s.substr(0, 1 + next() % std::min<size_t>(s.size(), 3));
    s.clear();
    for (int k = next() % 64 + 8; k > 0; --k) s += unit;
  }
  return s;
}

std::string replaceall(const std::string& s, const std::string& pattern, const std::string& replacement) {
  std::string out;
  size_t i = 0;
  // Matches are found leftmost and without overlap. The pattern must not be empty, which step's
  // replace case ensures.
  for (size_t k; (k = s.find(pattern, i)) != std::string::npos; i = k + pattern.size())
    out += s.substr(i, k - i) + replacement;
  return out + s.substr(i);
}

// Dent's block for the region [s, e): from the first line start at or after
// s to the last line start at or before e.
void dentblock(const std::string& t, int64_t s, int64_t e, int64_t& a, int64_t& b) {
  // Offsets outside the text read as newlines.
  auto start = [&t](int64_t p) { return p == 0 || p > static_cast<int64_t>(t.size()) || t[p - 1] == '\n'; };
  // Example: t "ab\ncd", s 1, e 4 gives a 3 and b 3, an empty block.
  for (a = s; !start(a); ++a) {
  }
  for (b = e; b > 0 && !start(b); --b) {
  }
}

// The reorder of top-level pieces as the model sees it, for the texts it
// makes (no brackets, so every comma is at the top level): a piece after a
// comma defines the name before its first backslash when that, trimmed of
// blanks, is a word of a and b; the text before the first definition stays
// in front, every definition takes the pieces up to the next one along,
// and equal names keep their order (a proper prefix sorts first).
std::string reorder(const std::string& t) {
  std::vector<size_t> commas;
  for (size_t i = 0; i < t.size(); ++i)
    if (t[i] == ',') commas.push_back(i);
  std::vector<std::pair<std::string, size_t>> defs;  // name, comma
  for (size_t k = 0; k < commas.size(); ++k) {
    size_t from = commas[k] + 1, to = k + 1 < commas.size() ? commas[k + 1] : t.size();
    std::string piece = t.substr(from, to - from);
    size_t slash = piece.find('\\');
    if (slash == std::string::npos) continue;
    std::string name = piece.substr(0, slash);
    size_t a = name.find_first_not_of(" \n"), e = name.find_last_not_of(" \n");
    name = a == std::string::npos ? "" : name.substr(a, e + 1 - a);
    // A name counts only if, once trimmed, it is made of a and b alone. So a piece named "a b", or
    // one with an empty name, stays inside the range of the definition before it.
    if (!name.empty() && name.find_first_not_of("ab") == std::string::npos) defs.emplace_back(name, commas[k]);
  }
  if (defs.empty()) return t;
  std::vector<size_t> order(defs.size());
  for (size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::stable_sort(order.begin(), order.end(), [&defs](size_t a, size_t b) { return defs[a].first < defs[b].first; });
  // Example: "x,b\1,a\2" has definitions b at comma 1 and a at comma 5; sorting puts a first,
  // giving "x,a\2,b\1".
  std::string out = t.substr(0, defs[0].second);
  for (size_t k : order) {
    size_t end = k + 1 < defs.size() ? defs[k + 1].second : t.size();
    out += t.substr(defs[k].second, end - defs[k].second);
  }
  return out;
}

}  // namespace

// hist starts with the original as a plain edit entry, and check expects the journal's record
// count to equal hist's size from here on.
EditModel::EditModel(const std::string& original, int64_t cols, int64_t rows) : text(original) {
  editfresh("/f", original, cols, rows);
  hist.push_back(Entry{text, false, 0});
}

// hist ends in a run of undo entries that began at index first. Undo stays possible only while f >
// n - f + 2. Example: edits at 0, 1, 2 and undos at 3, 4 give f 3, n 4 and j 3, so no further
// undo.
bool EditModel::canundo() const {
  size_t n = hist.size() - 1;
  if (n == 0) return false;
  if (!hist[n].undo) return true;
  size_t f = hist[n].first, j = n - f + 2;
  return f > j;
}

void EditModel::modelundo() {
  size_t n = hist.size() - 1;
  // With no undo run yet, the run would start at n + 1. Example: hist E0 E1 E2 gives f 3, target 2
  // and text E1; the next call gives target 1 and text E0.
  size_t f = hist[n].undo ? hist[n].first : n + 1;
  size_t target = f - (n + 1 - f + 1);
  text = hist[target - 1].text;
  hist.push_back(Entry{text, true, f});
}

std::string EditModel::check(const std::string& what, bool bell) {
  const TextBuf& b = bufsthis();
  std::string now = str(bufstext(b)), orig = str(b.original);
  std::string rang = bell ? "\a" : "";
  // The output since the last step must be exactly one bell when one is expected, and empty
  // otherwise.
  if (tap.take() != rang) return what + ": bell " + (bell ? "missing" : "unexpected");
  if (now != text) return what + ": text " + now + " != model " + text;
  std::string tree = spanfault(b.root);
  if (!tree.empty()) return what + ": piece tree: " + tree;
  std::string logs = treefault(editlogs());
  if (!logs.empty()) return what + ": journal: " + logs;
  size_t records = 0;
  for (EditRecord* x = treefrst(editlogs()); x; x = treesucc(x), ++records) {
    EditRecord* next = treesucc(x);
    if (next && !editless(x->elem, next->elem)) return what + ": journal out of order";
  }
  // Each model entry must match one journal record, so edits and undos must add a record and redo
  // must drop one, as hist does.
  if (records != hist.size()) return what + ": " + std::to_string(records) + " records, model " + std::to_string(hist.size());
  int64_t len = static_cast<int64_t>(now.size()), l0 = static_cast<int64_t>(orig.size());
  int64_t h = b.diffhead, t = b.difftail;
  if (!(0 <= h && h <= t && t <= len)) return what + ": range out of the text";
  if (now.compare(0, h, orig, 0, h) != 0) return what + ": bytes before the range changed";
  // Bytes after difftail must equal the original's tail aligned from the end. Example: original
  // "abc", now "aXbc", h 1, t 2: now from 2 is "bc", and the original from 2 + 3 - 4 = 1 is "bc".
  if (t + l0 - len < 0 || now.compare(t, len - t, orig, t + l0 - len, len - t) != 0)
    return what + ": bytes after the range changed";
  if (bufssame(b) && now != orig) return what + ": a changed text reads as unchanged";
  // editleft() must reach zero exactly when the model has no undo left.
  if ((editleft() == 0) == canundo()) return what + ": undo steps left disagree";
  if (b.cursor > len) return what + ": cursor past the end";
  return "";
}

std::string EditModel::step(const std::function<uint8_t()>& next) {
  TextBuf& b = bufsthis();
  int64_t len = static_cast<int64_t>(text.size());
  // Two bytes make a 16-bit draw, taken modulo most + 1, so results lie in [0, most].
  auto pick = [&](int64_t most) { return most <= 0 ? 0 : static_cast<int64_t>((next() | next() << 8) % (most + 1)); };
  int64_t at = pick(len);
  b.cursor = static_cast<uint32_t>(at);
  // typemode 1 inserts. Case 1 switches it to 0 so the byte under the cursor is overwritten, then
  // restores 1.
  b.typemode = 1;
  size_t pos = static_cast<size_t>(at);
  switch (next() % 14) {
    case 0: {
      char c = alphabet[next() % 4];
      edittype(static_cast<unsigned char>(c));
      text.insert(pos, 1, c);
      hist.push_back(Entry{text, false, 0});
      return check("type", false);
    }
    case 1: {
      if (at == len) return "";
      char c = alphabet[next() % 4];
      b.typemode = 0;
      edittype(static_cast<unsigned char>(c));
      bufsthis().typemode = 1;
      text[pos] = c;
      hist.push_back(Entry{text, false, 0});
      return check("overwrite", false);
    }
    case 2:
      editback();
      // Backspace at offset 0 changes nothing, adds no entry and rings no bell.
      if (at == 0) return check("backspace at 0", false);
      text.erase(pos - 1, 1);
      hist.push_back(Entry{text, false, 0});
      return check("backspace", false);
    case 3: {
      if (at == len) return "";
      Text piece = linerest(b);
      editkill(piece);
      text.erase(pos, static_cast<size_t>(textleng(piece)));
      hist.push_back(Entry{text, false, 0});
      return check("kill line", false);
    }
    case 4: {
      int64_t to = at + pick(len - at);
      editkill(txt(text.substr(pos, static_cast<size_t>(to - at))));
      text.erase(pos, static_cast<size_t>(to - at));
      hist.push_back(Entry{text, false, 0});
      return check("kill region", false);
    }
    case 5: {
      std::string x = drawtext(next, 40);
      edityank(txt(x));
      text.insert(pos, x);
      hist.push_back(Entry{text, false, 0});
      return check("paste " + x, false);
    }
    case 6: {
      int count = next() % 40;
      // The digits may carry up to two leading zeros, so "007" repeats the letter 7 times. With no
      // digits the model inserts nothing but still adds an entry.
      std::string digits = next() % 5 == 0 ? "" : std::string(next() % 3, '0') + std::to_string(count);
      if (digits.empty()) count = 0;
      char c = alphabet[next() % 4];
      editputs(txt(digits), static_cast<unsigned char>(c));
      text.insert(pos, static_cast<size_t>(count), c);
      hist.push_back(Entry{text, false, 0});
      return check("repeat " + digits, false);
    }
    case 7: {
      int64_t to = at + pick(len - at);
      std::string pattern = drawtext(next, 3), replacement = drawtext(next, 4);
      // Pattern and replacement are kept to 63 bytes each. An empty pattern becomes "a", because
      // the model's replaceall needs a non-empty one.
      if (pattern.empty() || pattern.size() > 63) pattern = "a";
      if (replacement.size() > 63) replacement.resize(63);
      editswap(at, to, txt(pattern), txt(replacement));
      text = text.substr(0, pos) + replaceall(text.substr(pos, static_cast<size_t>(to - at)), pattern, replacement) +
             text.substr(static_cast<size_t>(to));
      hist.push_back(Entry{text, false, 0});
      return check("replace " + pattern + " by " + replacement, false);
    }
    case 8:
    case 9: {
      int64_t a, e;
      dentblock(text, at, at + pick(len - at), a, e);
      if (a >= e) return "";
      bool un = next() % 2;
      std::vector<size_t> starts;
      for (int64_t i = a; i < e; i = static_cast<int64_t>(text.find('\n', static_cast<size_t>(i))) + 1)
        if (text[static_cast<size_t>(i)] != '\n') starts.push_back(static_cast<size_t>(i));
      // Unindent holds only when every non-empty line start in the block is a blank. Otherwise the
      // step becomes an indent by a blank or 'b'. Empty lines are left alone either way.
      if (un && std::any_of(starts.begin(), starts.end(), [&](size_t s) { return text[s] != ' '; })) un = false;
      char key = un ? '\n' : next() % 2 ? ' ' : 'b';
      editdent(a, e, static_cast<unsigned char>(key));
      // The model's text made again in one pass: a byte inserted or erased
      // in place at each line start moves the rest of the text each time,
      // which on the long texts that replacing makes took a minute.
      std::string dented;
      dented.reserve(text.size() + starts.size());
      size_t from = 0;
      for (size_t s : starts) {
        dented.append(text, from, s - from);
        if (!un) dented += key;
        // Unindent skips the byte at each start, and indent writes key before it. Example: "a\n
        // b\n" indented with ' ' gives " a\n  b\n".
        from = un ? s + 1 : s;
      }
      dented.append(text, from);
      text = std::move(dented);
      hist.push_back(Entry{text, false, 0});
      return check(un ? "unindent" : "indent", false);
    }
    case 10: {
      // The bell is expected exactly when the model has nothing to undo.
      bool can = canundo();
      undostep();
      if (can) modelundo();
      return check("undo", !can);
    }
    case 11: {
      // Redo is possible only right after undos. It removes the last undo entry and returns the
      // model to the text before it.
      bool can = hist.back().undo;
      editredo();
      if (can) {
        hist.pop_back();
        text = hist.back().text;
      }
      return check("redo", !can);
    }
    case 12: {
      // Mostly a definition pasted first, so that there is something to
      // reorder; its name and body in the model's letters, blanks around.
      if (next() % 4 != 0) {
        // The piece reads comma, name, backslash, body. The middle letter keeps the name from
        // being empty, though blanks inside it still keep it from counting as a definition.
        std::string piece = "," + drawtext(next, 2) + std::string(1, "ab"[next() % 2]) + drawtext(next, 2) + "\\" +
                            drawtext(next, 6);
        edityank(txt(piece));
        text.insert(pos, piece);
        hist.push_back(Entry{text, false, 0});
        std::string broke = check("paste a definition", false);
        if (!broke.empty()) return broke;
      }
      editvows();
      text = reorder(text);
      hist.push_back(Entry{text, false, 0});
      return check("reorder", false);
    }
    default: {
      // A wipe drops the history and keeps the text; with nothing recorded yet it is expected to
      // ring the bell.
      bool none = hist.size() == 1;
      editwipe();
      hist.assign(1, Entry{text, false, 0});
      return check("wipe", none);
    }
  }
}

std::string EditModel::finish() {
  std::string last = text;
  int undone = 0;
  // Each undo is checked on the way down, and the count lets the redo loop climb back exactly as
  // far.
  for (; canundo(); ++undone) {
    undostep();
    modelundo();
    std::string broke = check("undo all", false);
    if (!broke.empty()) return broke;
  }
  if (text != hist.front().text) return "undoing everything missed the oldest text";
  for (; undone > 0; --undone) {
    editredo();
    hist.pop_back();
    text = hist.back().text;
    std::string broke = check("redo all", false);
    if (!broke.empty()) return broke;
  }
  if (text != last) return "redoing everything missed the newest text";
  return "";
}
