#include "builtins/arithmetic.h"

#include <cmath>
#include <cstdint>
#include <string_view>
#include <utility>

#include "builtins/callargs.h"
#include "builtins/joins.h"
#include "foundation/halting.h"
#include "values/bits.h"
#include "values/declimbs.h"
#include "values/encoders.h"
#include "values/fracs.h"
#include "values/intarith.h"
#include "values/integers.h"
#include "values/kinds.h"
#include "values/nodeinfo.h"
#include "values/numbs.h"
#include "values/numerals.h"
#include "values/reals.h"
#include "values/recstore.h"
#include "values/texts.h"

namespace {

Node wrong() { return atomcstr("Z"); }

bool number(char k) { return k == 'i' || k == 'o'; }

// Whether v is an integer small enough for a machine word, w, with its node
// information computed as valukind computes it.
bool smallhint(const Node& v, int64_t& w) {
  if (!hintword(v.rec, w)) return false;
  inforec(v.rec);
  return true;
}

// Whether an operand may be computed with: any kind but a broken number.
bool sound(const Node& v, char k) { return !number(k) || numbwell(v); }

// The double an operand of kind k stands for, in the promotion to reals;
// false for a kind that has none (a vector).
bool realof(const Node& v, char k, double& d) {
  switch (k) {
    case 'e':
      d = realdubl(v);
      return true;
    case 'i':
      d = realdubl(numbfloat(v));
      return true;
    case 'o':
      d = realdubl(numbreal(v));
      return true;
    default:
      return false;
  }
}

enum class Oper { plus, dash, mult, over, cent, powa };

double realcalc(Oper op, double a, double b) {
  switch (op) {
    case Oper::plus:
      return a + b;
    case Oper::dash:
      return a - b;
    case Oper::mult:
      return a * b;
    case Oper::over:
      return a / b;
    case Oper::cent:
      return std::fmod(a, b);
    case Oper::powa:
      return std::pow(a, b);
  }
  return 0;
}

// Both operands to reals, then the operator on doubles.
Node realsdo(Oper op, const Node& x, char kx, const Node& y, char ky) {
  if (!sound(x, kx) || !sound(y, ky)) return wrong();
  double a, b;
  if (!realof(x, kx, a) || !realof(y, ky, b)) return wrong();
  return realatom(realcalc(op, a, b));
}

// The Frac of a number operand, an integer promoted.
Frac fracof(const Node& v, char k) { return numbfrac(k == 'i' ? hintnumb(v) : v); }
Node fracval(const Node& v, char k) { return k == 'i' ? hintnumb(v) : v; }

// The number of decimal digits of |x|^y is y log10|x|, and more than the
// join limit of them is refused before anything is computed, and so is a
// power past what the record store may take (recwant: the memory fault). x
// and y are well-formed integers, y positive.
bool powatoolarge(const Node& x, const Node& y) {
  Text t = numbdeci(x);
  const unsigned char* p = textdata(t);
  int64_t n = textleng(t), i = p[0] == '0' && n > 1 ? 1 : 0;
  int64_t digits = n - i;
  if (digits == 1 && p[i] <= '1') return false;  // 0, 1 and -1 stay cheap
  double lead = 0;
  int64_t used = 0;
  for (; used < 17 && i + used < n; ++used) lead = lead * 10 + (p[i + used] - '0');
  double logx = std::log10(lead) + static_cast<double>(digits - used);
  double e = realdubl(numbfloat(y));
  if (e * logx > static_cast<double>(sizecap)) return true;
  recwant(static_cast<uint64_t>(e * logx) + 2, true);
  return false;
}

Node hintpowa(const Node& x, const Node& y) {
  if (signtest(y) && !numbzero(y) && powatoolarge(x, y)) return wrong();
  return powahint(x, y);
}

// The numbers rule shared by the operators on two numbers of one kind. The
// integer drivers test a decimal atom's bytes as they read them, so two
// such atoms skip the separate test, except under a power, whose size check
// reads them first.
Node samenumbers(Oper op, const Node& x, const Node& y, char k) {
  bool tested = k == 'i' && op != Oper::powa && atomtest(x.rec) && atomtest(y.rec);
  if (!tested && (!sound(x, k) || !sound(y, k))) return wrong();
  if (k == 'e') return realsdo(op, x, k, y, k);
  if (k == 'i') {
    switch (op) {
      case Oper::plus:
        return plushint(x, y);
      case Oper::dash:
        return dashhint(x, y);
      case Oper::mult:
        return multhint(x, y);
      case Oper::over:
        return overhint(x, y);
      case Oper::cent:
        return centhint(x, y);
      case Oper::powa:
        return hintpowa(x, y);
    }
  }
  switch (op) {
    case Oper::plus: {
      Node sum = nodenone();
      if (fracmeld(x, y, sum)) return sum;
      return fracnode(jjaa(numbfrac(x), numbfrac(y)));
    }
    case Oper::dash:
      return numbdash(x, y);
    case Oper::mult:
      return numbmult(x, y);
    case Oper::cent:
      return numbcent(x, y);
    default:
      return wrong();  // no quotient or power of two fractions
  }
}

// An integer with a fraction: the integer becomes a fraction.
Node mixednumbers(Oper op, const Node& x, char kx, const Node& y, char ky) {
  if (!sound(x, kx) || !sound(y, ky)) return wrong();
  switch (op) {
    case Oper::plus:
      return fracnode(jjaa(fracof(x, kx), fracof(y, ky)));
    case Oper::dash:
      return numbdash(fracval(x, kx), fracval(y, ky));
    case Oper::mult:
      return numbmult(fracval(x, kx), fracval(y, ky));
    case Oper::cent:
      return numbcent(fracval(x, kx), fracval(y, ky));
    default:
      return wrong();
  }
}

// A join operand must be a number that can be written out.
Node joined(Node (*join)(const Node&, const Node&), const Node& x, char kx, const Node& y, char ky) {
  if (!sound(x, kx) || !sound(y, ky)) return wrong();
  return join(x, y);
}

// A count operand must be a well-formed integer.
Node counted(Node (*rule)(const Node&, const Node&), const Node& x, const Node& n) {
  if (!numbwell(n)) return wrong();
  return rule(x, n);
}

Node& operate(Node& out, Node& app, Node (*oper)(const Node&, const Node&)) {
  CallArgs<2> args(app);
  return callgive(out, oper(args[0], args[1]));
}

// The exponent of the lowest digit of a non-zero magnitude f: the digit of
// 2^e stands at position 2e + 1 for e >= 0 and at -2e for e < 0.
int64_t fraclowest(const Frac& f) {
  int64_t top = bitslen(f), evenmost = 0, oddleast = -1;
  for (int64_t i = 1; i < top; ++i) {
    haltstep(i);
    if (!bitsget(i, f)) continue;
    if (i % 2 == 0) {
      evenmost = i;
    } else if (oddleast < 0) {
      oddleast = i;
    }
  }
  if (evenmost > 0) return -evenmost / 2;
  return (oddleast - 1) / 2;
}

}  // namespace

