// The bug log of a test: a private file instead of the program's shared
// "/tmp/both.bug", so that tests running at the same time never see each
// other's lines.
#pragma once

#include <functional>
#include <string>

// Points the bug log at a new empty file of its own while it lives; the
// destructor points it back and removes the file.
class BugFile {
 public:
  BugFile();
  ~BugFile();
  BugFile(const BugFile&) = delete;
  BugFile& operator=(const BugFile&) = delete;
  // Everything the log holds.
  std::string lines() const;

 private:
  std::string path_;
  const char* before_;
};

struct BugRun {
  std::string answer;  // what body returned
  std::string lines;   // what it appended to the bug log
};

// Runs body with a private bug log; answers what body returned and what it
// appended to the log.
BugRun buglines(const std::function<std::string()>& body);
