/*
 * Gives each test its own bug log: BugFile swaps the shared bugpath for a fresh mkstemp file,
 * reads it back on request and restores the earlier path when destroyed. buglines wraps one run of
 * body in such a scope.
 */
#include "tests/support/buglines.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "foundation/failstop.h"

BugFile::BugFile() : before_(bugpath) {
  char name[] = "/tmp/quon-bug-XXXXXX";
  int fd = ::mkstemp(name);
  if (fd < 0) {
    ADD_FAILURE() << "no private bug log: mkstemp failed";
    return;
  }
  ::close(fd);
  path_ = name;
  bugpath = path_.c_str();
}

BugFile::~BugFile() {
  bugpath = before_;
  if (!path_.empty()) ::unlink(path_.c_str());
}

std::string BugFile::lines() const {
  std::ifstream in(path_, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

BugRun buglines(const std::function<std::string()>& body) {
  BugFile log;
  std::string answer = body();
  return {answer, log.lines()};
}
