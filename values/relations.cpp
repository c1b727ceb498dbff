#include "values/relations.h"

#include <utility>
#include <vector>

#include "foundation/halting.h"
#include "values/blobs.h"
#include "values/integers.h"
#include "values/kinds.h"
#include "values/numbs.h"
#include "values/numerals.h"
#include "values/reals.h"
#include "values/texts.h"
#include "values/vectors.h"

namespace {

// Which of the relations a comparison must answer. diff is the negation of
// same, so same serves both.
enum Need : int { needless = 1, needgteq = 2, needsame = 4 };

// Answers 'K', 'H' or 'Z'; 0 while not known.
struct Answer {
  char less = 0, gteq = 0, same = 0;
};

char truth(bool b) { return b ? 'K' : 'H'; }

bool vectorrec(const NodeRec* r) { return r && atomtest(r) && atombyts(r)[0] == 10; }

Node held(const NodeRec* r) { return nodehold(const_cast<NodeRec*>(r)); }

// The answers for two values of one kind other than a vector.
Answer withinkind(char kind, const NodeRec* ra, const NodeRec* rb, int need) {
  Answer ans;
  Node a = held(ra), b = held(rb);
  switch (kind) {
    case 'a':
    case 'u': {
      if (kind == 'u') {
        brakwant(a);
        brakwant(b);
      }
      Text x = kind == 'a' ? blobtext(a) : brakbody(a);
      Text y = kind == 'a' ? blobtext(b) : brakbody(b);
      int c = textcmpr(x, y);
      ans = {truth(c < 0), truth(c >= 0), truth(c == 0)};
      break;
    }
    case 'e': {
      realmust(a);
      realmust(b);
      double x = realdubl(a), y = realdubl(b);
      ans = {truth(x < y), truth(x >= y), truth(x == y)};
      break;
    }
    case 'i':
      if (need & needless) ans.less = truth(hintless(a, b));
      if (need & needgteq) ans.gteq = truth(hintunder(a, b));
      if (need & needsame) ans.same = truth(textsame(hinttext(a), hinttext(b)));
      break;
    case 'o':
      if (need & (needless | needgteq)) {
        bool below = numbcmpr(a, b);
        ans.less = truth(below);
        ans.gteq = truth(!below);
      }
      if (need & needsame) ans.same = truth(textsame(numbdeci(a), numbdeci(b)));
      break;
  }
  return ans;
}

// The answers for two values that are not both vectors; an empty vector
// slot (null) reads as the atom "Z", a value of kind "w".
Answer notvectors(const NodeRec* ra, const NodeRec* rb, int need) {
  char ka = ra ? valukind(held(ra)) : 'w';
  char kb = rb ? valukind(held(rb)) : 'w';
  if (ka == 'w' || kb == 'w') return {'Z', 'Z', 'Z'};
  if (ka != kb) return {truth(ka < kb), truth(ka > kb), 'H'};
  return withinkind(ka, ra, rb, need);
}

// One pair of vectors under comparison.
struct Frame {
  const NodeRec* a;
  const NodeRec* b;
  int64_t next, common;
  int need;
  Answer ans;
};

Frame framefor(const NodeRec* a, const NodeRec* b, int need) {
  int64_t na = craysize(a), nb = craysize(b);
  Frame f{a, b, 0, na < nb ? na : nb, need, {}};
  if (na != nb) f.ans.same = 'H';  // without looking at a slot
  return f;
}

bool settled(const Frame& f) {
  return (!(f.need & needless) || f.ans.less) && (!(f.need & needgteq) || f.ans.gteq) &&
         (!(f.need & needsame) || f.ans.same);
}

// What a frame must learn of each pair of slots.
int slotneed(const Frame& f) {
  int need = 0;
  if ((f.need & needless) && !f.ans.less) need |= needless | needsame;
  if ((f.need & needgteq) && !f.ans.gteq) need |= needgteq | needsame;
  if ((f.need & needsame) && !f.ans.same) need |= needsame;
  return need;
}

// The first pair of slots that are not the same node decides: less by the
// slots' less, unless that is false and the slots are equal; gteq by the
// slots' gteq once they are not equal; same by the slots' same.
void feed(Frame& f, const Answer& slot) {
  if ((f.need & needless) && !f.ans.less) {
    if (slot.less == 'Z' || slot.less == 'K') {
      f.ans.less = slot.less;
    } else if (slot.same == 'H') {
      f.ans.less = 'H';
    }
  }
  if ((f.need & needsame) && !f.ans.same && slot.same != 'K') f.ans.same = slot.same;
  if ((f.need & needgteq) && !f.ans.gteq) {
    if (slot.same == 'Z') {
      f.ans.gteq = 'Z';
    } else if (slot.same == 'H') {
      f.ans.gteq = slot.gteq;
    }
  }
}

// After the common slots, a proper prefix is less and unequal.
void finish(Frame& f) {
  int64_t na = craysize(f.a), nb = craysize(f.b);
  if (!f.ans.less) f.ans.less = truth(na < nb);
  if (!f.ans.gteq) f.ans.gteq = truth(na >= nb);
  if (!f.ans.same) f.ans.same = 'K';
}

Answer vectors(const NodeRec* a, const NodeRec* b, int need) {
  std::vector<Frame> frames{framefor(a, b, need)};
  // Vectors shared within unfold into as many slots as their paths, which
  // a program can make exponential.
  HaltPace pace;
  for (;;) {
    pace.step();
    Frame& f = frames.back();
    if (settled(f) || f.next == f.common) {
      finish(f);
      Answer done = f.ans;
      frames.pop_back();
      if (frames.empty()) return done;
      feed(frames.back(), done);
      continue;
    }
    const NodeRec* sa = crayraw(f.a, f.next);
    const NodeRec* sb = crayraw(f.b, f.next);
    ++f.next;
    if (sa && sa == sb) continue;
    int inner = slotneed(f);
    if (vectorrec(sa) && vectorrec(sb)) {
      frames.push_back(framefor(sa, sb, inner));
    } else {
      feed(f, notvectors(sa, sb, inner));
    }
  }
}

Answer compare(const Node& a, const Node& b, int need) {
  if (vectorrec(a.rec) && vectorrec(b.rec)) return vectors(a.rec, b.rec, need);
  return notvectors(a.rec, b.rec, need);
}

Node& answer(Node& out, char c) {
  const char text[2] = {c, 0};
  out = atomcstr(text);
  return out;
}

char negate(char c) { return c == 'K' ? 'H' : c == 'H' ? 'K' : c; }

Node& vectorsonly(Node& out, const Node& a, const Node& b, int need) {
  craycheck(a);
  craycheck(b);
  Answer ans = vectors(a.rec, b.rec, need);
  return answer(out, need == needless ? ans.less : need == needgteq ? ans.gteq : ans.same);
}

}  // namespace

Node& kindless(Node& out, Node a, Node b) { return answer(out, compare(a, b, needless).less); }

Node& kindgteq(Node& out, Node a, Node b) { return answer(out, compare(a, b, needgteq).gteq); }

Node& kinddiff(Node& out, Node a, Node b) {
  if (a.rec == b.rec) return answer(out, 'H');
  return answer(out, negate(compare(a, b, needsame).same));
}

Node& kindsame(Node& out, Node a, Node b) {
  if (a.rec == b.rec) return answer(out, 'K');
  return answer(out, compare(a, b, needsame).same);
}

Node& crayless(Node& out, Node a, Node b) { return vectorsonly(out, a, b, needless); }

Node& craygteq(Node& out, Node a, Node b) { return vectorsonly(out, a, b, needgteq); }

Node& craydiff(Node& out, Node a, Node b) {
  craycheck(a);
  craycheck(b);
  return answer(out, negate(vectors(a.rec, b.rec, needsame).same));
}

Node& craysame(Node& out, Node a, Node b) { return vectorsonly(out, a, b, needsame); }
