// A paste into an empty file: the text of 100 KB and of 1 MB (lines of 70
// bytes, words and blanks, no tab) written to the terminal at once, as a
// terminal sends a paste (a carriage return for each line end), into
// build/quon and into Vim in insert mode (where it is installed; started
// without a set-up, swap or viminfo file, and ":set paste" so that it takes
// the text as it comes). Each runs on a pseudo-terminal of its own of
// 80 x 24; a paste counts from its first byte written until the last byte
// of the screen the editor writes after it (it is then quiet for half a
// second), since a screen is written as the cells that changed and what it
// shows last cannot be told by its bytes. Then the save of what was pasted
// (quon: C-w; vim: :w), timed the same way, and beside it quon's save of
// the same text opened from a file, with one byte typed at its start so
// that there is something to save. The saved files must hold the text
// (Vim ends the last line with a newline). A round runs the editors in
// turn, the first of them alternating, so that the load of a shared
// machine falls on all alike; the first round is not counted, and medians
// are kept.
//
// Another build of the editor can be measured in the same run beside this
// one, as "before": QUON_PASTE_BEFORE names its binary.
//
// Counters: <editor>_paste<size>_s and <editor>_save1m_s for quon, vim and
// before, quon_open1m_save_s, and the ratios quon_over_vim_<size> and
// quon_save_over_open (and before_over_vim_<size>). The goals: both paste
// ratios at most 1.5, and quon_save_over_open at most 2.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "bench/runkit.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int rounds = 4;  // the first one not counted
constexpr int linelen = 70;  // newline included

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// The text of about size bytes: whole lines of words from a fixed
// generator, the last without its newline.
std::string maketext(size_t size) {
  static const char* const words[] = {"the", "cat", "sat", "on", "mat", "and", "then", "ran", "over",
                                      "hill", "with", "other", "dogs", "in", "morning", "light"};
  uint32_t seed = 4711;
  std::string text;
  while (text.size() < size) {
    std::string line;
    for (;;) {
      seed = seed * 1103515245 + 12345;
      std::string w = words[(seed >> 16) % std::size(words)];
      if (line.size() + w.size() + 1 > linelen - 1) break;
      if (!line.empty()) line += ' ';
      line += w;
    }
    line.resize(linelen - 1, '.');
    text += line;
    text += '\n';
  }
  text.pop_back();
  return text;
}

