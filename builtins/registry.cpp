// The registry of built-ins: every built-in name of the language with the
// number of arguments its function reads and the function itself. The
// loader gives each name a wrapper definition of that many parameters, the
// evaluator calls the function when an application of the name is saturated,
// and the loader refuses a program definition of a registered name.
#include "builtins/registry.h"

#include "builtins/arithmetic.h"
#include "builtins/callargs.h"
#include "builtins/indexed.h"
#include "builtins/loading.h"
#include "builtins/memory.h"
#include "builtins/numconv.h"
#include "builtins/relations.h"
#include "builtins/shapes.h"
#include "builtins/textconv.h"

namespace {

// ==== THE BUILT-INS: one line each, in alphabetical order of their names ====
// Declare each function, and each fast entry a line names, in the header of
// the file that defines it and include that header above.
const BuiltinLine builtinlines[] = {
    {"bond", 1, bond},
    {"buck", 1, buck},
    {"cape", 1, cape},
    {"cent", 2, cent},
    {"cmpr", 2, cmpr},
    {"copy", 2, copy},
    {"cork", 3, cork},
    {"cray", 0, cray},
    {"dash", 2, dash, dashfast},
    {"diff", 2, diff, difffast, difftruth},
    {"gteq", 2, gteq, gteqfast, gteqtruth},
    {"init", 1, init},
    {"leaf", 1, leaf},
    {"leak", 1, leak},
    {"left", 1, left},
    {"less", 2, less, lessfast, lesstruth},
    {"lisp", 1, lisp},
    {"lits", 1, lits},
    {"load", 1, load},
    {"look", 2, look},
    {"lots", 1, lots},
    {"mult", 2, mult, multfast},
    {"over", 2, over, overfast},
    {"plus", 2, plus, plusfast},
    {"post", 2, post},
    {"powa", 2, powa},
    {"rank", 1, rank},
    {"raws", 2, raws},
    {"real", 1, real},
    {"rght", 1, rght},
    {"road", 1, road},
    {"same", 2, same, samefast, sametruth},
    {"tern", 1, tern},
    {"trim", 3, trim},
    {"type", 1, type},
    {"wave", 1, wave},
    {"zits", 1, zits},
};
// ==== end of the built-ins ===================================================

}  // namespace

void builtinrows(BuiltinTable& map, std::span<const BuiltinLine> rows) {
  for (const BuiltinLine& line : rows) {
    MUST(line.fn != nullptr);
    MUST(!builtinfind(map, textcstr(line.name)));
    builtinput(map, textcstr(line.name)) = BuiltinEntry{line.arity, line.fn, line.fast, line.truth};
  }
}

void builtinfill(BuiltinTable& map) { builtinrows(map, builtinlines); }
