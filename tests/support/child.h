// Runs a piece of code in a forked child and collects what it leaves:
// standard output, standard error and how it ended. For checking the exact
// bytes of the assertion line and the fatal line, and that the process aborted.
#pragma once

#include <functional>
#include <string>

struct ChildEnd {
  std::string out;
  std::string err;
  bool aborted = false;  // ended by SIGABRT
  int status = -1;       // exit status when it exited normally
};

ChildEnd runchild(const std::function<void()>& body);

// True when err is exactly one assertion line: "ASSERTION FAILED:" a path
// ending in file, ":", a decimal line number and "\n".
bool assertline(const std::string& err, const std::string& file);

// Runs body in a child that must abort with one assertion line from file
// (checked as a test expectation); answers the line, so that a caller can
// tell two checks apart.
std::string abortline(const std::function<void()>& body, const std::string& file);
