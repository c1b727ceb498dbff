// Runs the evaluation driver on every row of a table of program texts and
// compares what it prints, byte for byte, with the row's expected
// message-line text.
//
//   drivetable DRIVER TABLE
//
// A table is a text file of rows:
//
//   # a comment, and blank lines, are skipped
//   > program text
//   = expected message-line text
//
// A line beginning ">%" or "=%" holds its text with every byte that a line
// cannot show (a newline, a 0 byte, ...) and every "%" written as "%" and
// two hexadecimal digits. The driver's output must be the expected text and
// one newline. Every row runs in a driver process of its own, with the
// program on its standard input.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tests/support/pctext.h"

namespace {

struct Row {
  int line;
  std::string program;
  std::string shown;
};

// The text of a ">" or "=" line: what follows the marker and one blank.
bool linetext(const std::string& line, std::string& text) {
  if (line.size() >= 2 && line[1] == '%') return pctext(line.substr(line.size() > 2 && line[2] == ' ' ? 3 : 2), text);
  text = line.substr(line.size() > 1 && line[1] == ' ' ? 2 : 1);
  return true;
}

// Bytes as a line shows them: printable ones as they are, others escaped.
std::string visible(const std::string& s) {
  std::string out;
  char hex[4];
  for (unsigned char c : s) {
    if (c >= 32 && c < 127 && c != '%') {
      out.push_back(static_cast<char>(c));
    } else {
      std::snprintf(hex, sizeof hex, "%%%02x", c);
      out += hex;
    }
  }
  return out;
}

// Runs the driver with program on its standard input; answers what it
// wrote to standard output, and whether it exited with status 0.
bool rundriver(const char* driver, const std::string& program, std::string& out) {
  int in[2], back[2];
  if (pipe(in) != 0 || pipe(back) != 0) return false;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(back[1], 1);
    close(in[0]);
    close(in[1]);
    close(back[0]);
    close(back[1]);
    execl(driver, driver, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in[0]);
  close(back[1]);
  // The driver reads all of its input before it writes anything.
  for (size_t done = 0; done < program.size();) {
    ssize_t n = write(in[1], program.data() + done, program.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  close(in[1]);
  out.clear();
  char buf[4096];
  for (ssize_t n; (n = read(back[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  close(back[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: drivetable DRIVER TABLE\n";
    return 2;
  }
  std::ifstream file(argv[2], std::ios::binary);
  if (!file) {
    std::cerr << "cannot read " << argv[2] << "\n";
    return 2;
  }
  std::vector<Row> rows;
  std::string line;
  bool open = false;
  for (int number = 1; std::getline(file, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    std::string text;
    if ((line[0] != '>' && line[0] != '=') || !linetext(line, text) || (line[0] == '>') == open) {
      std::cerr << argv[2] << ":" << number << ": not a row of the table\n";
      return 2;
    }
    if (line[0] == '>') {
      rows.push_back({number, text, ""});
    } else {
      rows.back().shown = text;
    }
    open = line[0] == '>';
  }
  if (open) {
    std::cerr << argv[2] << ": the last program has no expected text\n";
    return 2;
  }
  int failed = 0;
  for (const Row& row : rows) {
    std::string got;
    bool exited = rundriver(argv[1], row.program, got);
    if (exited && got == row.shown + "\n") continue;
    ++failed;
    std::cerr << argv[2] << ":" << row.line << ": " << visible(row.program) << "\n  expected " << visible(row.shown)
              << "\n  got      " << visible(got) << (exited ? "" : " (the driver failed)") << "\n";
  }
  std::cout << rows.size() - static_cast<size_t>(failed) << " of " << rows.size() << " rows as expected\n";
  return failed ? 1 : 0;
}
