// The text store on a 100 MB file of text lines, all in one run: the bench
// writes the file once, then alternates a plain read into memory with a load
// into a buffer (each reading the file whole from the page cache), measures
// the resident memory of the loaded buffer after the plain copy is gone,
// pastes 10 MB into it, and times single inserts, erases and undos at random
// places through the journal.
//
// Counters: read_s and load_s (the best of the alternating rounds),
// load_per_read (the goal: at most 3), rss_mb after the load and after the
// paste against rss_goal_mb (1.5 x the file + 64 MB), and the median
// insert_us, erase_us and undo_us (the goal: under 50 each).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "editor/journal/edits.h"
#include "editor/journal/journal.h"
#include "editor/model/editstate.h"
#include "editor/model/textbuf.h"
#include "tests/editor/bufkit.h"

namespace {

constexpr int64_t filesize = 100 << 20;
constexpr int64_t pastesize = 10 << 20;
const char* const filepath = "/tmp/quon-textstore-bench.txt";

using Clock = std::chrono::steady_clock;
double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

double residentmb() {
  long pages = 0, resident = 0;
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (f) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

void writefile() {
  std::string text = textlines(filesize, 1);
  int fd = open(filepath, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) std::abort();
  close(fd);
}

// Reads the whole file into dest (sized to the file).
void readinto(unsigned char* dest, int64_t size) {
  int fd = open(filepath, O_RDONLY);
  if (fd < 0) std::abort();
  for (int64_t at = 0; at < size;) {
    ssize_t n = read(fd, dest + at, static_cast<size_t>(size - at));
    if (n <= 0) std::abort();
    at += n;
  }
  close(fd);
}

// The file into the buffer "/f": read whole into a Text, then a buffer over
// it with its base record, as opening a file does.
void loadbuffer() {
  Text text = textsize(filesize);
  readinto(textwrit(text), filesize);
  editopen(textcstr("/f"), std::move(text));
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void TextStore(benchmark::State& state) {
  termcols = 80;
  termrows = 24;
  writefile();
  double readbest = 1e9, loadbest = 1e9, rss = 0;
  for (auto _ : state) {
    for (int round = 0; round < 3; ++round) {
      {
        Clock::time_point t = Clock::now();
        // Uninitialised, as the buffer's text is before the read fills it.
        std::unique_ptr<unsigned char[]> plain(new unsigned char[filesize]);
        readinto(plain.get(), filesize);
        benchmark::DoNotOptimize(plain.get());
        readbest = std::min(readbest, since(t));
      }
      Clock::time_point t = Clock::now();
      loadbuffer();
      loadbest = std::min(loadbest, since(t));
      rss = residentmb();
    }
    // Paste 10 MB of lines in the middle.
    Text paste = textcstr(textlines(pastesize, 2).c_str());
    bufsthis().cursor = static_cast<uint32_t>(filesize / 2);
    if (!edityank(paste)) std::abort();
    paste = Text();
    state.counters["paste_rss_mb"] = residentmb();

    std::mt19937_64 rng(3);
    std::vector<double> inserts, erases, undos;
    for (int k = 0; k < 2000; ++k) {
      TextBuf& b = bufsthis();
      b.cursor = static_cast<uint32_t>(1 + rng() % (bufsleng(b) - 1));
      Clock::time_point t = Clock::now();
      switch (k % 3) {
        case 0:
          edittype('x');
          inserts.push_back(since(t));
          break;
        case 1:
          editback();
          erases.push_back(since(t));
          break;
        default:
          undostep();
          undos.push_back(since(t));
      }
    }
    state.counters["insert_us"] = median(inserts) * 1e6;
    state.counters["erase_us"] = median(erases) * 1e6;
    state.counters["undo_us"] = median(undos) * 1e6;
  }
  state.counters["read_s"] = readbest;
  state.counters["load_s"] = loadbest;
  state.counters["load_per_read"] = loadbest / readbest;
  state.counters["rss_mb"] = rss;
  state.counters["rss_goal_mb"] = 1.5 * (filesize >> 20) + 64;
  unlink(filepath);
}

BENCHMARK(TextStore)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
