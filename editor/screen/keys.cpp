#include "editor/screen/keys.h"

#include <bit>

#include "foundation/charcode.h"
#include "foundation/screenbytes.h"

uint64_t keysmode = 3;

namespace {

constexpr unsigned char escp = 0x1b;

// The characters of the keys that have one: plain and shifted, by the key's
// code. Digits and letters are worked out in keysmake.
struct PunctKey {
  uint16_t vkey;
  char plain, shifted;
};
constexpr PunctKey punctkeys[] = {
    {0x6b, '=', '+'},  {0x6d, '-', '_'},  {0x6e, '.', '>'},  {0x6f, '/', '?'},  {0xba, ';', ':'},
    {0xbb, '=', '+'},  {0xbc, ',', '<'},  {0xbd, '-', '_'},  {0xbe, '.', '>'},  {0xbf, '/', '?'},
    {0xc0, '`', '~'},  {0xdb, '[', '{'},  {0xdc, '\\', '|'}, {0xdd, ']', '}'},  {0xde, '\'', '"'},
};
constexpr char digitshift[] = ")!@#$%^&*(";

bool keyswhole(const unsigned char* t, int64_t n);

// The end of the key that starts at i, or -1 when the bytes end before it
// does.
int64_t keysnext(const unsigned char* t, int64_t n, int64_t i) {
  unsigned char b = t[i];
  if (b < 0x80 && b != escp) return i + 1;
  if (b == escp) {
    if (i + 1 == n) return -1;
    unsigned char c = t[i + 1];
    if (c == '[') {
      int64_t j = i + 2;
      while (j < n && t[j] >= 0x30 && t[j] <= 0x3f) ++j;
      while (j < n && t[j] >= 0x20 && t[j] <= 0x2f) ++j;
      if (j == n) return -1;
      return t[j] < 0x80 ? j + 1 : j;  // a high byte ends the sequence outside it
    }
    if (c < 0x80) return i + 2;
    // ESC and a high byte: ESC with the shortest run of whole keys after it.
    for (int64_t e = i + 2; e <= n; ++e)
      if (keyswhole(t + i + 1, e - i - 1)) return e;
    return -1;
  }
  int k = std::countl_one(b);
  if (k == 1 || k >= 5) return i + 1;
  for (int m = 1; m < k; ++m) {
    if (i + m == n) return -1;
    if ((t[i + m] & 0xc0) != 0x80) return i + m;  // cut short by a byte that does not continue it
  }
  return i + k;
}

bool keyswhole(const unsigned char* t, int64_t n) {
  for (int64_t i = 0; i < n;) {
    i = keysnext(t, n, i);
    if (i < 0) return false;
  }
  return true;
}

}  // namespace

Text keysmake(const ConsKey& key) {
  bool shift = key.state & consshft;
  bool ctrl = key.state & (consctrl | consrctl);
  bool caps = key.state & conscaps;
  uint16_t v = key.vkey;
  switch (v) {
    case vkeyback: return textchar(0x7f);
    case vkeytabs: return textchar(0x09);
    case vkeyretn: return textchar(0x0a);
    case vkeyescp: return textchar(escp);
    case vkeyspac: return textchar(ctrl ? 0x00 : 0x20);
    case vkeyprio: return textchar(0x15);
    case vkeynext: return textchar(0x04);
    case vkeyends: return textchar(0x05);
    case vkeyhome: return textchar(0x01);
    case vkeyleft: return textcstr("\x1b[D");
    case vkeyupup: return textcstr("\x1b[A");
    case vkeyrigt: return textcstr("\x1b[C");
    case vkeydown: return textcstr("\x1b[B");
    case vkeyinsr: return textchar(0x18);
    case vkeydele: return textchar(0x1c);
    default: break;
  }
  if ((v >= '0' && v <= '9') || (v >= 0x60 && v <= 0x69)) {
    int digit = v & 0x0f;
    return textchar(shift ? digitshift[digit] : static_cast<unsigned char>('0' + digit));
  }
  if (v >= 'A' && v <= 'Z') {
    if (ctrl) return textchar(static_cast<unsigned char>(v - 0x40));
    return textchar(static_cast<unsigned char>(shift || caps ? v : v + 0x20));
  }
  for (const PunctKey& p : punctkeys) {
    if (p.vkey != v) continue;
    // Minus with Ctrl and Shift is the one punctuation key Ctrl changes.
    if (ctrl && shift && p.plain == '-') return textchar(0x1f);
    return textchar(shift ? p.shifted : p.plain);
  }
  return textempty();
}

bool keysdone(Text pending) { return keyswhole(textdata(pending), textleng(pending)); }

bool keytyped(const Text& key) {
  if (textleng(key) != 1) return false;
  unsigned char c = textpeek(key, 0);
  return c == '\n' || (c >= 0x20 && c <= 0x7e);
}

bool keyis(const Text& key, std::string_view bytes) {
  return textsame(key, textmake(bytes.data(), static_cast<int64_t>(bytes.size())));
}

unsigned char modebyte(unsigned char c) { return nopqchar(static_cast<signed char>(keysmode & 0xff), c); }

void modekeys(const Text& key) {
  escpcheck(key);
  unsigned char c = textpeek(key, 1);
  keysmode = c == 'r' ? 1 : c == 'g' ? 2 : 3;
}
