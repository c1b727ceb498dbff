// The Open chooser on directories of 10^3 and 10^4 entries (one in ten a
// subdirectory): the listing (names read, every entry's status asked, the
// list sorted) and single keys on the open chooser, each with its redraw of
// an 80 x 24 screen (written to /dev/null). The sizes alternate, and times
// are the process's processor time (user and system), which busy
// neighbours on a shared machine do not inflate.
//
// Counters: list_small_ms and list_large_ms (medians; the goal: under 50
// for 10^4), list_ratio (near 10 for a listing linear in the entries), and
// per size the median of each key kind in microseconds and the slowest
// median among them (worst_small_us, worst_large_us; the goal: under 5000).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "editor/choosers/listings.h"
#include "editor/model/editstate.h"
#include "foundation/fdstream.h"
#include "tests/editor/screenkit.h"
#include "tests/support/textstr.h"

namespace {

double cputime() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// A directory of n entries under root, one in ten a subdirectory.
std::string makedir(const std::string& root, int n) {
  std::string dir = root + "/n" + std::to_string(n);
  mkdir(dir.c_str(), 0755);
  for (int i = 0; i < n; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/e%05d", i);
    std::string path = dir + name;
    if (i % 10 == 0) {
      mkdir(path.c_str(), 0755);
    } else {
      int fd = open(path.c_str(), O_WRONLY | O_CREAT, 0644);
      if (fd >= 0) close(fd);
    }
  }
  return dir;
}

struct KeyKind {
  const char* name;
  std::string bytes;
};

// Each round ends where it began: the selection and the prompt.
const KeyKind keykinds[] = {
    {"down", "\x0e"},  {"up", "\x10"},   {"right", "\x06"}, {"left", "\x02"}, {"pagedown", "\x04"},
    {"pageup", "\x15"}, {"type", "e"},   {"refused", "%"},  {"back", "\x7f"}, {"complete", "\t"},
};

void Choosers(benchmark::State& state) {
  char temp[] = "/tmp/quon-choosers-bench-XXXXXX";
  if (!mkdtemp(temp)) {
    state.SkipWithError("no scratch directory");
    return;
  }
  std::string root = temp;
  std::string small = makedir(root, 1000), large = makedir(root, 10000);
  int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  int saved = fdout().fd;
  fdout().fd = null;
  cmdsfresh("/f", "", 80, 24);
  std::vector<double> lists[2];
  std::map<std::string, std::vector<double>> keys[2];
  for (auto _ : state) {
    for (int round = 0; round < 20; ++round) {
      for (int s = 0; s < 2; ++s) {
        double t = cputime();
        openlist(txt(s ? large : small));
        lists[s].push_back(cputime() - t);
      }
    }
    for (int s = 0; s < 2; ++s) {
      cmdsfresh((s ? large : small) + "/f", "", 80, 24);
      keysfeed("\x1bo");
      for (int round = 0; round < 200; ++round) {
        for (const KeyKind& k : keykinds) {
          double t = cputime();
          keysfeed(k.bytes);
          keys[s][k.name].push_back(cputime() - t);
        }
      }
      keysfeed("\x07");
    }
  }
  state.counters["list_small_ms"] = median(lists[0]) * 1e3;
  state.counters["list_large_ms"] = median(lists[1]) * 1e3;
  state.counters["list_ratio"] = median(lists[1]) / median(lists[0]);
  for (int s = 0; s < 2; ++s) {
    double worst = 0;
    for (auto& [name, v] : keys[s]) {
      double us = median(v) * 1e6;
      state.counters[name + (s ? "_large_us" : "_small_us")] = us;
      worst = std::max(worst, us);
    }
    state.counters[s ? "worst_large_us" : "worst_small_us"] = worst;
  }
  fdout().fd = saved;
  close(null);
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}

BENCHMARK(Choosers)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
