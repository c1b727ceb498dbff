// The screen tests' headless editor: one current buffer on a screen of the
// given size, renewed frames, and the message line, input mode and colour
// scheme at their start values; and the same ready for commands, keys fed
// to the dispatcher as the input pump feeds them.
#pragma once

#include <cstdint>
#include <string>

void screenfresh(const std::string& name, const std::string& text, int64_t cols, int64_t rows);

// screenfresh, then as at start-up: the default screen as the redraw hook,
// nothing pending, an empty cut text, no mark, killgap 0.
void cmdsfresh(const std::string& name, const std::string& text, int64_t cols = 20, int64_t rows = 6);

// Appends the bytes to the pending keys one at a time, running the
// dispatcher whenever they form whole keys.
void keysfeed(const std::string& bytes);

// The glyphs of row r of the frame on show.
std::string shownrow(int64_t r);

// The current buffer's text, and its cursor.
std::string bufnow();
int64_t cursnow();
