/*
 * Builds test values from raw bytes and drives registered built-ins as the evaluator does:
 * callwith folds the arguments onto an atom "f" into an application, passes it with an empty out
 * slot, then checks the built-in consumed the application and answered through that slot.
 */
#include "tests/ffi/ffikit.h"

#include <gtest/gtest.h>

#include <utility>

#include "tests/support/textstr.h"
#include "values/blobs.h"
#include "values/printer.h"

namespace ffikit {

Node atom(const std::string& s) { return atomfrom(txt(s)); }

Node blob(const std::string& s) { return blobmake(txt(s)); }

std::string show(Node v) { return str(nodeshow(std::move(v))); }

Node callwith(BuiltinFn fn, const std::vector<Node>& args) {
  Node app = atomcstr("f");
  for (const Node& a : args) app = applmake(std::move(app), a);
  Node out = nodenone();
  Node& result = fn(out, app);
  EXPECT_EQ(app.rec, nullptr);  // taken over
  EXPECT_EQ(&result, &out);
  return out;
}

BuiltinFn named(const char* name) {
  BuiltinNode* b = builtinfind(builtintable(), textcstr(name));
  EXPECT_NE(b, nullptr) << name;
  // An unknown name records a failure but still returns null, so the calling test goes on instead
  // of stopping here.
  return b ? b->elem.value.fn : nullptr;
}

}  // namespace ffikit
