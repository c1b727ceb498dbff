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

// Runs command through the shell and answers its exit status, or -1 when it
// did not exit normally (killed, or the shell could not be started). A null
// command asks whether a shell is there: non-zero when it is.
cint shellrun(const char* command);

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
