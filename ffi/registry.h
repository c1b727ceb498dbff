// The foreign-function library's rows of the registry, the fill of the
// whole language, and the process set-up of every program that evaluates
// as the Eval command does: the editor and evaltext both begin with
//
//   fullstart();
#pragma once

#include "core/registry.h"

// Puts every built-in of the language into map: the built-in library's own
// (builtins/registry.h) and this library's, in the one map.
void fullfill(BuiltinTable& map);

// The one start-up of the process state programs see, so that a program
// gives the same answer under the editor and under the driver: the whole
// language's built-ins (builtinhook(fullfill)), the signal dispositions of
// failed writes (plat::sigsmute), the socket interface, and the random
// generator programs share with the editor seeded with 0. Sockets that do
// not start print "WSAStartup failed: <code>" and end the process with
// status -1 (255).
void fullstart();
