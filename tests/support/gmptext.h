// GMP's decimal texts as std::string, with GMP's own allocation handed back
// through its release function (test code only: GMP is the oracle).
#pragma once

#include <gmp.h>

#include <string>

// A text GMP wrote (mpz_get_str, mpq_get_str with no buffer), taken over.
inline std::string gmptake(char* s) {
  std::string out(s);
  void (*release)(void*, size_t);
  mp_get_memory_functions(nullptr, nullptr, &release);
  release(s, out.size() + 1);
  return out;
}

// The text of v as GMP writes it: a "-" in front of a negative one.
inline std::string gmptext(const mpz_t v) { return gmptake(mpz_get_str(nullptr, 10, v)); }

// The decimal atom text of v: "0" in place of the "-" of a negative one.
inline std::string gmpdeci(const mpz_t v) {
  std::string s = gmptext(v);
  return s[0] == '-' ? "0" + s.substr(1) : s;
}
