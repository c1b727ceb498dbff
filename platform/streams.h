// Buffered streams the way the C library programs were written against has
// them, over the host's: the calls whose meaning differs from the host's
// own. Streams are the host's FILE records; the rest of the stream calls
// (reading, writing, the indicators, closing) are the host's as they are.
//
// That library has 32-bit long offsets, an 8-byte stream position, a
// 512-byte stream buffer, and no text translation here: a "t" in a mode
// asks for nothing.
//
// Programs hold streams as plain integers, and the host frees a stream's
// record when it is closed: a stream closed twice, or a number that never
// was a stream, would take the whole process down with it. So the streams
// opened here are known until they are closed here, beside the standard
// output and error streams, and the callers ask streamlive first.
#pragma once

#include <cstdio>

#include "platform/cmodel.h"

namespace plat {

// Opens path with a mode of that library: "r", "w" or "a", then any of "+",
// "b", "t" and "x". A mode of any other form opens nothing and answers null
// with EINVAL, so no mode letter of the host's own (mapping the file into
// memory, a wide-character set) is ever asked for.
std::FILE* streamopen(const char* path, const char* mode);
// The same over an open descriptor.
std::FILE* streamfdopen(int fd, const char* mode);
// A new temporary file open for update, removed when it is closed.
std::FILE* streamtemp();
// Closes a live stream and forgets it: 0, or -1.
int streamclose(std::FILE* stream);
// True for a stream opened above and not yet closed, and for the standard
// output and error streams until they are closed.
bool streamlive(std::FILE* stream);

// The position as a 32-bit long: -1 with EOVERFLOW past 2^31 - 1, -1 with
// the host's code when there is none.
clong streamtell(std::FILE* stream);
// Moves to offset (a 32-bit long) from origin 0 (the start), 1 (here) or 2
// (the end); 0, or -1.
cint streamseek(std::FILE* stream, clong offset, cint origin);

// The position into the 8-byte record (records.h, fpossize) at record, or
// back from it; 0, or -1 with the position unchanged.
cint streamgetpos(std::FILE* stream, unsigned char* record);
cint streamsetpos(std::FILE* stream, const unsigned char* record);

// Buffers the stream fully in the streambufsize bytes at buffer, or not at
// all for a null buffer.
void streambuffer(std::FILE* stream, char* buffer);

}  // namespace plat
