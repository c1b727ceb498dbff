// Ending the process, running a command and failing a write the way the C
// library programs were written against does it, on this host.
#pragma once

#include "platform/cmodel.h"

namespace plat {

// True for the signal numbers that library knows: 2, 4, 6, 8, 11, 15, 21
// and 22. raise of any other number is refused with EINVAL.
bool raiseknown(cint sig);

// Ends the process the way that library's default action for a known signal
// does: exit status 3, with no host signal (21 and 22 would stop a Linux
// process rather than end it) and no exit handlers.
[[noreturn]] void raiseend();

// What a command run through the shell came to.
struct ShellEnd {
  cint status;  // its exit status, or -1 when it did not exit normally
  // SIGINT or SIGQUIT ended it. A shell takes that as the key (Ctrl+C,
  // Ctrl+\) meant for itself too, and so does the caller: while the
  // command runs, the key's SIGINT reaches this process only to be left
  // to the command, which may take it for its own use and go on.
  bool broke;
};

// Runs command through /bin/sh and answers its end; a shell that cannot be
// started exits with 127. As the C library's system does, the command
// starts with SIGINT and SIGQUIT at their default actions (unless this
// process ignores them) and this process ignores SIGQUIT while it waits.
// SIGINT is not ignored but held: one from the terminal reached the command
// too and is left to it (broke tells what came of it); one sent to this
// process alone (kill) is passed on to the command's processes in this
// process's group, as the key would reach them, so that the wait ends, and
// raised again here once it has, for the action this process has for it.
// SIGCHLD is at its default action while the command runs, in this process
// and in the command, so that its status comes back also where this
// process was started with SIGCHLD ignored.
// A null command asks whether a shell is there: non-zero when it is.
ShellEnd shellrun(const char* command);

// The process-wide signal dispositions programs rely on. Where they were
// written a write that cannot be done fails and the program goes on; this
// host raises a signal that ends the process instead: SIGPIPE for a pipe
// or socket nobody reads any more, SIGXFSZ past the file size limit, and
// the editor would go with every unsaved buffer. Both are caught by a
// handler that does nothing, so the write fails with EPIPE or EFBIG. Caught, not ignored, so that programs started later (system)
// get the default action back. The terminal's own handlers (console.h)
// leave a signal the process already catches as it is.
void sigsmute();

}  // namespace plat
