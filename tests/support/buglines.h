// The lines a piece of code appends to the bug log, free of lines that other
// tests running at the same time append.
#pragma once

#include <functional>
#include <string>

struct BugRun {
  std::string answer;  // what body returned
  std::string lines;   // what it appended to the bug log
};

// Runs body in a child process that sees a private, empty /tmp, and answers
// what body returned and what the bug log then holds. Where the machine
// refuses a private /tmp, body runs in this process and the lines are what
// the shared log grew by.
BugRun buglines(const std::function<std::string()>& body);
