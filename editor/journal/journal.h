// The edit journal: every change of a buffer's text is written down as an
// edit record first and then carried out from it (editor/journal/replay.h); undo
// pushes a further record whose carrying out reverts an earlier one, so an
// undo can itself be undone, and redo reverts and erases the newest undo
// record.
//
// The records of every buffer live in one red-black tree (the foundation's,
// whose erase keeps every other record at its address), ordered by file name
// and then by sequence number, so one buffer's records are one stretch,
// oldest first: its base record (number 0), then the odd numbers 1, 3, 5 ...
// in the order they were pushed. The journal owns its records.
#pragma once

#include <cstdint>

#include "foundation/text.h"
#include "foundation/treemap.h"

struct EditEntry {
  Text file;           // the name of the buffer the record belongs to
  Text payload;        // what the kind needs (below); may be empty
  uint64_t spot : 30;  // an offset; for an undo record a sequence number
  uint64_t numb : 30;  // the sequence number
  uint64_t kind : 3;   // the kind
};

using EditRecord = TreeNode<EditEntry>;

// The kinds, with what spot and the payload hold.
inline constexpr unsigned kindundo = 0;  // spot: names the record undone (see undostep, editor/journal/edits.h)
inline constexpr unsigned kindswap = 1;  // a replace-all from spot (editpack payload); also the base record
inline constexpr unsigned kindputs = 2;  // one byte put count times at spot: the count's digits, the byte
inline constexpr unsigned kindvows = 3;  // reorder of the top-level pieces: the text before
inline constexpr unsigned kindkill = 4;  // the bytes deleted at spot
inline constexpr unsigned kindyank = 5;  // the bytes inserted at spot
inline constexpr unsigned kindtype = 6;  // a typed byte or a backspace at spot: three bytes
inline constexpr unsigned kinddent = 7;  // indent of the lines from spot: the end, the key, what an unindent took

// Sequence numbers and offsets live in 30 bits.
inline constexpr int64_t editmost = (int64_t{1} << 30) - 1;

// The journal's root.
EditRecord*& editlogs();

// a before b: by file (unsigned bytes, a proper prefix first), then number.
bool editless(const EditEntry& a, const EditEntry& b);

// The payload of a replace-all: n as four bytes (least significant first),
// a and b each after a length byte (32 + length), then c as it is. n lies in
// 0 .. 2^30 - 1; a and b are shorter than 64 bytes.
Text editpack(int64_t n, Text a, Text b, Text c);
int32_t editnumb(const Text& payload);  // the number; the payload holds more than 6 bytes
Text edithead(const Text& payload);     // the first field
Text edittail(const Text& payload);     // the second field
Text editrest(const Text& payload);     // the third field: the rest of the payload
// Four bytes as a signed number, least significant first.
int32_t editword(const Text& four);
// n (0 .. 2^30 - 1) as the four bytes editword reads.
Text editfour(int64_t n);

// A file's first (base) and last record in the tree at root, or null.
EditRecord* logshead(EditRecord* root, const Text& file);
EditRecord* logstail(EditRecord* root, const Text& file);
// The current file's base and newest record, or null.
EditRecord* editbase();
EditRecord* editlast();
// The record of file numbered z, or null; the current file's by editseek.
EditRecord* editfind(const Text& file, int64_t z);
EditRecord* editseek(int64_t z);

// Inserts a record by the order (a file's base record).
EditRecord* logsadds(EditEntry entry);
// Erases a record and frees it.
void logsdrop(EditRecord* record);
// Numbers a record of the current file (1 after its base, else its newest
// number plus 2) and inserts it.
EditRecord* editpush(EditEntry entry);
