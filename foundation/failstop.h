// Reports for states that ordinary input never produces.
#pragma once

#include "foundation/text.h"

// Runs musthook (must.h), writes "QUONFAIL: <tag>\n" to standard output,
// then the assertion line, and aborts. Never returns.
[[noreturn]] void failstop(Text tag);

// Appends message (which must end in "\n") to the bug log and goes on.
void buglog(Text message);

// Appends the message to the file at path, created when missing; never
// follows a symbolic link there, never waits to open, and writes nothing
// to anything but a regular file. The bug log's one writer.
void bugappend(const char* path, const Text& message);

// The bug log's path, "/tmp/both.bug". Only tests change it, each to a
// private file of its own (tests/support/buglines.h), so that tests running
// at the same time never share one log.
inline const char* bugpath = "/tmp/both.bug";
