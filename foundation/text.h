// Text: the system's one byte string, reference counted and immutable by
// convention. A handle is one pointer; copying a handle shares the bytes.
//
// Ownership: a Text taken by value is taken over (moved in, or a new
// reference copied in by the caller); a const Text& is only read; a returned
// Text is a new reference. The handle's destructor releases it. Long copies
// look at the stop flag (foundation/halting.h) and give up where a catcher
// is armed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/must.h"

struct TextRec {
  int64_t length;        // bytes in use, 0 or more
  unsigned char* bytes;  // length + 1 bytes, bytes[length] == 0
  uint64_t count;        // handles that share this record
};

void textfree(TextRec* rec);

class Text {
 public:
  Text() noexcept;  // the empty Text
  explicit Text(TextRec* adopt) noexcept : rec(adopt) {}
  // A handle that a Text was move-constructed from holds nothing: copying it
  // gives another such handle (as Node does); assigning to it and destroying
  // it are the uses that mean something.
  Text(const Text& other) noexcept : rec(other.rec) {
    if (rec) ++rec->count;
  }
  Text(Text&& other) noexcept : rec(other.rec) { other.rec = nullptr; }
  Text& operator=(const Text& other) noexcept {
    if (other.rec) ++other.rec->count;  // first, so that self-assignment is harmless
    TextRec* old = rec;
    rec = other.rec;
    if (old) textfree(old);
    return *this;
  }
  Text& operator=(Text&& other) noexcept {
    TextRec* old = rec;
    rec = other.rec;
    other.rec = old;
    return *this;
  }
  ~Text() {
    if (rec) textfree(rec);
  }

  TextRec* rec;  // null only in a moved-from handle
};

// Construction.
Text textempty();
Text textmake(const void* p, int64_t n);
Text textcstr(const char* s);
Text& textfromc(Text& slot, const char* s);
Text textsize(int64_t n);  // n unset bytes, the caller fills them
Text textchar(unsigned char c);
// t repeated n times (n >= 0); n = 1 gives t itself.
Text textreps(Text t, int64_t n);
// n bytes of value 0 (n >= 0).
Text zerotext(int64_t n);
inline Text textcopy(const Text& a) { return a; }

// Release and assignment.
inline void textdrop(Text) {}
inline void textassign(Text& target, const Text& source) { target = source; }

// Reading.
inline int64_t textleng(const Text& t) { return t.rec->length; }
inline const unsigned char* textdata(const Text& t) { return t.rec->bytes; }
inline const char* textchrs(const Text& t) { return reinterpret_cast<const char*>(t.rec->bytes); }
// The last byte; the Text must not be empty.
unsigned char lastbyte(Text t);
// Byte i for 0 <= i <= length (i = length reads the terminating 0).
unsigned char textpeek(const Text& t, int64_t i);
bool textsame(const Text& a, const Text& b);
inline bool textdiff(const Text& a, const Text& b) { return !textsame(a, b); }
bool textless(const Text& a, const Text& b);
bool textgteq(const Text& a, const Text& b);
// Three-way byte order: negative when a sorts first, 0 when equal. (The
// structural order of nodes, nodecmpr in values/node.h, answers the other
// way round: positive when its first operand sorts first, as the language's
// built-in "cmpr" shows it.)
int textcmpr(const Text& a, const Text& b);

// Writing (copy on write when shared).
unsigned char& textpoke(Text& t, int64_t i);
unsigned char* textwrit(Text& t);  // all bytes writable, unshared first
void textpush(Text& t, unsigned char c);
void textgrow(Text& t, Text tail);

// Slices and joins.
Text texttail(const Text& a, int64_t i);
Text textpart(const Text& a, int64_t i, int64_t n);
Text textjoin(const Text& a, Text b);
Text cstrjoin(const char* s, const Text& t);

// Prefix and suffix tests: true when b begins or ends a; an empty b begins
// and ends every Text.
bool textstarts(Text a, Text b);
bool textends(Text a, Text b);
