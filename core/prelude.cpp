#include "core/prelude.h"

#include <utility>

#include "core/reader.h"
#include "core/tables.h"
#include "foundation/celllist.h"
#include "foundation/names.h"
#include "foundation/progtext.h"

namespace {

// Each piece is a name, a backslash, the parameters each followed by a
// backslash, then the body. Note the three blanks inside the body of "!".
constexpr char prelbytes[] =
    R"prel(,A\a\aS BKK,B\a\b\c\a b(c),C\a\b\c\a c b,D\a\b\c\d\a b c(d),E\a\b\c\d\e\a b c(d)e,F\a\b\Vb a,)prel"
    R"prel(G\a\VZ(BW BC DDV V(XJ)),H\a\I,I\a\a,J\a\b\c\Va b,K\a\b\a,L\a\aK K(KH),M\a\a a,N\a\K,)prel"
    R"prel(O\a\b\b a(b),P\a\a XS I,Q\a\aZK,R\a\aZH,U\a\b\c\d\e\e(Va b,Vc d),S\a\b\c\a c b(c),)prel"
    R"prel(T\a\b\b a,V\a\b\c\c a b,W\a\b\a b b,Z\a\Z,X\a\b\c\d\Vb a(d)c,Y\a\b\a Ya b,)prel"
    R"prel([\]\a\b\c\Z,[{]\a\b\c\Z,[`]\a\Z,[!]\p\   p H K,[&]\q\r\q r H,[|]\q\r\q K r,)prel"
    R"prel([+]\plus,[-]\dash,[*]\mult,[/]\over,[%]\cent,[^]\powa,[<]\less,[>]\gteq,[=]\same,[#]\diff,)prel"
    R"prel([$]\buck,[~]\wave,[.]\T,[@]\T,[:]\I,[?]\I,[;]\I,[']\I,["]\I,[,]\I)prel";

}  // namespace

Text preltext() { return textmake(prelbytes, sizeof prelbytes - 1); }

BuiltinTable& combload() {
  defsreset();
  NodeMap& defs = deftable();
  nomemo();
  BuiltinTable& registry = builtintable();
  NodeMap& copy = prelcopy();

  Text text = foldspace(preltext());
  CellList tops = findtops(text, ",");
  // The empty text before the first comma is never read.
  while (!cellnone(tops)) {
    // Each piece reads as ((\ name) body).
    Node term = readexpr(splitrest(tops, text));
    Node binder = noderght(nodeleft(term));
    mapnodeput(defs, namenorm(atomtext(binder))) = noderght(term);
  }

  copy = mapnodecopy(defs.root);
  return registry;
}
