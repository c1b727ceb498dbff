// The screen tests' headless editor: one current buffer on a screen of the
// given size, renewed frames, and the message line, input mode and colour
// scheme at their start values.
#pragma once

#include <cstdint>
#include <string>

void screenfresh(const std::string& name, const std::string& text, int64_t cols, int64_t rows);
