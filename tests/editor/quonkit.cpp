/*
 * Helpers for terminal tests that build a PtyRun for the quon binary, wrap it in launcher
 * programs, cap its memory, and wait on or dump the emulated screen. Each wrapper rewrites program
 * and args in place, so it nests around whatever was set before it.
 */
#include "tests/editor/quonkit.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>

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
  // The old program becomes an argument of setpriv, so it must be read before being replaced;
  // non-root runs are left unchanged.
  run.args.insert(run.args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", run.program});
  run.program = "setpriv";
}

void childless(PtyRun& run) {
  run.args.insert(run.args.begin(), {"--ignore-signal=CHLD", run.program});
  run.program = "env";
}

#if defined(__SANITIZE_ADDRESS__)

namespace {

std::string heldasan(const std::string& dir) {
  return "allocator_may_return_null=1:max_allocation_size_mb=512:exitcode=86:log_path=" + dir + "/asan";
}

}  // namespace

void heldless(PtyRun& run, const std::string& dir) {
  // Appends to any ASAN_OPTIONS the shell already has, so earlier options are kept.
  run.before += "\nexport ASAN_OPTIONS=\"$ASAN_OPTIONS:" + heldasan(dir) + "\"";
}

void heldless(const std::string& dir) {
  const char* before = std::getenv("ASAN_OPTIONS");
  // Does the same for this process, appending to an existing value or to an empty one.
  setenv("ASAN_OPTIONS", (std::string(before ? before : "") + ":" + heldasan(dir)).c_str(), 1);
}

#else

namespace {

constexpr int64_t heldkib = 800000;  // the address space left, in KiB

}  // namespace

void heldless(PtyRun& run, const std::string&) { run.before += "\nulimit -v " + std::to_string(heldkib); }

void heldless(const std::string&) {
  // Soft and hard limits are both 800000 * 1024 = 819200000 bytes of address space.
  struct rlimit limit = {heldkib * 1024, heldkib * 1024};
  setrlimit(RLIMIT_AS, &limit);
}

#endif

bool rowsare(PtyTerm& term, const std::vector<std::string>& want) {
  return ptywait(term, [&](const std::vector<std::string>& rows) {
    // Row 0 and the last row are skipped. For 5 rows and 2 wanted, rows 1 and 2 are compared, row
    // 3 must be empty, and row 4 is ignored.
    for (size_t r = 1; r + 1 < rows.size(); ++r)
      if (rows[r] != (r - 1 < want.size() ? want[r - 1] : "")) return false;
    // Fails when the screen has no more rows than want has lines.
    return rows.size() > want.size();
  });
}

bool topis(PtyTerm& term, const std::string& want) {
  return ptywait(term, [&](const std::vector<std::string>& rows) { return !rows.empty() && rows[0] == want; });
}

std::string screen(PtyTerm& term) {
  std::string all;
  // Each row ends in "|" so trailing spaces stay visible in failure output.
  for (const std::string& row : ptyscreen(term)) all += row + "|\n";
  return all;
}

void endsbyctrlc(PtyTerm& term) {
  ptykeys(term, "\x03");
  PtyEnd end = ptyend(term);
  ASSERT_TRUE(end.ended) << "still running after Ctrl+C";
  EXPECT_EQ(end.status, 130);
  // Requires that modes were captured, so the comparison below means something.
  EXPECT_FALSE(end.before.empty());
  EXPECT_EQ(end.after, end.before) << "terminal modes not restored";
}