// A program on a pseudo-terminal of 80 x 24, its output read as it comes.
class Session {
 public:
  explicit Session(const std::vector<std::string>& args) {
    pid = ptystart(args, 80, 24, master);
    if (master < 0) return;
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    slave = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
  }
  ~Session() {
    ptystop(pid);
    if (master >= 0) close(master);
    if (slave >= 0) close(slave);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Whether the program has read every byte written to it and waits: an
  // editor that draws nothing while keys wait, or that saves, can be quiet
  // without being done.
  bool idle() {
    int queued = 0;
    if (ioctl(slave, FIONREAD, &queued) != 0 || queued > 0) return false;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    size_t paren = line.rfind(')');
    return paren != std::string::npos && paren + 2 < line.size() && line[paren + 2] == 'S';
  }

  // Writes the bytes as fast as the terminal takes them, reading what the
  // program writes meanwhile, until all are written and the program has
  // been quiet and idle for half a second. The seconds from the first byte
  // written to the last one read, or -1 (and the session counts as failed).
  double step(const std::string& keys) {
    if (failed || pid <= 0 || master < 0 || slave < 0) return failed = true, -1;
    Clock::time_point t0 = Clock::now(), last = t0;
    size_t sent = 0;
    char buf[1 << 16];
    for (;;) {
      bool more = sent < keys.size();
      pollfd ready{master, static_cast<short>(POLLIN | (more ? POLLOUT : 0)), 0};
      int n = poll(&ready, 1, more ? 120000 : 500);
      if (n < 0 && errno == EINTR) continue;
      if (n == 0 && !more) {
        if (idle()) return std::chrono::duration<double>(last - t0).count();
        if (since(t0) > 600) return failed = true, -1;
        continue;
      }
      if (n <= 0) return failed = true, -1;
      if (ready.revents & POLLIN) {
        ssize_t got = read(master, buf, sizeof buf);
        if (got > 0) {
          last = Clock::now();
          continue;
        }
        if (got == 0 || (errno != EINTR && errno != EAGAIN)) return failed = true, -1;
      }
      if (more && (ready.revents & POLLOUT)) {
        ssize_t put = write(master, keys.data() + sent, keys.size() - sent);
        if (put > 0) sent += static_cast<size_t>(put);
        else if (errno != EINTR && errno != EAGAIN) return failed = true, -1;
      } else if (ready.revents & (POLLERR | POLLHUP)) {
        return failed = true, -1;
      }
    }
  }

  pid_t pid = -1;
  int master = -1, slave = -1;
  bool failed = false;
};

std::string filebytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What an editor is told before the paste and to save, and what its saved
// file holds after a paste of text.
struct Editor {
  std::string name;
  std::vector<std::string> args;  // the file's path is added
  std::string ready, save;
  std::string end;  // what the saved file has after the text
};

std::map<std::string, std::vector<double>> times;
std::string failure;

// One paste of text into an empty file in a session of its own, the save
// timed after the 1 MB one; false when a step failed or the file is wrong.
bool pasted(const Editor& e, const std::string& dir, const std::string& label, const std::string& text, bool counted) {
  std::string file = dir + "/" + e.name + "-" + label + ".txt";
  std::ofstream(file, std::ios::binary | std::ios::trunc).close();
  std::vector<std::string> args = e.args;
  args.push_back(file);
  Session s(args);
  std::string keys = text;
  for (char& c : keys)
    if (c == '\n') c = '\r';
  s.step("");
  s.step(e.ready);
  double paste = s.step(keys);
  double save = s.step(e.save);
  bool right = !s.failed && filebytes(file) == text + e.end;
  if (std::getenv("QUON_PASTE_SHOW")) std::fprintf(stderr, "%s %s paste %.3f save %.3f\n", e.name.c_str(), label.c_str(), paste, save);
  if (!right && failure.empty()) failure = e.name + " " + label + (s.failed ? ": no answer" : ": the saved file differs");
  if (right && counted) {
    times[e.name + "_paste" + label + "_s"].push_back(paste);
    if (label == "1m") times[e.name + "_save1m_s"].push_back(save);
  }
  return right;
}

// quon's save of the text opened from a file, one byte typed at its start.
bool opened(const std::string& binary, const std::string& dir, const std::string& text, bool counted) {
  std::string file = dir + "/opened.txt";
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  Session s({binary, file});
  s.step("");
  s.step("x");
  double save = s.step("\x17");
  bool right = !s.failed && filebytes(file) == "x" + text;
  if (!right && failure.empty()) failure = "quon opened: the saved file differs";
  if (right && counted) times["quon_open1m_save_s"].push_back(save);
  return right;
}

void Paste(benchmark::State& state) {
  char temp[] = "/tmp/quon-paste-bench-XXXXXX";
  if (!mkdtemp(temp)) {
    state.SkipWithError("no scratch directory");
    return;
  }
  std::string dir = temp;
  std::vector<std::pair<std::string, std::string>> texts = {{"100k", maketext(100 << 10)}, {"1m", maketext(1 << 20)}};
  std::vector<Editor> editors;
  editors.push_back(Editor{"quon", {QUON_BINARY}, "", "\x17", ""});
  if (const char* before = std::getenv("QUON_PASTE_BEFORE"))
    editors.push_back(Editor{"before", {before}, "", "\x17", ""});
  std::string vim = onpath("vim");
  if (!vim.empty())
    editors.push_back(Editor{"vim", {vim, "-u", "NONE", "-i", "NONE", "-N", "-n"}, ":set paste\ri", "\x1b:w\r", "\n"});
  bool right = true;
  for (auto _ : state) {
    for (int round = 0; round < rounds && right; ++round) {
      for (size_t k = 0; k < editors.size() && right; ++k) {
        const Editor& e = editors[(k + static_cast<size_t>(round)) % editors.size()];
        for (const auto& [label, text] : texts) right &= pasted(e, dir, label, text, round > 0);
        if (e.name == "quon") right &= opened(QUON_BINARY, dir, texts.back().second, round > 0);
      }
    }
  }
  std::filesystem::remove_all(dir);
  if (!right) {
    state.SkipWithError(failure.c_str());
    return;
  }
  std::map<std::string, double> got;
  for (const auto& [name, v] : times) got[name] = state.counters[name] = median(v);
  for (const std::string who : {"quon", "before"}) {
    for (const auto& [label, text] : texts) {
      double vim = got["vim_paste" + label + "_s"], ours = got[who + "_paste" + label + "_s"];
      if (vim > 0 && ours > 0) state.counters[who + "_over_vim_" + label] = ours / vim;
    }
  }
  if (got["quon_open1m_save_s"] > 0) state.counters["quon_save_over_open"] = got["quon_save1m_s"] / got["quon_open1m_save_s"];
}

BENCHMARK(Paste)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
