// The editor's work on a 100 MB file of 10^6 lines, build/quon beside Vim
// (where it is installed; started without a set-up, swap or viminfo file),
// each on a pseudo-terminal of its own of 80 x 24. One session goes through
// the steps a user takes on such a file, each timed from the write of its
// keys to the arrival of what the step shows:
//   search   from the top for a word that only the last line holds (quon:
//            ESC s and the word; vim: / and the word), until the last
//            line's number shows;
//   swap     a replace-all of "the" by "THE" over the whole text, until
//            the replacements show (quon: ESC x; vim: :%s);
//   undo     its undo, until the old text shows again (quon: C-_; vim: u);
//   key      a key typed at the end of the text until it is echoed (the
//            median of a few);
//   save     until the screen says so (quon: C-w; vim: :w).
// The peak resident size after the undo covers the opening, the replace-all
// and the undo. Every session works on a copy of the file of its own, and
// the saved files of both editors must be equal byte for byte. A round runs
// the editors in turn, the first of them alternating, so that the load of a
// shared machine falls on both alike; the first round warms the page cache
// and is not counted, and medians are kept.
//
// Counters: quon_<step>_s and vim_<step>_s (wall times; key in
// milliseconds as _ms), quon_rss_mb and vim_rss_mb. The goals: every step
// of quon at most Vim's and quon_rss_mb at most vim_rss_mb.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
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
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/runkit.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int lines = 1000000;
constexpr int linelen = 100;  // newline included
constexpr int rounds = 6;     // the first one not counted
constexpr int keys = 9;       // keys typed at the end

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// The file: line i is "line ", i in seven digits and words up to its
// newline, taken by a fixed generator from words without a "q" or a
// capital; the last line also holds "quokka", the word searched for.
bool makefile(const std::string& path) {
  static const char* const words[] = {"the", "cat", "sat", "on", "mat", "and", "then", "ran", "over",
                                      "hill", "with", "other", "dogs", "in", "morning", "light"};
  uint32_t seed = 12345;
  std::ofstream out(path, std::ios::binary);
  std::string block;
  for (int i = 0; i < lines; ++i) {
    char head[16];
    int n = std::snprintf(head, sizeof head, "line %07d", i);
    std::string line(head, static_cast<size_t>(n));
    if (i == lines - 1) line += " quokka";
    for (;;) {
      seed = seed * 1103515245 + 12345;
      const char* w = words[(seed >> 16) % std::size(words)];
      if (line.size() + 1 + std::strlen(w) > linelen - 1) break;
      line += ' ';
      line += w;
    }
    line.resize(linelen - 1, ' ');
    block += line;
    block += '\n';
    if (block.size() >= (1 << 20)) {
      out << block;
      block.clear();
    }
  }
  out << block;
  return static_cast<bool>(out);
}

// How many times marker stands in s from the offset from on.
int countof(const std::string& s, const std::string& marker, size_t from) {
  int n = 0;
  for (size_t k = s.find(marker, from); k != std::string::npos; k = s.find(marker, k + marker.size())) ++n;
  return n;
}

