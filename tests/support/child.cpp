#include "tests/support/child.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

std::string slurp(int fd) {
  std::string all;
  char buf[4096];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    all.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return all;
}

}  // namespace

ChildEnd runchild(const std::function<void()>& body) {
  char outname[] = "/tmp/quon-child-out-XXXXXX";
  char errname[] = "/tmp/quon-child-err-XXXXXX";
  int outfd = mkstemp(outname), errfd = mkstemp(errname);
  ChildEnd end;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(outfd, 1);
    dup2(errfd, 2);
    // Sanitizers report on their own; keep the child's abort quiet and plain.
    signal(SIGABRT, SIG_DFL);
    body();
    std::_Exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  lseek(outfd, 0, SEEK_SET);
  lseek(errfd, 0, SEEK_SET);
  end.out = slurp(outfd);
  end.err = slurp(errfd);
  unlink(outname);
  unlink(errname);
  end.aborted = WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT;
  if (WIFEXITED(status)) end.status = WEXITSTATUS(status);
  return end;
}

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

std::string abortline(const std::function<void()>& body, const std::string& file) {
  ChildEnd end = runchild(body);
  EXPECT_TRUE(end.aborted) << file;
  EXPECT_TRUE(assertline(end.err, file)) << end.err;
  return end.err;
}
