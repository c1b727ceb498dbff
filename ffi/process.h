// The built-ins that end the process, run a command, read the environment
// and errno, and draw from the random generator the editor shares.
//
// Every way out of the process below restores the terminal first, through
// the hook the assertion line runs (foundation/must.h), which the editor
// points at its restore; a program never leaves the terminal raw. After a
// command, system applies the editor's terminal modes again
// (platform/console.h), which the command had to itself meanwhile.
#pragma once

#include "values/node.h"

Node& crtabort(Node& out, Node& app);   // () ends the process abnormally
Node& crtassert(Node& out, Node& app);  // K: "I"; H: the assertion line, abort
Node& crterrno(Node& out, Node& app);   // () errno as programs number it
Node& crtexit(Node& out, Node& app);    // status: ends the process
Node& crtgetenv(Node& out, Node& app);  // name: the address of its value, or 0
Node& crtraise(Node& out, Node& app);   // signal: ends the process with status 3, or -1
Node& crtrand(Node& out, Node& app);    // () 0 to 32767
Node& crtsrand(Node& out, Node& app);   // seed: "I"
Node& crtsystem(Node& out, Node& app);  // command: its exit status
