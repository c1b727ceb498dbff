/*
 * Turns values into what C calls take: an integer becomes an address, a text its written-out atom,
 * a byte string its payload, with hold keeping the bytes alive.
 */
#include "ffi/crossing.h"

#include <utility>

#include "values/integers.h"
#include "values/kinds.h"
#include "values/reals.h"
#include "values/texts.h"

CPtr valucptr(Node v) {
  char kind = valukind(v);
  if (kind == 'i') {
    int64_t address = numblong(std::move(v));
    return {reinterpret_cast<unsigned char*>(address), nodenone()};
  }
  if (kind == 'u') {
    brakwant(v);
    Node flat = brakflat(std::move(v));
    return {atombyts(flat.rec), std::move(flat)};
  }
  MUST(kind == 'a');
  return {atombyts(v.rec) + blobspan(v.rec).open + 1, std::move(v)};
}

bool CLong::test(const Node& v) { return hinttest(v); }

int64_t CLong::take(const Node& v) { return numbpeek(v); }

uint64_t CUlong::take(const Node& v) { return numbuint(v); }

bool CReal::test(const Node& v) { return realis(v); }

double CReal::take(const Node& v) { return realdubl(v); }

bool CText::test(const Node& v) {
  char kind = valukind(v);
  return kind == 'a' || kind == 'i' || kind == 'u';
}

// The reach counts the held bytes plus the 0 byte after them; an address gets -1 and vouches for
// nothing.
CReach CBytes::take(const Node& v) {
  char kind = valukind(v);
  CPtr p = valucptr(v);
  if (kind == 'i') return {std::move(p), -1};
  // The written-out atom of a text, the byte string itself.
  int64_t held = kind == 'u' ? atomsizerec(p.hold.rec) : blobspan(p.hold.rec).size;
  return {std::move(p), held + 1};
}

bool CZits::test(const Node& v) { return datatest(v); }
