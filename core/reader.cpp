#include "core/reader.h"

#include <utility>
#include <vector>

#include "core/rebuild.h"
#include "core/terms.h"
#include "foundation/must.h"
#include "foundation/workstack.h"

namespace {

bool unarybyte(unsigned char c) { return c == '~' || c == '!' || c == '"' || c == '$' || c == '`'; }
bool wordchar(unsigned char c) { return c == '_' || letterbyte(c); }
bool digitchar(unsigned char c) { return c >= '0' && c <= '9'; }
// Every printable ASCII symbol but "_", the space and the newline.
bool delimbyte(unsigned char c) {
  return c == ' ' || c == '\n' || (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`' && c != '_') ||
         (c >= '{' && c <= '~');
}
// Upper-case letters, byte 0, the other control bytes and bytes 127 to 255:
// each is a token of its own.
bool otherbyte(unsigned char c) { return !wordchar(c) && !digitchar(c) && !delimbyte(c); }

// The atom of an operator byte; a newline is the atom "T".
Node operatom(unsigned char c) {
  if (c == '\n') return atomcstr("T");
  return atommust(textchar(c));
}

// The infix levels, loosest first: the operator bytes of each, and whether
// it joins left to right.
struct LevelRule {
  const char* set;
  bool leftward;
};
constexpr int levelcount = 8;
constexpr LevelRule levels[levelcount] = {
    {";\\{", false},  // readexpr
    {"?\n", true},     // readcond
    {"&|", false},     // readlogi
    {"=<>#", false},   // readcomp
    {"@ ", true},      // readappl
    {"+-:.", true},    // readsums
    {"*/%'", true},    // readprod
    {"^", false},      // readpowr
};

bool inset(const char* set, unsigned char c) {
  for (const char* b = set; *b; ++b)
    if (static_cast<unsigned char>(*b) == c) return true;
  return false;
}

// What the walk does with a stretch of the text, or with the results it
// has made so far.
enum class Job : unsigned char {
  level,     // the stretch from an operator level down (Task::level)
  wing,      // the inside of a wing
  post,      // unary bytes at the end, then pref
  pref,      // unary bytes at the front, then unar
  unar,      // a head and unary-led pieces
  tail,      // a unary run and the term after it
  call,      // tokens and call lists
  atom,      // one token
  wrapfore,  // the last result under the unary bytes of the stretch, first byte innermost
  wrapback,  // the same, last byte innermost
  apply,     // (f x) of the last two results
  join,      // ((op a) b) of the last two results; a space joins as (a b)
  joinback,  // ((op b) a) of the last two results
  wingjoin,  // ((({ a) w) b) of the last three results: b, a, w
};

struct Task {
  Job job;
  unsigned char level;  // for Job::level
  unsigned char op;     // for Job::join
  int64_t from, to;     // the stretch [from, to) of the text
};

// One reading of a text: its bytes, the mate of every bracket found once
// for the whole text, a stack of jobs and a stack of the terms made so far.
// Every bracket group is skipped in one step, so each job scans only the
// bytes at its own nesting level: reading takes time linear in the text and
// no native stack, however deep its brackets nest.
class Reading {
 public:
  explicit Reading(Text t) : text(std::move(t)), s(textdata(text)), n(textleng(text)), mate(static_cast<size_t>(n)) {
    // Parentheses and wings pair with each other, square brackets only
    // among themselves, and inside a square group nothing else counts: as
    // the bracket checker pairs them. A bracket without a mate is a plain
    // byte.
    std::vector<int64_t> open;
    for (int64_t i = 0; i < n; ++i) {
      mate[static_cast<size_t>(i)] = i;
      unsigned char c = s[i];
      bool square = !open.empty() && s[open.back()] == '[';
      if (c == '[' || (!square && (c == '(' || c == '{'))) {
        open.push_back(i);
      } else if (!open.empty() && (square ? c == ']' : c == ')' || c == '}')) {
        mate[static_cast<size_t>(open.back())] = i;
        mate[static_cast<size_t>(i)] = open.back();
        open.pop_back();
      }
    }
  }

  const Text& whole() const { return text; }

  Node run(Job job, int level) {
    todo.push({job, static_cast<unsigned char>(level), 0, 0, n});
    while (!todo.empty()) step(todo.pop());
    return made.pop();
  }

  // The first index from i up to to whose byte passes test and stands
  // outside every bracket group; to when there is none. A bracket that
  // passes is found, and its group skipped all the same.
  template <class Test>
  int64_t topnext(int64_t i, int64_t to, Test test) const {
    for (; i < to; ++i) {
      if (test(s[i])) return i;
      int64_t q = mate[static_cast<size_t>(i)];
      if (q > i && q < to) i = q;
    }
    return to;
  }

 private:
  // The end of the group that opens at i, or i itself.
  int64_t groupend(int64_t i, int64_t to) const {
    int64_t q = mate[static_cast<size_t>(i)];
    return q > i && q < to ? q : i;
  }

  void tops(int64_t from, int64_t to, const char* set) {
    found.clear();
    for (int64_t i = topnext(from, to, [set](unsigned char c) { return inset(set, c); }); i < to;
         i = topnext(groupend(i, to) + 1, to, [set](unsigned char c) { return inset(set, c); }))
      found.push_back(i);
  }

  void give(Node v) { made.push(std::move(v)); }
  Node take() { return made.pop(); }
  Node bytes(int64_t from, int64_t to) const { return atommust(textmake(s + from, to - from)); }

  // Pieces between the positions in found, joined from the right: the
  // piece before each position with everything right of it. A wing's
  // position carries its inside as a third operand, and the piece right
  // of it starts after its "}". Items of a wing and call-list pieces are
  // whole expressions; an operator level's pieces are read one level down.
  void pushright(int64_t from, int64_t to, Job next, int level) {
    size_t k = found.size();
    for (size_t i = 0; i < k; ++i) {
      int64_t p = found[i];
      int64_t start = i == 0 ? from : groupend(found[i - 1], to) + 1;
      if (start > p) start = p;
      if (s[p] == '{') {
        todo.push({Job::wingjoin, 0, 0, 0, 0});
        todo.push({Job::wing, 0, 0, p + 1, groupend(p, to)});
      } else {
        todo.push({Job::joinback, 0, s[p], 0, 0});
      }
      todo.push({next, static_cast<unsigned char>(level), 0, start, p});
    }
    todo.push({next, static_cast<unsigned char>(level), 0, groupend(found[k - 1], to) + 1, to});
  }

  // The same from the left: the result so far with the next piece.
  void pushleft(int64_t from, int64_t to, int level) {
    size_t k = found.size();
    for (size_t i = k; i-- > 0;) {
      int64_t p = found[i];
      int64_t end = i + 1 < k ? found[i + 1] : to;
      todo.push({Job::join, 0, s[p], 0, 0});
      todo.push({Job::level, static_cast<unsigned char>(level), 0, p + 1, end < p + 1 ? p + 1 : end});
    }
    todo.push({Job::level, static_cast<unsigned char>(level), 0, from, found[0]});
  }

  // One job off the stack, handed to the function that does it.
  void step(const Task& k) {
    int64_t from = k.from, to = k.to;
    switch (k.job) {
      case Job::level:
        return level(k.level, from, to);
      case Job::wing:
        return wing(from, to);
      case Job::post:
        return post(from, to);
      case Job::pref:
        MUST(to > from);
        return front(from, to, Job::unar);
      case Job::tail:
        MUST(to - from >= 2);
        return front(from, to, Job::call);
      case Job::unar:
        return unar(from, to);
      case Job::call:
        return call(from, to);
      case Job::atom:
        return atom(from, to);
      case Job::wrapfore:
        return wrapfore(from, to);
      case Job::wrapback:
        return wrapback(from, to);
      case Job::apply:
        return apply();
      case Job::join:
        return join(k.op);
      case Job::joinback:
        return joinback(k.op);
      case Job::wingjoin:
        return wingjoin();
    }
  }

  // The stretch from operator level lvl down: cut at the loosest level
  // that has an operator outside every bracket, or read as a term.
  void level(int lvl, int64_t from, int64_t to) {
    for (; lvl < levelcount; ++lvl) {
      tops(from, to, levels[lvl].set);
      if (!found.empty()) break;
    }
    if (lvl == levelcount) {
      todo.push({Job::post, 0, 0, from, to});
    } else if (levels[lvl].leftward) {
      pushleft(from, to, lvl + 1);
    } else {
      pushright(from, to, Job::level, lvl + 1);
    }
  }

  // The inside of a wing: items between top-level commas, joined right to
  // left; one item alone is an expression of its own.
  void wing(int64_t from, int64_t to) {
    tops(from, to, ",");
    if (found.empty()) {
      todo.push({Job::level, 0, 0, from, to});
    } else {
      pushright(from, to, Job::level, 0);
    }
  }

  // Unary bytes at the end, wrapped around the rest; an empty stretch, or
  // one of unary bytes alone, stands on the atom "}".
  void post(int64_t from, int64_t to) {
    if (from == to) return give(atomcstr("}"));
    int64_t k2 = to;
    while (k2 > from && unarybyte(s[k2 - 1])) --k2;
    // «x~!» is (! (~ x)): the byte next to the term applies first.
    if (k2 < to) todo.push({Job::wrapfore, 0, 0, k2, to});
    if (k2 == from) return give(atomcstr("}"));
    todo.push({Job::pref, 0, 0, from, k2});
  }

  // Unary bytes at the front (pref, tail), wrapped around what follows,
  // which the job next reads: «~!x» is (~ (! x)).
  void front(int64_t from, int64_t to, Job next) {
    int64_t k2 = from;
    while (k2 < to && unarybyte(s[k2])) ++k2;
    MUST(k2 < to);
    if (k2 > from) todo.push({Job::wrapback, 0, 0, from, k2});
    todo.push({next, 0, 0, k2, to});
  }

  // «f!x~y» is ((f (! x)) (~ y)): the head, then each unary run with the
  // term after it.
  void unar(int64_t from, int64_t to) {
    found.clear();
    for (int64_t p = topnext(from, to, unarybyte); p < to;) {
      found.push_back(p);
      while (p < to && unarybyte(s[p])) ++p;
      p = topnext(p, to, unarybyte);
    }
    for (size_t i = found.size(); i-- > 0;) {
      todo.push({Job::apply, 0, 0, 0, 0});
      todo.push({Job::tail, 0, 0, found[i], i + 1 < found.size() ? found[i + 1] : to});
    }
    todo.push({Job::call, 0, 0, from, found.empty() ? to : found[0]});
  }

  // Tokens and call lists, applied left to right.
  void call(int64_t from, int64_t to) {
    // Token breaks; the inside of a bracket group is never examined.
    found.clear();
    for (int64_t i = (to > from ? groupend(from, to) : from) + 1; i < to; ++i) {
      unsigned char b = s[i - 1], c = s[i];
      if (b == ')' || b == ']' || c == '(' || c == '[' || (wordchar(c) && !wordchar(b)) ||
          (digitchar(c) && !digitchar(b)) || otherbyte(c))
        found.push_back(i);
      if (c == '(' || c == '[') i = groupend(i, to);
    }
    breaks.swap(found);
    for (size_t i = breaks.size(); i-- > 0;) {
      int64_t a = breaks[i], b = i + 1 < breaks.size() ? breaks[i + 1] : to;
      if (s[a] != '(') {
        todo.push({Job::apply, 0, 0, 0, 0});
        todo.push({Job::atom, 0, 0, a, b});
        continue;
      }
      // A call list: every piece between top-level commas is one
      // argument, empty pieces included.
      tops(a + 1, b - 1, ",");
      for (size_t j = found.size() + 1; j-- > 0;) {
        todo.push({Job::apply, 0, 0, 0, 0});
        todo.push({Job::level, 0, 0, j == 0 ? a + 1 : found[j - 1] + 1, j < found.size() ? found[j] : b - 1});
      }
    }
    todo.push({Job::atom, 0, 0, from, breaks.empty() ? to : breaks[0]});
  }

  // One token: a name or a number, a text, a parenthesised expression or
  // a byte of its own.
  void atom(int64_t from, int64_t to) {
    MUST(to > from);
    unsigned char c = s[from];
    if (digitchar(c) || wordchar(c)) return give(bytes(from, to));
    if (c == '[') return give(atomfrom(textmake(s + from, to - from)));
    if (c == '(') {
      MUST(to - from >= 2);
      todo.push({Job::level, 0, 0, from + 1, to - 1});
      return;
    }
    give(readopnm(textmake(s + from, to - from)));
  }

  // The last result under the unary bytes of the stretch, the first byte
  // innermost (wrapfore) or the last (wrapback).
  void wrapfore(int64_t from, int64_t to) {
    Node v = take();
    for (int64_t j = from; j < to; ++j) v = applmake(operatom(s[j]), std::move(v));
    give(std::move(v));
  }
  void wrapback(int64_t from, int64_t to) {
    Node v = take();
    for (int64_t j = to; j-- > from;) v = applmake(operatom(s[j]), std::move(v));
    give(std::move(v));
  }

  // (f x) of the last two results.
  void apply() {
    Node x = take();
    Node f = take();
    give(applmake(std::move(f), std::move(x)));
  }

  // ((op a) b) of the last two results; a space joins them as (a b).
  void join(unsigned char op) {
    Node b = take();
    Node a = take();
    if (op == ' ') return give(applmake(std::move(a), std::move(b)));
    give(appltwo(operatom(op), std::move(a), std::move(b)));
  }

  // ((op b) a) of the last two results.
  void joinback(unsigned char op) {
    Node a = take();
    Node b = take();
    give(appltwo(operatom(op), std::move(a), std::move(b)));
  }

  // ((({ a) w) b) of the last three results: b, a, w.
  void wingjoin() {
    Node w = take();
    Node a = take();
    Node b = take();
    give(applthree(operatom('{'), std::move(a), std::move(w), std::move(b)));
  }

  Text text;
  const unsigned char* s;
  int64_t n;
  std::vector<int64_t> mate;
  WorkStack<Task> todo;
  NodeStack made;
  std::vector<int64_t> found;   // positions a job has just found
  std::vector<int64_t> breaks;  // a term's token breaks, while its call lists are cut
};

Node readwith(Job job, int level, Text t) { return Reading(std::move(t)).run(job, level); }

}  // namespace

Node readexpr(Text t) { return readwith(Job::level, 0, std::move(t)); }
Node readcond(Text t) { return readwith(Job::level, 1, std::move(t)); }
Node readlogi(Text t) { return readwith(Job::level, 2, std::move(t)); }
Node readcomp(Text t) { return readwith(Job::level, 3, std::move(t)); }
Node readappl(Text t) { return readwith(Job::level, 4, std::move(t)); }
Node readsums(Text t) { return readwith(Job::level, 5, std::move(t)); }
Node readprod(Text t) { return readwith(Job::level, 6, std::move(t)); }
Node readpowr(Text t) { return readwith(Job::level, 7, std::move(t)); }
Node readwing(Text t) { return readwith(Job::wing, 0, std::move(t)); }
Node readpost(Text t) { return readwith(Job::post, 0, std::move(t)); }
Node readpref(Text t) { return readwith(Job::pref, 0, std::move(t)); }
Node readunar(Text t) { return readwith(Job::unar, 0, std::move(t)); }
Node readtail(Text t) { return readwith(Job::tail, 0, std::move(t)); }
Node readcall(Text t) { return readwith(Job::call, 0, std::move(t)); }
Node readatom(Text t) { return readwith(Job::atom, 0, std::move(t)); }
Node readbrac(Text t) { return readwith(Job::atom, 0, std::move(t)); }

int64_t unaryscan(int64_t start, Text t, Text set) {
  Reading r(std::move(t));
  int64_t n = textleng(r.whole());
  int64_t i = r.topnext(start < 0 ? 0 : start, n, [&set](unsigned char c) {
    for (int64_t j = 0; j < textleng(set); ++j)
      if (textdata(set)[j] == c) return true;
    return false;
  });
  return i < n ? i : -1;
}

Node readopnm(Text t) {
  MUST(textleng(t) == 1);
  unsigned char c = textdata(t)[0];
  if (c == 0) return atomcstr("\n");
  return atommust(std::move(t));
}
