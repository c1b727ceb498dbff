// The first screen of a file of 10^6 lines of 100 bytes (100 MB; the
// argument is the count of lines, so the same runs at 1, 10 and 400 MB) in
// a terminal of 80 x 25: build/quon beside Vim (where it is installed;
// started without a set-up, swap or viminfo file), beside a plain read of
// the file into fresh memory of its size, and beside another build of the
// editor named by QUON_FIRSTSCREEN_BEFORE (before and after a change, in
// one run). Each editor runs on a pseudo-terminal of its own and counts as
// shown once the digits of the line "line 0000010", which all show on their
// first screen, have arrived; the plain read is a child that reads the file
// whole and ends. A round runs them in turn, each round starting with the
// next, so that the load of a shared machine falls on all alike; one round
// warms the page cache and is not counted. Every run is printed (to
// standard error), and medians are kept.
//
// A first screen may come before the whole file is read, so each build of
// the editor also runs once a round with the key ESC f (the text's end to
// the bottom row) typed as it starts: it is ready once the screen shows the
// key's effect, the digits of the last line (the key waits until the file
// is read whole, whatever the screen showed before). Vim's ready is its
// first screen.
//
// Counters: quon_s, vim_s, read_s and before_s (wall time from the start of
// the process to the first screen, or to the end of the read),
// quon_ready_s and before_ready_s (to the key's effect), the same as the
// child's processor time, user and system, until it was stopped
// (quon_cpu_s, ...), quon_over_read, quon_over_vim and quon_over_before (of
// the median wall times), quon_ready_over_before (of the ready medians),
// quon_worst_over_vim (quon's slowest run over Vim's median), quon_rss_mb,
// vim_rss_mb and before_rss_mb (peak resident size at the first screen)
// and file_mb. The goals at 100 MB: quon_over_read at most 1.5,
// quon_worst_over_vim at most 1 and quon_rss_mb at most file_mb + 16; at
// every size, quon_over_before and quon_ready_over_before at most 1.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/runkit.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int linelen = 100;  // newline included
constexpr char marker[] = "0000010";
// The key typed at start to tell when the editor is ready: the text's end
// to the bottom row.
constexpr char readykey[] = "\x1b" "f";

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

double cpuof(const rusage& u) {
  auto sec = [](const timeval& v) { return static_cast<double>(v.tv_sec) + static_cast<double>(v.tv_usec) / 1e6; };
  return sec(u.ru_utime) + sec(u.ru_stime);
}

// The file: line i is "line " and i in seven digits, a blank, and "x" up to
// its newline.
bool makefile(const std::string& path, int64_t lines) {
  std::ofstream out(path, std::ios::binary);
  std::string block;
  for (int64_t i = 0; i < lines; ++i) {
    char head[24];
    int n = std::snprintf(head, sizeof head, "line %07lld ", static_cast<long long>(i));
    block.append(head, static_cast<size_t>(n));
    block.append(static_cast<size_t>(linelen - 1 - n), 'x');
    block += '\n';
    if (block.size() >= (1 << 20)) {
      out << block;
      block.clear();
    }
  }
  out << block;
  return static_cast<bool>(out);
}

// One start of a program: its times, peak resident size, and whether it
// got as far as it was to go.
struct Run {
  double wall = 0, cpu = 0, rssmb = 0;
  bool done = false;
};

// Starts the program on a pseudo-terminal of 80 x 25, typing key at once
// when one is given, and waits for the marker in what it writes; then
// stops it.
Run screenrun(const std::vector<std::string>& args, const char* key = nullptr, const char* mark = marker) {
  Run run;
  Clock::time_point t0 = Clock::now();
  int master;
  pid_t pid = ptystart(args, 80, 25, master);
  if (master < 0) return run;
  if (key && write(master, key, std::strlen(key)) < 0) pid = -1;
  std::string seen;
  char buf[1 << 16];
  while (pid > 0 && !run.done) {
    pollfd ready{master, POLLIN, 0};
    if (poll(&ready, 1, 60000) <= 0) break;
    ssize_t n = read(master, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    seen.append(buf, static_cast<size_t>(n));
    run.done = seen.find(mark) != std::string::npos;
  }
  run.wall = since(t0);
  if (pid > 0) {
    run.rssmb = peakmb(pid);
    kill(pid, SIGKILL);
    int status;
    rusage used{};
    while (wait4(pid, &status, 0, &used) < 0 && errno == EINTR) {
    }
    run.cpu = cpuof(used);
  }
  close(master);
  return run;
}

// A child that reads the whole file into memory of its size, then ends.
Run readrun(const std::string& file) {
  Run run;
  Clock::time_point t0 = Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    int fd = open(file.c_str(), O_RDONLY);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) _exit(1);
    char* bytes = static_cast<char*>(std::malloc(static_cast<size_t>(st.st_size)));
    off_t have = 0;
    while (bytes && have < st.st_size) {
      ssize_t n = read(fd, bytes + have, static_cast<size_t>(st.st_size - have));
      if (n <= 0) break;
      have += n;
    }
    _exit(have == st.st_size && bytes[have - 1] == '\n' ? 0 : 1);
  }
  int status = 0;
  rusage used{};
  while (pid > 0 && wait4(pid, &status, 0, &used) < 0 && errno == EINTR) {
  }
  run.wall = since(t0);
  run.cpu = cpuof(used);
  run.rssmb = static_cast<double>(used.ru_maxrss) / 1024;
  run.done = pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

