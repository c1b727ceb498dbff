// Program texts at the sizes generated programs reach, shared by the
// language tests and the benchmarks of those sizes.
#pragma once

#include <cstddef>
#include <string>

// A name of letters only for the number i, none of them a built-in's.
inline std::string defname(int i) {
  std::string s;
  do {
    s += static_cast<char>('a' + i % 26);
    i /= 26;
  } while (i);
  return "qz" + s;
}

// 1+1+...+1 with n terms.
inline std::string pluschain(int n) {
  std::string s = "1";
  for (int i = 1; i < n; ++i) s += "+1";
  return s;
}

// 1+2 inside n parentheses.
inline std::string deepsum(int n) {
  return std::string(static_cast<size_t>(n), '(') + "1+2" + std::string(static_cast<size_t>(n), ')');
}
