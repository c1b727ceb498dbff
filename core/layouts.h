// Byte layouts of the system records that programs exchange with the C
// runtime and socket built-ins. A record's layout text is "[", the record's
// name, its entries in increasing byte order and "]"; an entry is a named
// field "[" name "[" width "]]" or an unnamed gap "[[" width "]]", widths in
// decimal. A new record is one gap of its whole size.
#pragma once

#include <cstdint>

#include "foundation/text.h"

// The layout with the named field placed over width bytes at offset; name
// and layout are taken over. The field must fall inside one gap.
Text typefield(uint64_t width, uint64_t offset, Text name, Text layout);

// The layout text of the six system records (addrinfo, dirent, fd_set,
// size_t, socklen_t, time_t, as platform/records.h lays them out), between
// "[" and "]", which the checker keeps under the name "_".
Text typetext();
