#include "tests/editor/quonkit.h"

#include <unistd.h>

#include <gtest/gtest.h>

PtyRun quon(const std::string& dir, std::vector<std::string> args, int cols, int rows) {
  PtyRun run;
  run.program = QUON_BINARY;
  run.args = std::move(args);
  run.cols = cols;
  run.rows = rows;
  run.before = "cd '" + dir + "'";
  return run;
}

void asnobody(PtyRun& run) {
  if (geteuid() != 0) return;
  run.args.insert(run.args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", run.program});
  run.program = "setpriv";
}

bool rowsare(PtyTerm& term, const std::vector<std::string>& want) {
  return ptywait(term, [&](const std::vector<std::string>& rows) {
    for (size_t r = 1; r + 1 < rows.size(); ++r)
      if (rows[r] != (r - 1 < want.size() ? want[r - 1] : "")) return false;
    return rows.size() > want.size();
  });
}

bool topis(PtyTerm& term, const std::string& want) {
  return ptywait(term, [&](const std::vector<std::string>& rows) { return !rows.empty() && rows[0] == want; });
}

std::string screen(PtyTerm& term) {
  std::string all;
  for (const std::string& row : ptyscreen(term)) all += row + "|\n";
  return all;
}

void endsbyctrlc(PtyTerm& term) {
  ptykeys(term, "\x03");
  PtyEnd end = ptyend(term);
  ASSERT_TRUE(end.ended) << "still running after Ctrl+C";
  EXPECT_EQ(end.status, 130);
  EXPECT_FALSE(end.before.empty());
  EXPECT_EQ(end.after, end.before) << "terminal modes not restored";
}
