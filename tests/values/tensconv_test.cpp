// The decimal conversions that read and write many digits a step, against a
// model that reads and writes one digit at a time (the conversions as they
// were first written), on random texts and limbs.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/support/textstr.h"
#include "values/declimbs.h"

namespace {

unsigned digitval(unsigned char c) { return c >= '0' && c <= '9' ? c - '0' : 0; }

void trim(DecLimbs& a) {
  while (!a.empty() && a.back() == 0) a.pop_back();
}

// Most significant digit first; a byte that is not a digit reads as 0.
DecLimbs readmodel(const std::string& s) {
  int64_t n = static_cast<int64_t>(s.size());
  DecLimbs a;
  for (int64_t end = n; end > 0; end -= tensdigits) {
    uint64_t v = 0;
    for (int64_t k = std::max<int64_t>(0, end - tensdigits); k < end; ++k) v = v * 10 + digitval(s[k]);
    a.push_back(v);
  }
  trim(a);
  return a;
}

// Least significant digit first.
DecLimbs revsmodel(const std::string& s) { return readmodel(std::string(s.rbegin(), s.rend())); }

std::string limbmodel(uint64_t v, int width) {
  std::string out(width, '0');
  for (int i = width - 1; i >= 0; --i, v /= 10) out[i] = static_cast<char>('0' + v % 10);
  return out;
}

std::string textmodel(const DecLimbs& a, bool nega) {
  if (a.empty()) return "0";
  std::string out = nega ? "0" : "";
  out += std::to_string(a.back());
  for (size_t i = a.size() - 1; i-- > 0;) out += limbmodel(a[i], tensdigits);
  return out;
}

std::string digsmodel(const DecLimbs& a, size_t n) {
  std::string s = a.empty() ? "" : textmodel(a, false);
  s = std::string(n - s.size(), '0') + s;
  return std::string(s.rbegin(), s.rend());
}

bool alldigits(const std::string& s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Digit texts of the shapes that break word-at-a-time code: random digits,
// all nines, all zeros, long runs of either, and a leading run of zeros;
// lengths near multiples of 8, 16 and 19 as often as anywhere else.
std::string digittext(std::mt19937_64& rng) {
  static const int64_t edges[] = {0, 1, 2, 3, 7, 8, 9, 15, 16, 17, 18, 19, 20, 37, 38, 39, 57, 95, 96, 152, 1900, 5000};
  size_t n = rng() % 2 ? static_cast<size_t>(edges[rng() % std::size(edges)]) : static_cast<size_t>(rng() % 5001);
  std::string s(n, '0');
  int style = static_cast<int>(rng() % 5);
  for (size_t i = 0; i < n; ++i) {
    switch (style) {
      case 0: s[i] = static_cast<char>('0' + rng() % 10); break;
      case 1: s[i] = '9'; break;
      case 2: s[i] = '0'; break;
      case 3: s[i] = (i / (1 + rng() % 40)) % 2 ? '9' : '0'; break;
      default: s[i] = i < n / 3 ? '0' : static_cast<char>('0' + rng() % 10); break;
    }
  }
  return s;
}

// A few bytes that are not digits, next to the digits in code order and far
// from them, put anywhere in s.
void spoil(std::mt19937_64& rng, std::string& s) {
  static const unsigned char strays[] = {'/', ':', 0, 0xFF, 0xB5, 0x3F, 0x30 + 0x80, 'K', ' '};
  if (s.empty()) return;
  for (int k = 1 + static_cast<int>(rng() % 3); k > 0; --k) s[rng() % s.size()] = static_cast<char>(strays[rng() % std::size(strays)]);
}

// Limbs with every limb either random or one of the values at the edges of
// the 3 + 8 + 8 digit split.
DecLimbs limbvalue(std::mt19937_64& rng, size_t n) {
  static const uint64_t edges[] = {0, 1, 9, 10, 99, 100, 999, 9999, 10000, 99999999, 100000000, 9999999999999999ull,
                                   10000000000000000ull, 999999999999999999ull, 1000000000000000000ull,
                                   tensbase - 1};
  DecLimbs a(n);
  for (uint64_t& v : a) v = rng() % 3 ? rng() % tensbase : edges[rng() % std::size(edges)];
  trim(a);
  return a;
}

TEST(TensConv, ReadingAgreesWithTheDigitModel) {
  std::mt19937_64 rng(19);
  for (int round = 0; round < 3000; ++round) {
    std::string s = digittext(rng);
    if (round % 3 == 0) spoil(rng, s);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data());
    DecLimbs a;
    bool digits = tensscan(p, static_cast<int64_t>(s.size()), a);
    ASSERT_EQ(a, readmodel(s)) << s;
    ASSERT_EQ(digits, alldigits(s)) << s;
    ASSERT_EQ(tenspure(p, static_cast<int64_t>(s.size())), digits) << s;
    ASSERT_EQ(tensread(p, static_cast<int64_t>(s.size())), a);
    ASSERT_EQ(tensrevs(txt(s)), revsmodel(s)) << s;
  }
}

TEST(TensConv, WritingAgreesWithTheDigitModel) {
  std::mt19937_64 rng(91);
  for (int round = 0; round < 3000; ++round) {
    DecLimbs a = limbvalue(rng, rng() % 4 ? rng() % 8 : rng() % 270);
    bool nega = rng() % 2;
    std::string want = textmodel(a, nega);
    ASSERT_EQ(str(tenstext(a, nega)), want);
    ASSERT_EQ(tenssize(a, nega), static_cast<int64_t>(want.size()));
    ASSERT_EQ(tenswide(a), a.empty() ? 0 : static_cast<int64_t>(want.size()) - (nega ? 1 : 0));
    size_t n = static_cast<size_t>(tenswide(a)) + (rng() % 2 ? 0 : rng() % 40);
    ASSERT_EQ(str(tensdigs(a, static_cast<int64_t>(n))), digsmodel(a, n));
  }
}

TEST(TensConv, TextsReadBackToTheirLimbs) {
  std::mt19937_64 rng(7);
  for (int round = 0; round < 500; ++round) {
    DecLimbs a = limbvalue(rng, rng() % 270);
    std::string s = str(tenstext(a, false));
    ASSERT_EQ(tensread(reinterpret_cast<const unsigned char*>(s.data()), static_cast<int64_t>(s.size())), a);
    ASSERT_EQ(tensrevs(tensdigs(a, tenswide(a) + 5)), a);
  }
}

}  // namespace
