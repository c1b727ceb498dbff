#include "builtins/memory.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <unordered_set>
#include <vector>

#include "builtins/callargs.h"
#include "foundation/workstack.h"
#include "values/blobs.h"
#include "values/encoders.h"
#include "values/kinds.h"
#include "values/numerals.h"
#include "values/recstore.h"
#include "values/vectors.h"

namespace {

// Every node leak gave, each holding the reference leak kept. The record
// is never destroyed: the nodes stay alive until the process ends, and
// reachable for a leak checker. Such a checker sees a pointer only where it
// is aligned, which a vector's slots are not (they follow its kind byte),
// so the values held in the vectors of a leaked value are listed once more.
struct Leaks {
  std::unordered_set<const NodeRec*> given;
  std::vector<const NodeRec*> inslots;
};

Leaks& leaks() {
  static auto* kept = new Leaks();
  return *kept;
}

// Lists the slot values of every vector inside the value r.
void slotsnote(const NodeRec* r, Leaks& k) {
  std::unordered_set<const NodeRec*> seen;
  WorkStack<const NodeRec*> todo;
  todo.push(r);
  while (!todo.empty()) {
    const NodeRec* x = todo.pop();
    if (!seen.insert(x).second) continue;
    if (!atomtest(x)) {
      todo.push(leftrec(x));
      todo.push(rghtrec(x));
    } else if (atombyts(x)[0] == 10) {
      for (int64_t i = 0, n = craysize(x); i < n; ++i) {
        if (const NodeRec* s = crayraw(x, i)) {
          k.inslots.push_back(s);
          todo.push(s);
        }
      }
    }
  }
}

const NodeRec* addressrec(int64_t address) { return reinterpret_cast<const NodeRec*>(static_cast<uintptr_t>(address)); }

void* addressmem(int64_t address) { return reinterpret_cast<void*>(static_cast<uintptr_t>(address)); }

// The bytes copy writes for x, by its kind; false for a kind without any
// and for a number that is not well formed or a text too long to write out.
bool valubytes(const Node& x, CallBytes& b) {
  switch (char kind = valukind(x)) {
    case 'a':
    case 'u':
      return callbytes(x, kind, b);
    case 'e':
      b.p = atombyts(x.rec) + 1;
      b.n = 8;
      return true;
    case 'k':
      // The slots as they are held: node addresses, 0 for an empty slot.
      b.p = atombyts(x.rec) + 1;
      b.n = 8 * craysize(x.rec);
      return true;
    case 'i':
    case 'o':
      if (!numbwell(x)) return false;
      b.held = numbdeci(x);
      b.p = textdata(b.held);
      b.n = textleng(b.held);
      return true;
    default:
      return false;
  }
}

}  // namespace

bool leakgave(const NodeRec* r) { return leaks().given.count(r) != 0; }

Node& leak(Node& out, Node& app) {
  CallArgs<1> args(app);
  if (!callroom(args[0].rec)) return callatom(out, "Z");
  Node kept = args.take(0);
  const NodeRec* r = nodegive(kept);
  if (leaks().given.insert(r).second) slotsnote(r, leaks());
  return callgive(out, longnumb(static_cast<int64_t>(reinterpret_cast<uintptr_t>(r))));
}

Node& bond(Node& out, Node& app) {
  CallArgs<1> args(app);
  int64_t address;
  if (!callword(args[0], address)) return callatom(out, "Z");
  const NodeRec* r = addressrec(address);
  if (!leakgave(r)) return callatom(out, "Z");
  return callgive(out, callkeep(r));
}

Node& copy(Node& out, Node& app) {
  CallArgs<2> args(app);
  int64_t address;
  if (!callword(args[1], address) || address == 0) return callatom(out, "Z");
  CallBytes b;
  if (!valubytes(args[0], b)) return callatom(out, "Z");
  // The address may lie inside the value itself.
  if (b.n > 0) std::memmove(addressmem(address), b.p, static_cast<size_t>(b.n));
  return callatom(out, "I");
}

Node& post(Node& out, Node& app) {
  CallArgs<2> args(app);
  int64_t address;
  if (!callword(args[0], address) || !callhint(args[1])) return callatom(out, "Z");
  CallCount n = callcount(args[1]);
  if (address == 0 || n.nega || !n.fits || n.value > sizecap) return callatom(out, "Z");
  try {
    // Asked for before the bytes are read out.
    recwant(static_cast<uint64_t>(n.value), true);
    return callgive(out, blobmake(textmake(addressmem(address), n.value)));
  } catch (const std::bad_alloc&) {
    return callatom(out, "Z");
  }
}
