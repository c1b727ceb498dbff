// The descriptor and file-name built-ins: read and write on a descriptor
// with a 32-bit count, remove, rename (never onto an existing file) and
// temporary names. A null string never reaches the host: -1 with errno
// EINVAL.
#pragma once

#include "values/node.h"

Node& crtread(Node& out, Node& app);
Node& crtremove(Node& out, Node& app);
Node& crtrename(Node& out, Node& app);
Node& crttmpnam(Node& out, Node& app);  // 0: the one shared buffer
Node& crtwrite(Node& out, Node& app);   // "Z" for more bytes than a byte string or text holds
