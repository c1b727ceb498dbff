/*
 * Runs test code in a forked child whose standard output and error go to temporary files, waits
 * for it, and reads both files back into a ChildEnd together with how the child ended. assertline
 * parses error text as one assertion line, and abortline puts the two together: run the body,
 * expect an abort by SIGABRT and expect exactly such a line.
 */
#include "tests/support/child.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A temporary file that collects one of the child's outputs; closed and
// removed when done.
struct Capture {
  char name[32] = "/tmp/quon-child-XXXXXX";
  // fd is -1 when mkstemp fails; the destructor then skips close and unlink, and runchild reports
  // the failure before forking.
  int fd = ::mkstemp(name);
  Capture() = default;
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;
  ~Capture() {
    if (fd < 0) return;
    ::close(fd);
    ::unlink(name);
  }
  std::string bytes() const {
    std::string all;
    // The child wrote through a dup of this same descriptor, so the shared offset sits at the end
    // of what it wrote; without rewinding to 0 the read would return nothing.
    if (::lseek(fd, 0, SEEK_SET) != 0) {
      ADD_FAILURE() << "runchild: lseek: " << std::strerror(errno);
      return all;
    }
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) != 0;) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        ADD_FAILURE() << "runchild: read: " << std::strerror(errno);
        break;
      }
      all.append(buf, static_cast<size_t>(n));
    }
    return all;
  }
};

// The child's status when it could not redirect its outputs.
constexpr int noredirect = 126;

}  // namespace

ChildEnd runchild(const std::function<void()>& body) {
  ChildEnd end;
  Capture out, err;
  if (out.fd < 0 || err.fd < 0) {
    ADD_FAILURE() << "runchild: mkstemp: " << std::strerror(errno);
    return end;
  }
  // What this process still buffers must not reach the child's outputs.
  std::fflush(stdout);
  std::fflush(stderr);
  pid_t pid = ::fork();
  if (pid < 0) {
    ADD_FAILURE() << "runchild: fork: " << std::strerror(errno);
    return end;
  }
  if (pid == 0) {
    // Putting the capture files on descriptors 1 and 2 makes everything the body writes to
    // standard output and error land in them.
    if (::dup2(out.fd, 1) < 0 || ::dup2(err.fd, 2) < 0) {
      // Said on whatever standard error is left; the status tells the parent.
      const char line[] = "runchild: dup2 failed\n";
      ssize_t said = ::write(2, line, sizeof line - 1);
      (void)said;
      std::_Exit(noredirect);
    }
    // Sanitizers report on their own; keep the child's abort quiet and plain.
    ::signal(SIGABRT, SIG_DFL);
    body();
    // _Exit ends the child without returning into the test framework or running exit handlers, so
    // a body that returns gives status 0.
    std::_Exit(0);
  }
  int status = 0;
  pid_t ended;
  do {
    ended = ::waitpid(pid, &status, 0);
  } while (ended < 0 && errno == EINTR);
  if (ended != pid) {
    ADD_FAILURE() << "runchild: waitpid: " << std::strerror(errno);
    return end;
  }
  end.out = out.bytes();
  end.err = err.bytes();
  // aborted is set only for SIGABRT; a child killed by another signal leaves aborted false and
  // status at -1.
  end.aborted = WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT;
  if (WIFEXITED(status)) end.status = WEXITSTATUS(status);
  // A body could itself exit with 126, so that status is taken as a redirect failure only when
  // both captures are empty.
  if (end.status == noredirect && end.out.empty() && end.err.empty())
    ADD_FAILURE() << "runchild: the child could not redirect its outputs";
  return end;
}

// Example: "ASSERTION FAILED:src/a.cpp:42\n" gives rfind(':') the colon before 42, line "42" with
// the newline dropped, and path "src/a.cpp", which must end in file. A colon at or before the
// prefix's end means there is no colon after the prefix.
bool assertline(const std::string& err, const std::string& file) {
  const std::string prefix = "ASSERTION FAILED:";
  if (err.compare(0, prefix.size(), prefix) != 0 || err.empty() || err.back() != '\n') return false;
  size_t colon = err.rfind(':');
  if (colon <= prefix.size()) return false;
  std::string line = err.substr(colon + 1, err.size() - colon - 2);
  if (line.empty() || line.find_first_not_of("0123456789") != std::string::npos) return false;
  std::string path = err.substr(prefix.size(), colon - prefix.size());
  return path.size() >= file.size() && path.compare(path.size() - file.size(), file.size(), file) == 0;
}

// Answers err even when the expectations fail, so a caller can still compare the lines of two
// checks.
std::string abortline(const std::function<void()>& body, const std::string& file) {
  ChildEnd end = runchild(body);
  EXPECT_TRUE(end.aborted) << file;
  EXPECT_TRUE(assertline(end.err, file)) << end.err;
  return end.err;
}
