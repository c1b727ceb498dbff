/*
 * Drives a program inside a detached tmux session on a private socket for terminal tests. ptyopen
 * makes a temporary directory holding a tmux config and a shell script that runs the program and
 * writes its modes, pid and exit status into files there. The other functions either run tmux
 * commands against pane "q" (keys, screen, cursor, resize) or read those files and the pane's
 * terminal directly. Every call needs ptyopen to have succeeded first; the PtyTerm destructor
 * kills the server and removes the directory.
 */
#include "tests/support/ptyterm.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Runs tmux on the term's socket with the given arguments; its standard
// output goes to out. True when it exits with status 0.
bool tmux(const PtyTerm& term, const std::vector<std::string>& args, std::string* out = nullptr) {
  // Each call names this term's socket and config, so commands reach only this term's server.
  std::vector<std::string> argv = {"tmux", "-L", term.sock, "-f", term.dir + "/tmux.conf"};
  argv.insert(argv.end(), args.begin(), args.end());
  int pipefd[2];
  if (pipe(pipefd) != 0) return false;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(pipefd[1], 1);
    close(pipefd[0]);
    close(pipefd[1]);
    // Standard input and error go to /dev/null, so tmux neither reads the test's input nor writes
    // into its output; only standard output is captured.
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 2);
    std::vector<char*> cargs;
    for (std::string& a : argv) cargs.push_back(a.data());
    cargs.push_back(nullptr);
    execvp("tmux", cargs.data());
    _exit(127);
  }
  close(pipefd[1]);
  std::string got;
  char buf[4096];
  // The pipe is drained to end of file before waitpid, so a large output cannot fill the pipe and
  // leave tmux blocked while this process waits.
  for (;;) {
    ssize_t n = read(pipefd[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got.append(buf, static_cast<size_t>(n));
  }
  close(pipefd[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (out) *out = got;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool readfile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  text = all.str();
  return true;
}

std::string chomp(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

void nap() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

bool timeleft(Clock::time_point start, double seconds) {
  return std::chrono::duration<double>(Clock::now() - start).count() < seconds;
}

// Single-quoted for sh.
std::string quote(const std::string& s) {
  std::string q = "'";
  // Each quote becomes close-quote, escaped quote, reopen: it's turns into 'it'\''s'.
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace

PtyTerm::~PtyTerm() {
  if (!sock.empty()) tmux(*this, {"kill-server"});
  if (!dir.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
}

bool ptyopen(PtyTerm& term, const PtyRun& run) {
  char dirname[] = "/tmp/quon-pty-XXXXXX";
  if (!mkdtemp(dirname)) return false;
  term.dir = dirname;
  // The socket name joins the mkdtemp suffix and the pid: directory /tmp/quon-pty-AbC123 in
  // process 4242 gives "quon-AbC123-4242".
  term.sock = "quon-" + term.dir.substr(term.dir.rfind('-') + 1) + "-" + std::to_string(getpid());
  term.cols = run.cols;
  term.rows = run.rows;
  {
    std::ofstream conf(term.dir + "/tmux.conf");
    conf << "set -g remain-on-exit on\nset -g status off\nset -g history-limit 100\n";
    // Every bell the program rings adds a line to the bells file (bells
    // that arrive together may count once).
    conf << "set -g monitor-bell on\nset -g bell-action any\n"
         << "set-hook -g alert-bell 'run-shell \"echo >> " << term.dir << "/bells\"'\n";
    // The shell in the pane notes the modes before and after the program,
    // its process id and its exit status ($? is 128 + n after signal n).
    // INT is caught, not ignored, so that Ctrl+C reaches the program with its
    // default action and the shell lives on to note the status.
    std::ofstream script(term.dir + "/run.sh");
    // The status goes to status.part and is renamed only after the modes are saved, so a status
    // file that ptyend sees is complete and "after" already exists.
    script << "D=$1; shift\n"
              "trap : INT\n"
              "stty -g > \"$D/before\"\n"
           << run.before << "\n"
           << "sh -c 'echo $$ > \"$0/pid\"; exec \"$@\"' \"$D\" \"$@\"\n"
              "echo $? > \"$D/status.part\"\n"
              "stty -g > \"$D/after\"\n"
              "mv \"$D/status.part\" \"$D/status\"\n";
  }
  // Every path and argument passes through quote, so spaces or quotes in them reach the program
  // unchanged.
  std::string command = "exec sh " + quote(term.dir + "/run.sh") + " " + quote(term.dir) + " " + quote(run.program);
  for (const std::string& a : run.args) command += " " + quote(a);
  std::vector<std::string> start = {"new-session", "-d", "-s", "q", "-x", std::to_string(run.cols), "-y", std::to_string(run.rows), command};
  if (tmux(term, start)) return true;
  // A server that will not go to the background runs in the foreground
  // under a child of ours instead.
  pid_t server = fork();
  if (server == 0) {
    // setsid takes the fallback server out of this process's session; -D keeps it in the
    // foreground, and new-session is retried every 20 ms for up to 10 seconds while it starts.
    setsid();
    std::string conf = term.dir + "/tmux.conf";
    execlp("tmux", "tmux", "-L", term.sock.c_str(), "-f", conf.c_str(), "-D", static_cast<char*>(nullptr));
    _exit(127);
  }
  for (Clock::time_point t0 = Clock::now(); timeleft(t0, 10); nap())
    if (tmux(term, start)) return true;
  return false;
}

void ptykeys(PtyTerm& term, const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  // send-keys -H takes each byte as two hex digits, so byte 0x1b is sent as "1b"; at most 256
  // bytes go into one tmux call.
  for (size_t at = 0; at < bytes.size(); at += 256) {
    std::vector<std::string> args = {"send-keys", "-t", "q", "-H"};
    for (size_t i = at; i < bytes.size() && i < at + 256; ++i) {
      unsigned char c = static_cast<unsigned char>(bytes[i]);
      args.push_back(std::string{digits[c >> 4], digits[c & 15]});
    }
    tmux(term, args);
  }
}

std::vector<std::string> ptyscreen(PtyTerm& term, bool whole) {
  std::string text;
  // whole adds -S -, which starts at the beginning of the history, and -J, which joins wrapped
  // lines; otherwise only the visible screen is captured.
  if (whole)
    tmux(term, {"capture-pane", "-p", "-J", "-S", "-", "-t", "q"}, &text);
  else
    tmux(term, {"capture-pane", "-p", "-t", "q"}, &text);
  std::vector<std::string> rows;
  std::istringstream in(text);
  for (std::string row; std::getline(in, row);) rows.push_back(row);
  return rows;
}

bool ptycursor(PtyTerm& term, int& x, int& y) {
  std::string text;
  if (!tmux(term, {"display-message", "-p", "-t", "q", "#{cursor_x} #{cursor_y}"}, &text)) return false;
  // False unless tmux succeeds and both numbers parse.
  return std::sscanf(text.c_str(), "%d %d", &x, &y) == 2;
}

bool ptywait(PtyTerm& term, const std::function<bool(const std::vector<std::string>&)>& test, double seconds) {
  // The screen is checked before the deadline is, so even zero seconds gives one look; after that
  // it polls every 20 ms.
  for (Clock::time_point t0 = Clock::now();; nap()) {
    if (test(ptyscreen(term))) return true;
    if (!timeleft(t0, seconds)) return false;
  }
}

bool ptyshows(PtyTerm& term, const std::string& text, double seconds) {
  return ptywait(
      term,
      [&](const std::vector<std::string>& rows) {
        for (const std::string& row : rows)
          if (row.find(text) != std::string::npos) return true;
        return false;
      },
      seconds);
}

void ptysize(PtyTerm& term, int cols, int rows) {
  tmux(term, {"resize-window", "-t", "q", "-x", std::to_string(cols), "-y", std::to_string(rows)});
  term.cols = cols;
  term.rows = rows;
}

namespace {

// The pane's terminal, opened without becoming anyone's controlling
// terminal; -1 when it cannot be.
int panetty(PtyTerm& term, int mode = O_RDONLY) {
  std::string tty;
  if (!tmux(term, {"display-message", "-p", "-t", "q", "#{pane_tty}"}, &tty)) return -1;
  // O_NOCTTY keeps the tty from becoming this process's controlling terminal, and O_NONBLOCK keeps
  // the open and later reads and writes from waiting.
  return open(chomp(tty).c_str(), mode | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

}  // namespace

bool ptymodes(PtyTerm& term, struct termios& modes) {
  int fd = panetty(term);
  if (fd < 0) return false;
  bool ok = tcgetattr(fd, &modes) == 0;
  close(fd);
  return ok;
}

bool ptyprint(PtyTerm& term, const std::string& bytes) {
  int fd = panetty(term, O_WRONLY);
  if (fd < 0) return false;
  bool ok = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  close(fd);
  return ok;
}

bool ptyaltscreen(PtyTerm& term) {
  std::string on;
  return tmux(term, {"display-message", "-p", "-t", "q", "#{alternate_on}"}, &on) && chomp(on) == "1";
}

int ptyqueued(PtyTerm& term) {
  int fd = panetty(term);
  if (fd < 0) return -1;
  int n = -1;
  // FIONREAD counts the bytes queued for reading on the pane's tty, that is, input the program has
  // not read yet.
  if (ioctl(fd, FIONREAD, &n) != 0) n = -1;
  close(fd);
  return n;
}

int ptypid(PtyTerm& term) {
  std::string text;
  // Answers 0 until the script has written the pid file, so ptykill then sends nothing.
  if (!readfile(term.dir + "/pid", text)) return 0;
  return std::atoi(text.c_str());
}

void ptykill(PtyTerm& term, int sig) {
  int pid = ptypid(term);
  if (pid > 0) kill(pid, sig);
}

PtyEnd ptyend(PtyTerm& term, double seconds) {
  PtyEnd end;
  std::string status;
  // Polls for the status file; on timeout ended stays false and the other fields stay empty.
  for (Clock::time_point t0 = Clock::now(); !readfile(term.dir + "/status", status); nap())
    if (!timeleft(t0, seconds)) return end;
  end.ended = true;
  end.status = std::atoi(status.c_str());
  readfile(term.dir + "/before", end.before);
  readfile(term.dir + "/after", end.after);
  end.before = chomp(end.before);
  end.after = chomp(end.after);
  return end;
}

int ptybells(PtyTerm& term) {
  std::string text;
  if (!readfile(term.dir + "/bells", text)) return 0;
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

// seen is a count taken earlier; answers true as soon as a further bell has arrived.
bool ptyrang(PtyTerm& term, int seen, double seconds) {
  for (Clock::time_point t0 = Clock::now();; nap()) {
    if (ptybells(term) > seen) return true;
    if (!timeleft(t0, seconds)) return false;
  }
}

// Killing the server closes the pane's terminal underneath the program.
void ptyhang(PtyTerm& term) { tmux(term, {"kill-server"}); }

bool pidgone(int pid, double seconds) {
  for (Clock::time_point t0 = Clock::now();; nap()) {
    std::string stat;
    // A missing /proc entry means the process is gone, and a zombie counts as gone too. The state
    // letter sits two characters after the last ')', as in "123 (sh) Z ...", and rfind is used
    // because the name in parentheses can itself contain ')'.
    if (!readfile("/proc/" + std::to_string(pid) + "/stat", stat)) return true;
    size_t paren = stat.rfind(')');
    if (paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] == 'Z') return true;
    if (!timeleft(t0, seconds)) return false;
  }
}