Node fracpowa(const Node& x, const Node& y) {
  if (!numbwell(x) || !numbwell(y)) return wrong();
  if (atomtest(x.rec) && atomsizerec(x.rec) == 3 && std::string_view(reinterpret_cast<const char*>(atombyts(x.rec)), 3) == "004") {
    if (numbbitlen(y) > 60) return wrong();
    int64_t n = numblong(y);
    int64_t place = n >= 0 ? 2 * n + 1 : -2 * n;
    double digits = static_cast<double>(place) / decibits;
    if (digits > static_cast<double>(sizecap)) return wrong();
    recwant(static_cast<uint64_t>(digits) + 3, true);
    Frac f = textchar(1);
    bitsset(place, 1, f);
    return fracnode(f);
  }
  if (!signtest(y)) return wrong();
  Frac one = textchar(3);
  if (numbzero(y)) return fracnode(one);
  Frac fx = numbfrac(x);
  if (fraczero(fx)) return fracnode(fx);
  Frac magn = fracsign(true, fx);
  int64_t high = rakerank(magn), low = fraclowest(magn);
  if (high == 0 && low == 0) {
    // The base is 1 or -1: the sign alone depends on the exponent.
    return fracnode(bitsget(0, fx) || !hintodd(y) ? one : fracnega(one));
  }
  int64_t reach = high > -low ? high : -low;
  double e = realdubl(numbfloat(y));
  double digits = 2.0 * e * static_cast<double>(reach) / decibits;
  if (digits > static_cast<double>(sizecap)) return wrong();
  recwant(static_cast<uint64_t>(digits) + 3, true);
  uint64_t n = numbuint(y);  // below 2^33 after the size test
  int top = 63;
  while (!((n >> top) & 1)) --top;
  Frac r = fx;
  for (int i = top - 1; i >= 0; --i) {
    haltpoll();
    r = fracmultop(r, r);
    if ((n >> i) & 1) r = fracmultop(r, fx);
  }
  return fracnode(r);
}

