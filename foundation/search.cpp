#include "foundation/search.h"

#include <cstring>

namespace {

// Control bytes stand for these characters in pairs (0 and 1 for "~", ...).
constexpr char ctrlform[] = "~!@#$%^&*<>-|+/=";
// Bytes 130..255 stand for these characters in pairs.
constexpr char highform[] = "_abcdefghijklmnopqrustvwzxy0123456789ABCDEFGHIJKLMNOPQRUSTVWZXY";

unsigned char matchform(unsigned char c) {
  if (c == '\n') return c;
  if (c < 32) return static_cast<unsigned char>(ctrlform[c / 2]);
  if (c < 127) return c;
  if (c == 127) return '{';
  if (c == 128) return '%';
  if (c == 129) return '}';
  return static_cast<unsigned char>(highform[(c - 130) / 2]);
}

// Capitals fold to lower case; every other byte goes through its match form.
unsigned char foldform(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : matchform(c);
}

// The kind bit of a folded form: lower, upper, digit, other.
unsigned kindbit(unsigned char r) {
  if (r == '_' || (r >= 'a' && r <= 'z')) return 1;
  if (r >= 'A' && r <= 'Z') return 2;
  if (r >= '0' && r <= '9') return 4;
  return 8;
}

bool inset(const char* set, unsigned char c) { return c && std::strchr(set, c); }

}  // namespace

bool charclass(unsigned char p, unsigned char c) {
  if (p == 127 || p <= 32 || p >= 128) return c == p;
  if (p >= 'a' && p <= 'z') {
    unsigned char m = matchform(c);
    return m == p || m == p - 32;
  }
  switch (p) {
    case 'G': return inset(";\\", c);
    case 'I': return inset("&|", c);
    case 'J': return inset("#<=>", c);
    case 'L': return inset("+-.;", c);
    case 'M': return inset("%'*/", c);
    case 'N': return inset("?^@", c);
    case 'O': return inset("!$~\"`", c);
    case 'P': return inset("()[]{}", c);
    case 'Q': return c == 0 || inset("!#$%^&*<>-|+/=\\.':;?,@`\"", c);
    case 'H': return inset("-.029:<acfhlnoqx", foldform(c));
    case 'K': return inset("+,136;>bdgikmrty", foldform(c));
    default: break;
  }
  // Fifteen capitals stand for the kind masks 1 to 15, in this order.
  static constexpr char masks[] = "RUSTVWZXYABCDEF";
  if (const char* at = std::strchr(masks, p)) {
    unsigned mask = static_cast<unsigned>(at - masks) + 1;
    return mask & kindbit(foldform(c));
  }
  return foldform(c) == p;
}
