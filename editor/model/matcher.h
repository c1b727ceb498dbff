// Shift-And matching and the marks that make a replace-all exactly undoable.
//
// The matcher's whole state is one 64-bit word: bit k (1 <= k <= m) is set
// when the last k bytes fed match the pattern's first k bytes, bit 0 always;
// a whole match ends at the byte just fed when bit m is set. So a pattern
// holds at most 63 bytes. Matches are never reset inside a scan: overlapping
// ones are all reported.
//
// A replace-all is undone through marks: one bit per match of the
// replacement in the replaced text, in text order, 1 when the match is the
// end of one of the replacements put there. Undoing puts the pattern back at
// exactly the matches marked 1 and leaves every other occurrence alone.
#pragma once

#include <cstdint>
#include <vector>

#include "editor/model/piecetree.h"
#include "foundation/text.h"
#include "values/bits.h"

// The longest pattern the state holds.
inline constexpr int64_t patnmost = 63;

// Checks that the pattern is shorter than 64 bytes; every caller keeps that.
void patnfits(const Text& pattern);
// One exact step: pattern bytes match the fed byte when equal.
uint64_t shiftand(const Text& pattern, uint64_t state, unsigned char c);
// One step through the search classes (charclass: the pattern byte first).
uint64_t shiftfold(const Text& pattern, uint64_t state, unsigned char c);

// How many occurrences of pattern (not empty) a replace-all replaces in
// text: left to right, without overlap.
int64_t findcount(const Text& text, const Text& pattern);
// How many marks are 1: the replacements a replace-all put in.
int64_t markones(const Bits& marks);

// The marks of replacing every occurrence of pattern by replacement in text
// (left to right, without overlap), computed from the text before the
// replace; neither is empty, the replacement shorter than 64 bytes.
Bits findmark(const Text& text, const Text& pattern, const Text& replacement);
// The inverse: text is the replaced text; every match of find (the
// replacement) marked 1 becomes insert (the pattern) again.
Text findswap(const Text& text, const Text& insert, const Text& find, const Bits& marks);

// The same over the runs of a buffer, which a replace-all and its undo read
// in place instead of copying the text out first.
//
// The offsets (from the first run's first byte) of the occurrences of
// pattern (1 to 63 bytes) that a replace-all replaces: left to right,
// without overlap, as findcount counts them.
std::vector<int64_t> findruns(const SpanRuns& text, const Text& pattern);
// How many those are, as findcount counts them in a text.
int64_t findcount(const SpanRuns& text, const Text& pattern);
// findmark over runs whose occurrences of a pattern of n bytes findruns
// gave.
Bits markruns(const SpanRuns& text, const std::vector<int64_t>& at, int64_t n, const Text& replacement);
// Where findswap puts insert back: the offsets of the matches of find (1 to
// 63 bytes) marked 1, in text order.
std::vector<int64_t> swapruns(const SpanRuns& text, const Text& find, const Bits& marks);