// A program on a pseudo-terminal of 80 x 24; what it writes is kept.
class Session {
 public:
  explicit Session(const std::vector<std::string>& args) { pid = ptystart(args, 80, 24, master); }
  ~Session() {
    ptystop(pid);
    if (master >= 0) close(master);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Writes the keys and waits until the marker has come times times since
  // (an empty marker: at once). With settle, it then waits until the
  // program has been quiet for a while, and the step took until the last
  // byte it wrote: a screen is written as the cells that changed, so what a
  // step shows last cannot be told by its bytes. The seconds, or -1 (and
  // the session counts as failed).
  double step(const std::string& keys, const std::string& marker, int times, bool settle) {
    if (failed || pid <= 0) return failed = true, -1;
    size_t from = seen.size();
    Clock::time_point t0 = Clock::now(), last = t0;
    if (!keys.empty() && write(master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
      return failed = true, -1;
    char buf[1 << 16];
    for (;;) {
      bool shown = marker.empty() || countof(seen, marker, from) >= times;
      if (shown && !settle) return since(t0);
      pollfd ready{master, POLLIN, 0};
      int n = poll(&ready, 1, shown ? 500 : 120000);
      if (n == 0 && shown) return std::chrono::duration<double>(last - t0).count();
      if (n <= 0) return failed = true, -1;
      ssize_t got = read(master, buf, sizeof buf);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return failed = true, -1;
      last = Clock::now();
      seen.append(buf, static_cast<size_t>(got));
    }
  }

  pid_t pid = -1;
  int master = -1;
  bool failed = false;
  std::string seen;
};

// What an editor is told at each step, and how its screen shows the step
// done.
struct Editor {
  std::string name;
  std::vector<std::string> args;  // the file's path is added
  std::string search, leave, swap, undo, tail, key, finish, save, saved;
};

std::map<std::string, std::vector<double>> times;
std::string failure;  // the first step that did not show

bool fileequal(const std::string& a, const std::string& b) {
  std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
  return std::equal(std::istreambuf_iterator<char>(x), std::istreambuf_iterator<char>(),
                    std::istreambuf_iterator<char>(y), std::istreambuf_iterator<char>());
}

// One session of the editor on a fresh copy of the file; false when a step
// did not show.
bool session(const Editor& e, const std::string& source, const std::string& copy, bool counted) {
  std::filesystem::copy_file(source, copy, std::filesystem::copy_options::overwrite_existing);
  std::vector<std::string> args = e.args;
  args.push_back(copy);
  Session s(args);
  std::map<std::string, double> got;
  auto step = [&](const char* what, const std::string& keys, const std::string& marker, int times = 1) {
    double t = s.step(keys, marker, times, true);
    if (t < 0 && failure.empty()) failure = e.name + " " + what;
    // What the program wrote last, to see why.
    if (t < 0 && std::getenv("QUON_BIGEDIT_SHOW"))
      std::fprintf(stderr, "%s\n", s.seen.substr(s.seen.size() > 2000 ? s.seen.size() - 2000 : 0).c_str());
    return t;
  };
  step("open", "", "0000010");
  got["search"] = step("search", e.search, "999999");
  step("leave", e.leave, "");
  got["swap"] = step("swap", e.swap, "THE", 8);
  got["undo"] = step("undo", e.undo, "the", 8);
  double rss = peakmb(s.pid);
  step("tail", e.tail, "999999");
  std::vector<double> typed;
  for (int k = 0; k < keys; ++k) typed.push_back(s.step(e.key, e.key, 1, false));
  step("finish", e.finish, "");
  got["save"] = step("save", e.save, e.saved);
  if (s.failed) return false;
  if (!counted) return true;
  for (const auto& [step, t] : got) times[e.name + "_" + step + "_s"].push_back(t);
  times[e.name + "_key_ms"].push_back(median(typed) * 1000);
  times[e.name + "_rss_mb"].push_back(rss);
  return true;
}

void BigEdit(benchmark::State& state) {
  char temp[] = "/tmp/quon-bigedit-bench-XXXXXX";
  if (!mkdtemp(temp)) {
    state.SkipWithError("no scratch directory");
    return;
  }
  std::string dir = temp, source = dir + "/big.txt";
  if (!makefile(source)) {
    state.SkipWithError("cannot write the file");
    std::filesystem::remove_all(dir);
    return;
  }
  std::vector<Editor> editors;
  // The key typed at the end goes on a line of its own, ended by a newline
  // as Vim ends the last line it writes.
  // Another build of the editor can be measured in its place (before and
  // after a change, in one run).
  const char* other = std::getenv("QUON_BIGEDIT_BINARY");
  editors.push_back(Editor{"quon", {other ? other : QUON_BINARY}, "\x1bsquokka", "\x07", "\x1bxthe\tTHE\t", "\x1f", "\x1bl1000001\r", "Z",
                           "\r", "\x17", "saved-quon.txt"});
  std::string vim = onpath("vim");
  if (!vim.empty())
    editors.push_back(Editor{"vim", {vim, "-u", "NONE", "-i", "NONE", "-n"}, "/quokka\r", "gg", ":%s/the/THE/g\r", "u",
                             "Go", "Z", "\x1b", ":w\r", "bytes"});
  bool failed = false, equal = true;
  for (auto _ : state) {
    for (int round = 0; round < rounds && !failed; ++round) {
      for (size_t k = 0; k < editors.size() && !failed; ++k) {
        const Editor& e = editors[(k + static_cast<size_t>(round)) % editors.size()];
        failed |= !session(e, source, dir + "/saved-" + e.name + ".txt", round > 0);
      }
      if (editors.size() == 2) equal &= fileequal(dir + "/saved-quon.txt", dir + "/saved-vim.txt");
    }
  }
  std::filesystem::remove_all(dir);
  if (failed) {
    state.SkipWithError(("a step did not show: " + failure).c_str());
    return;
  }
  if (!equal) {
    state.SkipWithError("the saved files differ");
    return;
  }
  for (const auto& [name, v] : times) state.counters[name] = median(v);
}

BENCHMARK(BigEdit)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
