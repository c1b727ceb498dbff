#include "editor/journal/reorder.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "core/reader.h"
#include "foundation/charcode.h"
#include "foundation/names.h"
#include "foundation/progtext.h"
#include "values/node.h"

namespace {

// A definition: where its comma stands and the normal form of its name.
struct VowsPiece {
  int64_t at;
  Text name;
};

// The name a piece defines, empty when it is no definition. A definition
// reads as ((\ N) body), N the name or, for a constant written with an
// empty call list, (name }).
Text piecename(Text piece) {
  // The reader takes folded text: a piece written on lines of its own
  // starts with a newline, which unfolded would read as an operator.
  Node term = readexpr(foldspace(std::move(piece)));
  if (!pairtest(term)) return Text();
  Node head = nodeleft(term);
  if (!pairtest(head) || atomchar(nodeleft(head)) != '\\') return Text();
  Node part = noderght(head);
  if (pairtest(part)) {
    Node last = noderght(part);
    if (!atomtest(last.rec) || atomchar(last) != '}') return Text();
    part = nodeleft(part);
    if (pairtest(part)) return Text();
  }
  Text name = atomtext(part);
  if (!namegood(name)) return Text();
  return namenorm(std::move(name));
}

}  // namespace

Text vowsorder(Text text) {
  CellList tops = findtops(text, ",");
  std::vector<int64_t> commas;
  for (Cell* c = tops.first; c; c = c->next) commas.push_back(static_cast<int64_t>(c->value));
  const int64_t size = textleng(text);
  std::vector<VowsPiece> defs;
  for (size_t k = 0; k < commas.size(); ++k) {
    int64_t from = commas[k] + 1, to = k + 1 < commas.size() ? commas[k + 1] : size;
    Text name = piecename(textpart(text, from, to - from));
    if (textleng(name) > 0) defs.push_back(VowsPiece{commas[k], std::move(name)});
  }
  if (defs.empty()) return text;
  // Each definition takes the text up to the next definition's comma.
  std::vector<int64_t> ends(defs.size());
  for (size_t k = 0; k < defs.size(); ++k) ends[k] = k + 1 < defs.size() ? defs[k + 1].at : size;
  std::vector<size_t> order(defs.size());
  for (size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::stable_sort(order.begin(), order.end(),
                   [&defs](size_t a, size_t b) { return nameordr(defs[a].name, defs[b].name); });
  // The pieces copied straight into the answer: the text is at hand whole,
  // so no copy of each piece is made on the way.
  Text out = textsize(size);
  unsigned char* to = textwrit(out);
  const unsigned char* from = textdata(text);
  std::memcpy(to, from, static_cast<size_t>(defs[0].at));
  to += defs[0].at;
  for (size_t k : order) {
    int64_t n = ends[k] - defs[k].at;
    std::memcpy(to, from + defs[k].at, static_cast<size_t>(n));
    to += n;
  }
  return out;
}
