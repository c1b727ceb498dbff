// The socket built-ins over the host's sockets (platform/sockets.h). Every
// argument is an integer, but for the sending buffer, which may also be a
// byte string or a text. Sockets are handles of 64 bits, but that accept
// answers and closesocket takes the low 32 bits sign-extended. Results are
// the call's own, -1 on failure, with errno as the call left it. A call that
// blocks holds up the evaluation until it returns.
#pragma once

#include "values/node.h"

Node& crtaccept(Node& out, Node& app);       // socket, record, length word: socket, or -1
Node& crtbind(Node& out, Node& app);         // socket, record, length: 0 or -1
Node& crtclosesocket(Node& out, Node& app);  // socket (sockets only): 0 or -1
Node& crtconnect(Node& out, Node& app);      // socket, record, length: 0 or -1
Node& crtfd_set(Node& out, Node& app);       // socket, set (not 0): "I"
Node& crtgethostname(Node& out, Node& app);  // buffer (not 0), size (not negative): 0 or -1
Node& crtgetpeername(Node& out, Node& app);  // socket, record, length word: 0 or -1
Node& crtlisten(Node& out, Node& app);       // socket, backlog: 0 or -1
Node& crtrecv(Node& out, Node& app);         // socket, buffer, length, flags: count, or -1
Node& crtrecvfrom(Node& out, Node& app);     // ... record, length word: count, or -1
Node& crtsend(Node& out, Node& app);         // socket, bytes, length, flags: count, or -1
Node& crtsendto(Node& out, Node& app);       // ... record, length: count, or -1
Node& crtsetsockopt(Node& out, Node& app);   // socket, level, name, value, length: 0 or -1
Node& crtshutdown(Node& out, Node& app);     // socket, direction: 0 or -1
Node& crtsocket(Node& out, Node& app);       // family, type, protocol: socket, or -1
