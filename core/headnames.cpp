#include "core/headnames.h"

#include "core/tables.h"
#include "core/terms.h"

namespace {

// Whether a definition is a built-in's wrapper: lambda forms around the
// atom "Z".
bool wrapper(const NodeRec* body) {
  while (formrec(body) == 'u') body = rghtrec(body);
  return atomtest(body) && atombyts(body)[0] == 'Z' && atombyts(body)[1] == 0;
}

}  // namespace

bool samename(const Text& key, const unsigned char* p) {
  int64_t n = textleng(key);
  const unsigned char* k = textdata(key);
  for (int64_t i = 0; i < n; ++i)
    if (p[i] != k[i]) return false;  // stops at p's final 0 at the latest: names hold no 0 byte
  return p[n] == 0;
}

// Out of line: the hit test inlined at its callers stays small.
__attribute__((noinline)) NameSlot* namefill(const NodeRec* h, NodeMapNode*& def, BuiltinNode*& builtin,
                                             bool& loads) {
  const unsigned char* p = atombyts(h);
  NameSlot& slot = nameslot(h, p);
  size_t n = std::strlen(reinterpret_cast<const char*>(p));
  def = mapfindbytes(deftable(), p, n);
  // Every registered name has its wrapper in DefTable (the loaders refuse
  // to define one otherwise), so the registry needs asking only for a
  // wrapper or a name not defined at all.
  builtin = !def || wrapper(def->elem.value.rec) ? mapfindbytes(builtintable(), p, n) : nullptr;
  loads = builtin && (samename(builtin->elem.key, reinterpret_cast<const unsigned char*>("load")) ||
                      samename(builtin->elem.key, reinterpret_cast<const unsigned char*>("road")));
  if (!def && !builtin) return nullptr;
  // A slot refilled for the same entry within its generation keeps what
  // it has prepared for it.
  if (slot.gen != namegen() || slot.def != def) {
    slot.planned = nullptr;
    slot.kept = nullptr;
  }
  slot.atom = h;
  slot.gen = namegen();
  for (size_t i = 0; i < namewords; ++i) slot.words[i] = nameword(p, i);
  slot.longname = n >= 8 * namewords;
  slot.def = def;
  slot.builtin = builtin;
  slot.loads = loads;
  return &slot;
}
