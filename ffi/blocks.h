// The memory-block built-ins: search, compare, copy and fill blocks of
// bytes at addresses. Every argument is an integer; the addresses are the
// program's to answer for, except that a null one never reaches the host
// (memchr answers 0 with EINVAL, the others "Z"). memcpy and memmove are one built-in, a copy that
// is right for overlapping blocks under either name.
#pragma once

#include "values/node.h"

Node& crtbzero(Node& out, Node& app);    // address, count (negative: "Z"): "I"
Node& crtmemchr(Node& out, Node& app);   // address, byte, count: address, or 0
Node& crtmemcmp(Node& out, Node& app);   // address, address, count: the order
Node& crtmemmove(Node& out, Node& app);  // destination, source, count: destination
Node& crtmemset(Node& out, Node& app);   // destination, byte, count: destination
