// Helpers shared by the value tests: byte-exact texts, a small term builder
// and a definitions table holding the prelude names the values use.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "foundation/text.h"
#include "values/deftable.h"
#include "values/node.h"
#include "tests/support/textstr.h"

namespace valuekit {

inline Node atom(const std::string& s) { return atomfrom(txt(s)); }
inline std::string payload(const Node& n) { return str(atomtext(n)); }
inline Node ap(Node f, Node x) { return applmake(std::move(f), std::move(x)); }

// A term from a compact notation: blanks separate atoms; "(" ... ")" is
// the left-nested application of its items; "()" is the empty atom; a "["
// group is one text atom, brackets included.
Node term(const std::string& src);

// The lambda chain ((\ a) ((\ b) ... Z)) of n parameters.
Node lambdas(int n);

// Fills the definitions table with the prelude's letters and forms at
// their arities, and empties it again afterwards.
class Prelude : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Defines name with n leading lambdas.
  static void define(const std::string& name, int n);
};

// The numeral list of an integer (first cell lowest, ending in "K").
Node numeral(int64_t value);

}  // namespace valuekit