void FirstScreen(benchmark::State& state) {
  int64_t lines = state.range(0);
  char temp[] = "/tmp/quon-firstscreen-bench-XXXXXX";
  if (!mkdtemp(temp)) {
    state.SkipWithError("no scratch directory");
    return;
  }
  std::string file = std::string(temp) + "/big.txt";
  if (!makefile(file, lines)) {
    state.SkipWithError("cannot write the file");
    std::filesystem::remove_all(temp);
    return;
  }
  enum { quon, vims, plain, before, quonready, beforeready, kinds };
  const char* names[kinds] = {"quon", "vim", "read", "before", "quon_ready", "before_ready"};
  std::vector<std::string> args[kinds];
  args[quon] = args[quonready] = {QUON_BINARY, file};
  std::string vim = onpath("vim");
  if (!vim.empty()) args[vims] = {vim, "-u", "NONE", "-i", "NONE", "-n", file};
  const char* other = std::getenv("QUON_FIRSTSCREEN_BEFORE");
  if (other) args[before] = args[beforeready] = {other, file};
  // The digits of the last line, which the ready key brings on screen.
  char readymark[24];
  std::snprintf(readymark, sizeof readymark, "%07lld", static_cast<long long>(lines - 1));
  std::vector<double> wall[kinds], cpu[kinds], rss[kinds];
  bool failed = false;
  for (auto _ : state) {
    for (int round = 0; round < 8; ++round) {
      // Each round starts with the next kind, so none is always first.
      Run runs[kinds];
      for (int i = 0; i < kinds; ++i) {
        int k = (i + round) % kinds;
        if (k != plain && args[k].empty()) continue;
        bool ready = k == quonready || k == beforeready;
        runs[k] = k == plain ? readrun(file) : ready ? screenrun(args[k], readykey, readymark) : screenrun(args[k]);
        failed |= !runs[k].done;
      }
      std::string line = "lines " + std::to_string(lines) + " round " + std::to_string(round) + ":";
      for (int k = 0; k < kinds; ++k) {
        if (k != plain && args[k].empty()) continue;
        char shown[64];
        std::snprintf(shown, sizeof shown, " %s %.3f s", names[k], runs[k].wall);
        line += shown;
        if (round == 0) continue;
        wall[k].push_back(runs[k].wall);
        cpu[k].push_back(runs[k].cpu);
        rss[k].push_back(runs[k].rssmb);
      }
      std::fprintf(stderr, "%s%s\n", line.c_str(), round == 0 ? " (warming, not counted)" : "");
    }
  }
  std::filesystem::remove_all(temp);
  if (failed) {
    state.SkipWithError("a run did not reach its first screen");
    return;
  }
  for (int k = 0; k < kinds; ++k) {
    if (wall[k].empty()) continue;
    state.counters[std::string(names[k]) + "_s"] = median(wall[k]);
    state.counters[std::string(names[k]) + "_cpu_s"] = median(cpu[k]);
    if (k != plain) state.counters[std::string(names[k]) + "_rss_mb"] = median(rss[k]);
  }
  state.counters["file_mb"] = static_cast<double>(lines) * linelen / (1 << 20);
  state.counters["quon_over_read"] = median(wall[quon]) / median(wall[plain]);
  if (!wall[vims].empty()) {
    state.counters["quon_over_vim"] = median(wall[quon]) / median(wall[vims]);
    state.counters["quon_worst_over_vim"] = *std::max_element(wall[quon].begin(), wall[quon].end()) / median(wall[vims]);
  }
  if (!wall[before].empty()) {
    state.counters["quon_over_before"] = median(wall[quon]) / median(wall[before]);
    state.counters["quon_ready_over_before"] = median(wall[quonready]) / median(wall[beforeready]);
  }
}

BENCHMARK(FirstScreen)->Arg(10000)->Arg(100000)->Arg(1000000)->Arg(4000000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
