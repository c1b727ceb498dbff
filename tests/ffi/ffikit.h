// Helpers of the foreign-function library's tests: values from their bytes
// and built-ins called the way the evaluator calls them.
#pragma once

#include <string>
#include <vector>

#include "core/registry.h"
#include "values/node.h"

namespace ffikit {

// An atom of exactly these bytes: a decimal number, a text "[...]", a name.
Node atom(const std::string& s);
// A byte string of these bytes.
Node blob(const std::string& s);
// The value as the message line prints it.
std::string show(Node v);

// fn on the application (((f a1) a2) ... an), called as the evaluator calls
// it: args stands for the evaluator's own list of the arguments, holding a
// reference to each from before the call until after it has returned, so
// that an argument nothing else holds is seen with the count of a sole-held
// one, and can still be looked at afterwards.
Node callwith(BuiltinFn fn, const std::vector<Node>& args);
// The registered function of a name.
BuiltinFn named(const char* name);

}  // namespace ffikit
