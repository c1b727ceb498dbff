#include "tests/support/child.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <regex>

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
  static const std::regex shape("ASSERTION FAILED:(.+):([0-9]+)\n");
  std::smatch m;
  if (!std::regex_match(err, m, shape)) return false;
  std::string path = m[1].str();
  return path.size() >= file.size() && path.compare(path.size() - file.size(), file.size(), file) == 0;
}
