// The contract of compiled bodies (core/bodycode.h) between the code's
// maker (core/bodymake.cpp, with its last pass, core/lastreads.cpp) and its
// runner (core/bodyrun.cpp): the operations and what each of their fields
// holds, the waits a point of the code lies in, from which the runner
// builds the machine's frames when it gives up, the bounds the maker keeps
// so that the runner's fixed arrays suffice, and the code itself. Nothing
// else includes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/bodycode.h"
#include "core/registry.h"
#include "core/subst.h"
#include "core/terms.h"
#include "values/nodeinfo.h"

// What an instruction does. "Push" puts a value (done, owned) on the
// activation's stack; "hand over" makes the activation wait in a code frame
// while the machine brings a focus to its end, which it then pushes.
enum class OpKind : uint8_t {
  value,   // push the body's node a, done and without the letters
  letter,  // push the value of the letter in slot
  lambda,  // push the lambda form a with the letters substituted
  term,    // hand over the subterm a with the letters substituted
  call,    // call the built-in of entry, head atom a, on the argc values on top
  branch,  // take a relation's answer: "K" goes on, "H" goes to next;
           // anything else: hand over (answer a b), the letters substituted
  jump,    // go on at next
  check,   // a call through the letter in slot with argc arguments: go on
           // where the machine would evaluate them in order; else hand
           // over the call a, the letters substituted
  apply,   // hand over the value below the argc on top applied to them
  name,    // hand over the defined name a applied to the argc values on
           // top; where its definition is this body (slot 1), enter the
           // code again
  end,     // the value on top is the body's
  // The list cells ("J" x y, the empty list "K") taken apart as the
  // prelude's definitions of "L", "J", "V", "K", "H" and "I" would, where
  // the maker found them so:
  list,    // ("L" v t f), v the letter in slot (argc 0) or the first (1)
           // or second (2) part of the cell it holds: "K" goes on, a cell
           // goes to next; anything else: hand over a, the letters
           // substituted
  pick,    // (v c "K") or (v c "H"), v the letter in slot: a cell's first
           // (second) part is pushed and it goes to next; else it goes on
  lazy,    // ahead of a cell's making: where the machine would take the
           // cell "J" x as a function of the argument waiting (a tail, an
           // argument frame innermost), hand over a, the letters substituted
  cons,    // push the cell ("J" x y) of the two values on top
  frame,   // the body's value is the cell (a x) of the value on top, x, and
           // what follows: push the machine's frame of (a x) instead
};

// One instruction. The fields an operation does not name above are 0 or
// null; a and b borrow nodes of the body, which the code's body keeps.
struct CodeOp {
  OpKind kind;
  uint8_t argc = 0;     // call, check, apply, name: the arguments; list: the part
  uint8_t slot = 0;     // letter, check: the letter's value slot; name: 1 for this body
  uint8_t base = 0;     // a hand-over: the values on the stack while it waits
  uint16_t made = 0;    // the contractions it stands for
  uint16_t pass = 0;    // check: those of the call's head, when it goes on
  uint16_t next = 0;    // branch, jump: where it goes
  uint16_t back = 0;    // a hand-over: where the activation goes on
  uint16_t recipe = 0;  // a hand-over: the frames the machine would have
  bool tail = false;    // a hand-over whose value is the body's: nothing waits
  uint8_t plan = 0;     // term, lambda, check: 1 + the index of a's plan, or 0
  bool truth = false;   // call: a branch takes the answer
  bool second = false;  // pick: the cell's second part ("H"), not its first
  // letter: no later instruction reads the slot, so its value moves to the
  // stack and the slot holds nothing: a value the body hands on is then
  // held by its new holder alone, which a built-in that updates a sole
  // argument in place relies on.
  bool move = false;
  NodeRec* a = nullptr;
  NodeRec* b = nullptr;
  const BuiltinEntry* entry = nullptr;  // call: the built-in's registry entry
  // call: its last fold arguments, which need no evaluation, taken where
  // they lie instead of from the stack: a node of the body, or where that
  // is null the value of the letter in foldslot.
  uint8_t fold = 0;
  uint8_t foldslot[2] = {};
  NodeRec* foldnode[2] = {};
  // call: bit f set where fold argument f is its slot's last read (as move
  // is a letter's): the value moves into the application the built-in gets.
  uint8_t movefold = 0;
};

// What a point of the code lies in, outermost first: an application being
// evaluated argument by argument, headed by an atom of the body (a built-in
// or a defined name) or by a value on the stack (a call through a letter),
// or a relation whose answer chooses a branch. The machine's frames at that
// point, built when the activation gives up, are these.
enum class WaitKind : uint8_t { atom, call, branch };
struct CodeWait {
  WaitKind kind;
  uint8_t done = 0;            // arguments evaluated, on the stack
  NodeRec* head = nullptr;     // atom: the head atom
  std::vector<NodeRec*> rest;  // the arguments after the one in progress; branch: its two
};

// The bounds the maker keeps: a body past one has no code. The runner's
// activation holds its stack in an array of stackmost values.
inline constexpr int stackmost = 24;  // values on an activation's stack at once
inline constexpr int deepmost = 40;   // nesting of the body's applications
inline constexpr size_t opsmost = 2000;

// A body's code.
struct BodyCode {
  NodeRec* body = nullptr;  // borrowed: the code is valid while it lives
  uint32_t letters = 0;     // the letters substituted, bit i: "a" + i
  uint64_t gen = 0;         // the generation of the memory of names it was made in
  int64_t uses = 1;         // its owner's use and one per activation alive
  int envn = 0;             // the letters' value slots, one per letter
  uint8_t order[lettercount] = {};  // the letter of each value slot, "a" = 0
  std::vector<CodeOp> ops;  // run from 0 to the end instruction
  std::vector<std::vector<CodeWait>> recipes;  // a hand-over's recipe: its waits
  // The substitution plans of the subterms that term, lambda and check
  // instructions hand over, by the instruction's plan; a subterm too large
  // for one has none.
  std::vector<SubstPlan> plans;
  // The fixed point's own name inside its definition, where "Y" is defined
  // as the fixed point: a call through a letter of (Y g) for a g whose body
  // is this one enters the code again (selfcall).
  NodeRec* fixhead = nullptr;
  // The definition whose body this is, if any, with its parameters'
  // letters - "a", outermost first: a call of its own name (a name
  // instruction of slot 1) enters the code again.
  const NodeRec* defn = nullptr;
  int nparams = 0;
  uint8_t params[aritymost] = {};
};

// Gives up one use of the code: its owner's or an activation's. The last
// one deletes it.
void codelose(BodyCode* c);

// The lambda form (\ x) b: its binder's letter and body.
inline bool lambdaof(const NodeRec* v, unsigned char& x, const NodeRec*& b) {
  if (formrec(v) != 'u') return false;
  const NodeRec* binder = rghtrec(leftrec(v));
  if (!atomtest(binder) || atombyts(binder)[1] != 0) return false;
  x = atombyts(binder)[0];
  b = rghtrec(v);
  return true;
}

// Whether t is the atom of the name.
inline bool atomis(const NodeRec* t, const char* name) {
  if (!atomtest(t)) return false;
  const unsigned char* p = atombyts(t);
  size_t i = 0;
  for (; name[i]; ++i)
    if (p[i] != static_cast<unsigned char>(name[i])) return false;
  return p[i] == 0;
}
