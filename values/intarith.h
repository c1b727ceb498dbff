// Exact integer arithmetic: the drivers behind the operators "+", "-", "*",
// "/", "%", "^" and "~" on two integers (decimal atoms or numeral lists).
// Results are new decimal atoms. Division rounds toward minus infinity, the
// remainder is never negative, a zero divisor answers the atom "Z", a
// negative exponent gives "0" and a zero exponent "1". A numeral list that
// is not a numeral throughout makes the answer "Z", and so does, for the six
// operators, a decimal atom with a byte that is not a digit: they test the
// bytes as they read them, so their callers need no pass of their own.
//
// Every operand is taken over.
#pragma once

#include "values/node.h"

Node plushint(Node x, Node y);
Node dashhint(Node x, Node y);
Node multhint(Node x, Node y);
Node overhint(Node x, Node y);
Node centhint(Node x, Node y);
Node powahint(Node x, Node y);
Node hintnega(Node x);
// The quotient of two natural numbers, rounded down when down is true and
// up when it is false; the atom "K" when b is zero.
Node overstep(bool down, Node a, Node b);
// Reads a decimal atom in integer form of at most 18 bytes, all digits, into
// v; false for any other node, which takes the general way. Sums and
// differences of two such numbers fit a machine word. Inline: the
// arithmetic and relations on small integers read two at every call.
inline bool hintword(const NodeRec* r, int64_t& v) {
  if (!atomtest(r)) return false;
  const unsigned char* p = atombyts(r);
  if (p[0] < '0' || p[0] > '9') return false;
  // A number atom's length field holds its size, unless it is too long for
  // the field.
  int64_t n = nodeleng(r) ? nodeleng(r) : atomsizerec(r);
  if (n == 1 && p[0] != '0') {
    v = p[0] - '0';  // the commonest: one digit, no sign
    return true;
  }
  if (n < 1 || n > 18) return false;
  if (p[0] == '0' && p[1] == '0') return false;
  int64_t i = 0;
  if (p[0] == '0') {
    if (n == 1) {
      v = 0;
      return true;
    }
    i = 1;
  }
  int64_t m = 0;
  for (; i < n; ++i) {
    if (p[i] < '0' || p[i] > '9') return false;
    m = m * 10 + (p[i] - '0');
  }
  v = p[0] == '0' ? -m : m;
  return true;
}
