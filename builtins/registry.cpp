// The registry of built-ins: every built-in name of the language with the
// number of arguments its function reads and the function itself. The
// loader gives each name a wrapper definition of that many parameters, the
// evaluator calls the function when an application of the name is saturated,
// and the loader refuses a program definition of a registered name.
#include "builtins/registry.h"

#include "builtins/arithmetic.h"
#include "builtins/callargs.h"
#include "builtins/loading.h"
#include "builtins/relations.h"

namespace {

// ==== THE BUILT-INS: one line each, in alphabetical order of their names ====
// Declare each function in the header of the file that defines it and
// include that header above.
const BuiltinLine builtinlines[] = {
    {"cent", 2, cent},
    {"cmpr", 2, cmpr},
    {"dash", 2, dash},
    {"diff", 2, diff},
    {"gteq", 2, gteq},
    {"less", 2, less},
    {"load", 1, load},
    {"mult", 2, mult},
    {"over", 2, over},
    {"plus", 2, plus},
    {"powa", 2, powa},
    {"rank", 1, rank},
    {"raws", 2, raws},
    {"road", 1, road},
    {"same", 2, same},
    {"tern", 1, tern},
    {"type", 1, type},
};
// ==== end of the built-ins ===================================================

}  // namespace

void builtinrows(BuiltinTable& map, std::span<const BuiltinLine> rows) {
  for (const BuiltinLine& line : rows) {
    MUST(line.fn != nullptr);
    MUST(!builtinfind(map, textcstr(line.name)));
    builtinput(map, textcstr(line.name)) = BuiltinEntry{line.arity, line.fn};
  }
}

void builtinfill(BuiltinTable& map) { builtinrows(map, builtinlines); }
