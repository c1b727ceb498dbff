// Text and std::string made from each other, byte for byte, for the tests'
// inputs and expectations.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/text.h"

inline std::string str(const Text& t) { return std::string(textchrs(t), static_cast<size_t>(textleng(t))); }
inline Text txt(const std::string& s) { return textmake(s.data(), static_cast<int64_t>(s.size())); }
