// The calendar-time built-ins over the programs' records (platform/crttime.h):
// time values are 8-byte cells and broken-down times 36-byte tm records at
// addresses; gmtime and localtime answer the one shared record, asctime and
// ctime the one shared date text. A null time-value, record, buffer or
// format address answers the failure value with errno EINVAL.
#pragma once

#include "values/node.h"

Node& crtasctime(Node& out, Node& app);    // record: date text, or 0
Node& crtctime(Node& out, Node& app);      // time cell: date text, or 0
Node& crtdifftime(Node& out, Node& app);   // later, earlier (values): real seconds
Node& crtgmtime(Node& out, Node& app);     // time cell: record, or 0
Node& crtlocaltime(Node& out, Node& app);  // time cell: record, or 0
Node& crtmktime(Node& out, Node& app);     // record: time value, or -1
Node& crtstrftime(Node& out, Node& app);   // buffer, size, format, record: count, or 0
Node& crttime(Node& out, Node& app);       // cell or 0: the current time
