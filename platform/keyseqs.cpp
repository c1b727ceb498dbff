#include "platform/keyseqs.h"

#include <cstring>

namespace {

constexpr unsigned char escp = 0x1b;

ConsKey press(uint16_t vkey, uint32_t state) { return ConsKey{true, 1, vkey, state}; }

// The punctuation keys of a US keyboard: plain and shifted character and
// the key's code.
constexpr char punplain[] = "`-=[]\\;',./";
constexpr char punshift[] = "~_+{}|:\"<>?";
constexpr uint16_t puncodes[] = {0xc0, 0xbd, 0xbb, 0xdb, 0xdd, 0xdc, 0xba, 0xde, 0xbc, 0xbe, 0xbf};
constexpr char digshift[] = ")!@#$%^&*(";

// The key that types the printable byte c (20 to 7E).
ConsKey typekey(unsigned char c) {
  if (c == ' ') return press(vkeyspac, 0);
  if (c >= '0' && c <= '9') return press(c, 0);
  if (c >= 'a' && c <= 'z') return press(static_cast<uint16_t>(c - 0x20), 0);
  if (c >= 'A' && c <= 'Z') return press(c, consshft);
  for (int i = 0; i < 10; ++i)
    if (digshift[i] == c) return press(static_cast<uint16_t>('0' + i), consshft);
  for (int i = 0; punplain[i]; ++i) {
    if (punplain[i] == c) return press(puncodes[i], 0);
    if (punshift[i] == c) return press(puncodes[i], consshft);
  }
  return press(0, 0);  // not reached: every byte 20 to 7E is above
}

// The key that sends the byte b (below 80) on its own.
ConsKey bytekey(const KeySeqs& seqs, unsigned char b) {
  switch (b) {
    case 0x00: return press(vkeyspac, consctrl);
    case 0x08: return seqs.erase == 0x08 ? press(vkeyback, 0) : press('H', consctrl);
    case 0x0d: return press(vkeyretn, 0);
    case escp: return press(vkeyescp, 0);
    case 0x1c: return press(0xdc, consctrl);             // Ctrl+backslash
    case 0x1d: return press(0xdd, consctrl);             // Ctrl+]
    case 0x1e: return press('6', consctrl | consshft);   // Ctrl+^
    case 0x1f: return press(0xbd, consctrl | consshft);  // Ctrl+_
    case 0x7f: return press(vkeyback, 0);
    default: break;
  }
  if (b < 0x1b) return press(static_cast<uint16_t>(0x40 + b), consctrl);
  return typekey(b);
}

// The control-key state of an xterm modifier parameter (1 + the sum of
// Shift 1, Alt 2, Ctrl 4, Meta 8).
uint32_t modstate(int64_t mods) {
  if (mods < 2) return 0;
  uint32_t state = 0;
  if ((mods - 1) & 1) state |= consshft;
  if ((mods - 1) & 4) state |= consctrl;
  return state;
}

// Reads the parameters of a control sequence as at most two numbers
// separated by ";" into first and mods (an empty number is absent, -1);
// false when they are anything else.
bool readparams(const unsigned char* p, int32_t n, int64_t& first, int64_t& mods) {
  int64_t nums[2] = {-1, -1};
  int32_t which = 0;
  for (int32_t i = 0; i < n; ++i) {
    unsigned char c = p[i];
    if (c == ';') {
      if (++which > 1) return false;
    } else if (c >= '0' && c <= '9') {
      if (nums[which] < 0) nums[which] = 0;
      if (nums[which] < 1000000) nums[which] = nums[which] * 10 + (c - '0');
    } else {
      return false;
    }
  }
  first = nums[0];
  mods = nums[1];
  return true;
}

// The key a complete control sequence ESC [ params intermediates final
// stands for; false for none.
bool csikey(const unsigned char* params, int32_t nparams, bool intermediates, unsigned char final, ConsKey& key) {
  if (intermediates) return false;
  int64_t first = -1, mods = -1;
  bool plain = readparams(params, nparams, first, mods);
  switch (final) {
    case 'A': key = press(vkeyupup, plain ? modstate(mods) : 0); return true;
    case 'B': key = press(vkeydown, plain ? modstate(mods) : 0); return true;
    case 'C': key = press(vkeyrigt, plain ? modstate(mods) : 0); return true;
    case 'D': key = press(vkeyleft, plain ? modstate(mods) : 0); return true;
    case 'H':
    case 'F':
      // Plain, or "1;" and the modifiers.
      if (!plain || (first != -1 && first != 1) || (first == -1 && mods != -1)) return false;
      key = press(final == 'H' ? vkeyhome : vkeyends, modstate(mods));
      return true;
    case 'Z':
      if (nparams) return false;
      key = press(vkeytabs, consshft);
      return true;
    case '~': {
      static constexpr uint16_t tilde[] = {0, vkeyhome, vkeyinsr, vkeydele, vkeyends, vkeyprio, vkeynext, vkeyhome, vkeyends};
      if (!plain || first < 1 || first > 8) return false;
      key = press(tilde[first], modstate(mods));
      return true;
    }
    default: return false;
  }
}

// The key ESC O final stands for; false for none (F1 to F4 among them).
bool ss3key(unsigned char final, ConsKey& key) {
  switch (final) {
    case 'A': key = press(vkeyupup, 0); return true;
    case 'B': key = press(vkeydown, 0); return true;
    case 'C': key = press(vkeyrigt, 0); return true;
    case 'D': key = press(vkeyleft, 0); return true;
    case 'H': key = press(vkeyhome, 0); return true;
    case 'F': key = press(vkeyends, 0); return true;
    case 'M': key = press(vkeyretn, 0); return true;
    default: return false;
  }
}

}  // namespace

