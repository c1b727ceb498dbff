// The escapes of the test tables (the language's .table files, the
// editor's .keys files): a byte a line cannot show, and "%" itself, written
// as "%" and two hexadecimal digits.
#pragma once

#include <cctype>
#include <string>

// The text with its escapes undone; false for a broken escape.
inline bool pctext(const std::string& in, std::string& out) {
  out.clear();
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      out.push_back(in[i]);
      continue;
    }
    if (i + 2 >= in.size() || !std::isxdigit(static_cast<unsigned char>(in[i + 1])) ||
        !std::isxdigit(static_cast<unsigned char>(in[i + 2])))
      return false;
    out.push_back(static_cast<char>(std::stoi(in.substr(i + 1, 2), nullptr, 16)));
    i += 2;
  }
  return true;
}
