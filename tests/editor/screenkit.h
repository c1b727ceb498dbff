// The screen tests' headless editor: one current buffer on a screen of the
// given size, renewed frames, and the message line, input mode and colour
// scheme at their start values; and the same ready for commands, keys fed
// to the dispatcher as the input pump feeds them.
#pragma once

#include <cstdint>
#include <string>

#include "editor/screen/keys.h"

void screenfresh(const std::string& name, const std::string& text, int64_t cols, int64_t rows);

// screenfresh, then as at start-up: the default screen as the redraw hook,
// nothing pending, an empty cut text, no mark, killgap 0.
void cmdsfresh(const std::string& name, const std::string& text, int64_t cols = 20, int64_t rows = 6);

// Appends the bytes to the pending keys one at a time, running the
// dispatcher whenever they form whole keys.
void keysfeed(const std::string& bytes);
// The same for one key by its name: keysfeed(ctrl('K')), keysfeed(esc('j')).
inline void keysfeed(KeyName key) { keysfeed(std::string(std::string_view(key))); }
// Keys by name in a run of key bytes: esc('s') + "ab" + ctrl('D').
inline std::string operator+(std::string bytes, KeyName key) { return bytes.append(std::string_view(key)); }
inline std::string operator+(KeyName key, const std::string& bytes) { return std::string(std::string_view(key)) + bytes; }
inline std::string operator+(KeyName key, const char* bytes) { return std::string(std::string_view(key)) + bytes; }

// The glyphs of row r of the frame on show.
std::string shownrow(int64_t r);

// The current buffer's text, and its cursor.
std::string bufnow();
int64_t cursnow();