KeySeqs seqsmake(unsigned char erase) {
  KeySeqs seqs;
  std::memset(seqs.held, 0, sizeof seqs.held);
  seqs.heldsize = 0;
  seqs.erase = erase;
  return seqs;
}

int32_t seqslate(KeySeqs& seqs, ConsKey* out) {
  int32_t n = seqs.heldsize;
  for (int32_t i = 0; i < n; ++i) out[i] = bytekey(seqs, seqs.held[i]);
  seqs.heldsize = 0;
  return n;
}

int32_t seqsfeed(KeySeqs& seqs, unsigned char b, ConsKey* out) {
  int32_t made = 0;
  // A byte that cannot continue the open sequence closes it as its literal
  // bytes and is then read afresh, which is why this is a loop.
  for (;;) {
    int32_t n = seqs.heldsize;
    if (n == 0) {
      if (b == escp) {
        seqs.held[0] = b;
        seqs.heldsize = 1;
      } else if (b < 0x80) {
        out[made++] = bytekey(seqs, b);
      }
      return made;
    }
    if (n == 1) {
      if (b == '[' || b == 'O') {
        seqs.held[seqs.heldsize++] = b;
        return made;
      }
      // ESC and any other byte: Esc, then that byte afresh.
      made += seqslate(seqs, out + made);
      continue;
    }
    if (seqs.held[1] == 'O') {
      ConsKey key;
      if (b >= 'P' && b <= 'S') {  // F1 to F4: no key
        seqs.heldsize = 0;
        return made;
      }
      if (ss3key(b, key)) {
        seqs.heldsize = 0;
        out[made++] = key;
        return made;
      }
      made += seqslate(seqs, out + made);  // Esc, "O", and b afresh
      continue;
    }
    // A control sequence: parameter bytes, then intermediate bytes, then
    // the final byte.
    int32_t inter = 2;
    while (inter < n && seqs.held[inter] >= 0x30 && seqs.held[inter] <= 0x3f) ++inter;
    bool intermediates = inter < n;
    if (b >= 0x40 && b <= 0x7e) {
      ConsKey key;
      bool some = csikey(seqs.held + 2, inter - 2, intermediates, b, key);
      seqs.heldsize = 0;
      if (some) out[made++] = key;
      return made;
    }
    bool param = b >= 0x30 && b <= 0x3f && !intermediates;
    bool medial = b >= 0x20 && b <= 0x2f;
    if ((param || medial) && n < seqsmost) {
      seqs.held[seqs.heldsize++] = b;
      return made;
    }
    made += seqslate(seqs, out + made);
  }
}