namespace {

// "+"; call: the call's arguments when x and y are they, so that a text
// nothing else sees may take the other part in place.
Node plusvalues(const Node& x, const Node& y, const CallArgs<2>* call) {
  int64_t a, b;
  if (smallhint(x, a) && smallhint(y, b)) return longnumb(a + b);  // at most 19 digits: no overflow
  if (brakatom(x.rec) && brakatom(y.rec)) return zitsplus(x, y, call && call->sole(0));  // two texts' atoms
  char kx = valukind(x), ky = valukind(y);
  if (kx == 'w' || ky == 'w') return wrong();
  if (kx == 'k') return ky == 'k' ? vectplus(x, y) : wrong();
  if (ky == 'k') return wrong();
  if (kx == ky) {
    if (kx == 'a') return postplus(x, y);
    if (kx == 'u') return zitsplus(x, y, call && call->sole(0));
    return samenumbers(Oper::plus, x, y, kx);
  }
  if (kx == 'a' || ky == 'a') return joined(postplus, x, kx, y, ky);
  if (kx == 'u' || ky == 'u') {
    if (!sound(x, kx) || !sound(y, ky)) return wrong();
    return zitsplus(x, y, kx == 'u' && call && call->sole(0));
  }
  if (kx == 'e' || ky == 'e') return realsdo(Oper::plus, x, kx, y, ky);
  return mixednumbers(Oper::plus, x, kx, y, ky);
}

}  // namespace

Node valuplus(const Node& x, const Node& y) { return plusvalues(x, y, nullptr); }

Node valudash(const Node& x, const Node& y) {
  int64_t a, b;
  if (smallhint(x, a) && smallhint(y, b)) return longnumb(a - b);
  char kx = valukind(x), ky = valukind(y);
  if (kx == 'w' || ky == 'w') return wrong();
  if (kx == 'a' && ky == 'i') return counted(postdash, x, y);
  if (kx == 'k' && ky == 'i') return counted(vectdash, x, y);
  if (kx == 'u' && ky == 'i') return counted(zitsdash, x, y);
  if (kx == ky) {
    if (kx == 'u') return zitslazy(x, y);
    if (kx == 'a' || kx == 'k') return wrong();
    return samenumbers(Oper::dash, x, y, kx);
  }
  if (kx == 'a' || ky == 'a' || kx == 'u' || ky == 'u') return wrong();
  if (kx == 'e' || ky == 'e') return realsdo(Oper::dash, x, kx, y, ky);
  if (kx == 'k' || ky == 'k') return wrong();
  return mixednumbers(Oper::dash, x, kx, y, ky);
}

