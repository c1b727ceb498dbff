// The directory built-ins over the platform's listings (platform/dirlist.h):
// opendir gives a handle, readdir fills its dirent record with the next
// entry and answers the handle, closedir frees it. Only handles that
// opendir gave and that are still open are read or closed: anything else
// answers 0 or -1 with errno EBADF.
#pragma once

#include "values/node.h"

Node& crtclosedir(Node& out, Node& app);
Node& crtopendir(Node& out, Node& app);
Node& crtreaddir(Node& out, Node& app);
