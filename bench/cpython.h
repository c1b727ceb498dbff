// CPython as the reference of the speed goals: the system's python3 runs a
// snippet that times its own work and prints the seconds. Both figures are
// kept: the work alone, and the whole process as a user who types the
// program sees it, start-up included. Benchmarks run the reference and our
// own code alternately in the same run and compare medians, so that the load
// of a shared machine falls on both alike; all times are processor time, not
// wall time, which on a machine shared with busy builds counts the waits.
#pragma once

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

struct PyTime {
  double work = 0, whole = 0;
  bool done = false;
};

// A script file that is removed when its owner goes.
class ScriptFile {
 public:
  explicit ScriptFile(const std::string& body) {
    char name[] = "/tmp/quonbenchXXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) return;
    path = name;
    done = write(fd, body.data(), body.size()) == static_cast<ssize_t>(body.size());
    close(fd);
  }
  ~ScriptFile() {
    if (!path.empty()) unlink(path.c_str());
  }
  ScriptFile(const ScriptFile&) = delete;
  ScriptFile& operator=(const ScriptFile&) = delete;
  std::string path;
  bool done = false;
};

// Processor time of the children waited for so far, user and system.
inline double childseconds() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  auto sec = [](const timeval& v) { return static_cast<double>(v.tv_sec) + static_cast<double>(v.tv_usec) / 1e6; };
  return sec(u.ru_utime) + sec(u.ru_stime);
}

// Runs setup, then times work; both are Python statements. Integers print in
// full: the default limit on their decimal digits is lifted.
inline PyTime pythontime(const std::string& setup, const std::string& work) {
  ScriptFile script("import sys, time\nsys.set_int_max_str_digits(0)\n" + setup +
                    "\nt0 = time.process_time()\n" + work + "\nprint(time.process_time() - t0)\n");
  PyTime t;
  if (!script.done) return t;
  std::string command = "python3 " + script.path;
  double before = childseconds();
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return t;
  char line[128] = {0};
  bool read = std::fgets(line, sizeof line, pipe) != nullptr;
  int status = pclose(pipe);
  t.whole = childseconds() - before;
  if (!read || status != 0) return t;
  t.work = std::strtod(line, nullptr);
  t.done = true;
  return t;
}

inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The processor time of one run of ours.
inline double seconds(const std::function<void()>& run) {
  timespec a{}, b{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &a);
  run();
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &b);
  return static_cast<double>(b.tv_sec - a.tv_sec) + static_cast<double>(b.tv_nsec - a.tv_nsec) / 1e9;
}

// Each iteration times ours once and CPython once, alternately; the counters
// give the medians in seconds and ours over CPython's, for its work alone
// (ratio_work) and for its whole process (ratio_whole).
inline void versuspython(benchmark::State& state, const std::function<void()>& ours, const std::string& setup,
                         const std::string& work) {
  std::vector<double> quon, pywork, pywhole;
  for (auto _ : state) {
    quon.push_back(seconds(ours));
    PyTime py = pythontime(setup, work);
    if (!py.done) {
      state.SkipWithError("python3 did not run the reference");
      return;
    }
    pywork.push_back(py.work);
    pywhole.push_back(py.whole);
  }
  double q = median(quon), w = median(pywork), p = median(pywhole);
  state.counters["quon_s"] = q;
  state.counters["py_work_s"] = w;
  state.counters["py_whole_s"] = p;
  state.counters["ratio_work"] = q / w;
  state.counters["ratio_whole"] = q / p;
}
