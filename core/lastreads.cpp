// The maker's last pass over a finished code: the reads of a letter's value
// after which nothing reads it again, where the value can move on instead
// of being copied.
#include "core/lastreads.h"

#include <cstdint>
#include <vector>

#include "core/bodyops.h"
#include "core/terms.h"
#include "values/nodeinfo.h"

namespace {

// The letters (bit i: "a" + i) whose values substituting t reads: a
// letter's atom, or those a pair shows free, where substitution goes.
uint32_t mentions(const BodyCode& c, NodeRec* t) {
  if (atomtest(t)) {
    const unsigned char* p = atombyts(t);
    return p[1] == 0 && letterbyte(p[0]) ? c.letters & (uint32_t{1} << (p[0] - 'a')) : 0;
  }
  infonow(t);
  return childmask(t) & c.letters;
}

// The letters whose values the instruction op reads when it runs, before
// any giving up: its slot, its fold slots and the subterms it substitutes.
uint32_t runreads(const BodyCode& c, const CodeOp& op) {
  auto slot = [&](uint8_t s) { return uint32_t{1} << c.order[s]; };
  switch (op.kind) {
    case OpKind::letter:
      return slot(op.slot);
    case OpKind::check:
      return slot(op.slot) | mentions(c, op.a);
    case OpKind::term:
    case OpKind::lambda:
      return mentions(c, op.a);
    case OpKind::branch:
      return mentions(c, op.a) | mentions(c, op.b);
    case OpKind::call: {
      uint32_t got = 0;
      for (int f = 0; f < op.fold; ++f)
        if (!op.foldnode[f]) got |= slot(op.foldslot[f]);
      return got;
    }
    default:
      return 0;
  }
}

// Whether the instruction may hand a focus over, and so has a recipe and
// goes on at its back.
bool handsover(const CodeOp& op) {
  return op.kind != OpKind::value && op.kind != OpKind::letter && op.kind != OpKind::jump && op.kind != OpKind::end;
}

}  // namespace

// Marks the reads of a letter's slot after which nothing reads it again on
// any way the activation may go on: a letter instruction, or a fold
// argument of a call (the last of those in one call when two read the same
// slot). The code only goes forward within an activation (a branch and a
// jump skip ahead, a hand-over goes on at its back; entering the body again
// makes a new activation), so one pass from the end finds, for every
// instruction, the letters read from it on; a code that went back would
// move nothing.
void lastreads(BodyCode& c) {
  size_t n = c.ops.size();
  std::vector<uint32_t> from(n, 0);  // the letters read from instruction i on
  for (size_t i = n; i-- > 0;) {
    CodeOp& op = c.ops[i];
    uint32_t after = 0;
    auto goes = [&](size_t to) {
      if (to <= i || to >= n) return false;
      after |= from[to];
      return true;
    };
    bool ahead = true;
    if (op.kind != OpKind::end && op.kind != OpKind::jump) ahead = goes(i + 1);
    if (op.kind == OpKind::jump || op.kind == OpKind::branch) ahead = ahead && goes(op.next);
    if (handsover(op)) ahead = ahead && goes(op.back);
    if (!ahead) {
      for (CodeOp& o : c.ops) {
        o.move = false;
        o.movefold = 0;
      }
      return;
    }
    if (handsover(op))
      for (const CodeWait& w : c.recipes[op.recipe])
        for (NodeRec* t : w.rest) after |= mentions(c, t);
    if (op.kind == OpKind::letter) op.move = !(after & (uint32_t{1} << c.order[op.slot]));
    if (op.kind == OpKind::call) {
      for (int f = op.fold; f-- > 0;) {
        if (op.foldnode[f]) continue;
        uint32_t bit = uint32_t{1} << c.order[op.foldslot[f]];
        if (!(after & bit)) op.movefold = static_cast<uint8_t>(op.movefold | 1u << f);
        after |= bit;
      }
    }
    from[i] = after | runreads(c, op);
  }
}