Node valumult(const Node& x, const Node& y) {
  char kx = valukind(x), ky = valukind(y);
  if (kx == 'w' || ky == 'w') return wrong();
  bool holdx = kx == 'a' || kx == 'k' || kx == 'u';
  bool holdy = ky == 'a' || ky == 'k' || ky == 'u';
  if (kx == 'i' && holdy) return valumult(y, x);
  if (holdx && ky == 'i') {
    if (kx == 'a') return counted(postmult, x, y);
    if (kx == 'u') return counted(zitsmult, x, y);
    return counted(vectmult, x, y);
  }
  if (kx == ky) return holdx ? wrong() : samenumbers(Oper::mult, x, y, kx);
  if (kx == 'a' || ky == 'a' || kx == 'u' || ky == 'u') return wrong();
  if (kx == 'e' || ky == 'e') return realsdo(Oper::mult, x, kx, y, ky);
  if (kx == 'k' || ky == 'k') return wrong();
  return mixednumbers(Oper::mult, x, kx, y, ky);
}

Node valuover(const Node& x, const Node& y) {
  char kx = valukind(x), ky = valukind(y);
  if (kx == 'w' || ky == 'w') return wrong();
  if (kx == 'k') return vectover(x, y);
  if (kx == ky) return kx == 'a' || kx == 'u' ? wrong() : samenumbers(Oper::over, x, y, kx);
  if (kx == 'a' || ky == 'a' || kx == 'u' || ky == 'u') return wrong();
  return realsdo(Oper::over, x, kx, y, ky);
}

Node valucent(const Node& x, const Node& y) {
  char kx = valukind(x), ky = valukind(y);
  if (kx == 'w' || ky == 'w') return wrong();
  if (ky == 'k') return vectcent(x, y);
  if (kx == ky) return kx == 'a' || kx == 'u' ? wrong() : samenumbers(Oper::cent, x, y, kx);
  if (kx == 'a' || ky == 'a' || kx == 'u' || ky == 'u') return wrong();
  if (kx == 'e' || ky == 'e') return realsdo(Oper::cent, x, kx, y, ky);
  if (kx == 'k' || ky == 'k') return wrong();
  return mixednumbers(Oper::cent, x, kx, y, ky);
}

Node valupowa(const Node& x, const Node& y) {
  char kx = valukind(x), ky = valukind(y);
  if (kx == 'w' || ky == 'w') return wrong();
  if (kx == 'k') return vectover(x, y);
  if (kx == 'o' && ky == 'i') return fracpowa(x, y);
  if (kx == ky) return kx == 'a' || kx == 'u' ? wrong() : samenumbers(Oper::powa, x, y, kx);
  if (kx == 'a' || ky == 'a' || kx == 'u' || ky == 'u') return wrong();
  return realsdo(Oper::powa, x, kx, y, ky);
}

Node& cent(Node& out, Node& app) { return operate(out, app, valucent); }
Node& dash(Node& out, Node& app) { return operate(out, app, valudash); }
Node& mult(Node& out, Node& app) { return operate(out, app, valumult); }
Node& over(Node& out, Node& app) { return operate(out, app, valuover); }
Node& plus(Node& out, Node& app) {
  CallArgs<2> args(app);
  return callgive(out, plusvalues(args[0], args[1], &args));
}
Node& powa(Node& out, Node& app) { return operate(out, app, valupowa); }

// The sum and difference of two words of at most 18 digits have at most 19:
// no overflow.
NodeRec* dashfast(NodeRec* const* args) {
  int64_t a, b;
  return fastwords(args, a, b) ? fastgive(longnumb(a - b)) : nullptr;
}

NodeRec* multfast(NodeRec* const* args) {
  int64_t a, b, c;
  return fastwords(args, a, b) && !__builtin_mul_overflow(a, b, &c) ? fastgive(longnumb(c)) : nullptr;
}

// The quotient rounded down, as the rule's for two integers; a divisor of 0
// is left to the rule, which answers "Z".
NodeRec* overfast(NodeRec* const* args) {
  int64_t a, b;
  if (!fastwords(args, a, b) || b == 0) return nullptr;
  int64_t q = a / b;  // at most 18 digits each: no overflow
  if (a % b != 0 && (a < 0) != (b < 0)) --q;
  return fastgive(longnumb(q));
}

NodeRec* plusfast(NodeRec* const* args) {
  int64_t a, b;
  return fastwords(args, a, b) ? fastgive(longnumb(a + b)) : nullptr;
}
