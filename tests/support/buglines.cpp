#include "tests/support/buglines.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstdlib>

#include "foundation/failstop.h"
#include "tests/support/child.h"

namespace {

constexpr int noprivatetmp = 77;

std::string readfrom(const char* path, off_t at) {
  std::string all;
  int fd = ::open(path, O_RDONLY);
  if (fd < 0) return all;
  ::lseek(fd, at, SEEK_SET);
  char buf[4096];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) all.append(buf, static_cast<size_t>(n));
  ::close(fd);
  return all;
}

off_t sizeof_log() {
  int fd = ::open(bugpath, O_RDONLY);
  if (fd < 0) return 0;
  off_t n = ::lseek(fd, 0, SEEK_END);
  ::close(fd);
  return n;
}

}  // namespace

BugRun buglines(const std::function<std::string()>& body) {
  ChildEnd end = runchild([&] {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("quon-tmp", "/tmp", "tmpfs", 0, nullptr) != 0)
      std::_Exit(noprivatetmp);
    // The answer's length on a line of its own, the answer, then the log.
    std::string answer = body();
    std::string all = std::to_string(answer.size()) + "\n" + answer + readfrom(bugpath, 0);
    if (::write(1, all.data(), all.size()) != static_cast<ssize_t>(all.size())) std::_Exit(1);
  });
  if (end.status == noprivatetmp) {
    off_t before = sizeof_log();
    std::string answer = body();
    return {answer, readfrom(bugpath, before)};
  }
  size_t eol = end.out.find('\n');
  if (end.status != 0 || eol == std::string::npos) return {"(child failed) " + end.err, ""};
  size_t n = std::stoul(end.out.substr(0, eol));
  return {end.out.substr(eol + 1, n), end.out.substr(eol + 1 + n)};
}
