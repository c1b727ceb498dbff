// The in-place rule of cork, in the evaluator: a container that nothing but
// the call holds is changed where it is, and the result is the container's
// own node, which no second reference could show from program text; one
// held anywhere else is copied, and keeps its old bytes (the driver table
// indexed.table shows those cases from program text).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "core/machine.h"
#include "core/running.h"
#include "core/tables.h"
#include "tests/support/textstr.h"
#include "values/blobs.h"
#include "values/printer.h"
#include "values/vectors.h"

namespace {

Node atom(const std::string& s) { return atomfrom(txt(s)); }
std::string show(Node n) { return str(nodeshow(std::move(n))); }

class InPlace : public ::testing::Test {
 protected:
  // An evaluation leaves the registry's wrapper definitions in the tables,
  // which the class cache of the name "cork" reads.
  void SetUp() override { evaltext(txt("K")); }
  void TearDown() override { defsreset(); }

  static Node evaluate(Node term) {
    Node out = nodenone();
    evalterm(out, std::move(term));
    return out;
  }
  static Node cork(Node c, const char* index, Node value) {
    return applthree(atom("cork"), std::move(c), atom(index), std::move(value));
  }
};

struct Row {
  const char* what;
  std::function<Node()> make;
  const char* index;
  std::function<Node()> value;
  const char* before;
  const char* after;
};

const Row rows[] = {
    {"a byte string", [] { return blobmake(txt("abc")); }, "0", [] { return atom("120"); }, "cape[abc]", "cape[xbc]"},
    {"a text", [] { return atom("[abc]"); }, "01", [] { return atom("121"); }, "[abc]", "[aby]"},
    {"a vector", [] { return crayplus(crayplus(craynone(0), atom("1")), atom("2")); }, "1", [] { return atom("[v]"); },
     "(/ (/ cray 1) 2)", "(/ (/ cray 1) [v])"},
};

TEST_F(InPlace, AContainerNothingElseHoldsIsChangedWhereItIs) {
  for (const Row& r : rows) {
    Node c = r.make();
    const NodeRec* own = c.rec;
    Node got = evaluate(cork(std::move(c), r.index, r.value()));
    EXPECT_EQ(got.rec, own) << r.what;
    EXPECT_EQ(show(got), r.after) << r.what;
  }
}

TEST_F(InPlace, AContainerHeldElsewhereKeepsItsBytes) {
  for (const Row& r : rows) {
    Node c = r.make();
    Node got = evaluate(cork(c, r.index, r.value()));
    EXPECT_NE(got.rec, c.rec) << r.what;
    EXPECT_EQ(show(got), r.after) << r.what;
    EXPECT_EQ(show(c), r.before) << r.what;
  }
  // The application itself held twice, as a definition's body is.
  Node c = blobmake(txt("abc"));
  const NodeRec* own = c.rec;
  Node term = cork(std::move(c), "0", atom("120"));
  Node kept = term;
  EXPECT_NE(evaluate(std::move(term)).rec, own);
  EXPECT_EQ(show(kept), "(cork cape[abc] 0 120)");
}

}  // namespace
