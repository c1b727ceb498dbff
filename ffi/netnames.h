// The address and name built-ins over the host's resolver
// (platform/sockets.h): every argument is an integer, names, texts and
// records given by their addresses. getaddrinfo builds its list in the
// programs' layout, which freeaddrinfo frees again; gai_strerror answers
// its one buffer of 16-bit units. A null text or destination never reaches
// the host: inet_ntop answers 0 and inet_pton -1, with EINVAL.
#pragma once

#include "values/node.h"

Node& crtfreeaddrinfo(Node& out, Node& app);  // first entry (0: nothing): "I"
Node& crtgai_strerror(Node& out, Node& app);  // code: the message buffer's address
Node& crtgetaddrinfo(Node& out, Node& app);   // node, service, hints, slot: 0 or a resolver code
Node& crtgetnameinfo(Node& out, Node& app);   // record, length, host, size, service, size, flags: 0 or a code
Node& crthtonl(Node& out, Node& app);         // value: its low 32 bits in network order
Node& crthtons(Node& out, Node& app);         // value: its low 16 bits in network order
Node& crtinet_ntop(Node& out, Node& app);     // family, address, buffer, size: buffer, or 0
Node& crtinet_pton(Node& out, Node& app);     // family, text, destination: 1, 0 or -1
Node& crtntohl(Node& out, Node& app);         // value: its low 32 bits in host order
Node& crtntohs(Node& out, Node& app);         // value: its low 16 bits in host order
