#include "platform/crtproc.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace plat {

namespace {

void sigsnone(int) {}

// The process id, parent and process group in the text of /proc/<id>/stat;
// false for a text that does not read so (a process gone meanwhile).
bool statread(const std::string& stat, pid_t& id, pid_t& parent, pid_t& group) {
  // The name in parentheses may hold any byte: the fields follow its last ')'.
  size_t close = stat.rfind(')');
  if (close == std::string::npos) return false;
  long self = 0, up = 0, pgrp = 0;
  char state = 0;
  if (std::sscanf(stat.c_str(), "%ld", &self) != 1) return false;
  if (std::sscanf(stat.c_str() + close + 1, " %c %ld %ld", &state, &up, &pgrp) != 3) return false;
  id = static_cast<pid_t>(self);
  parent = static_cast<pid_t>(up);
  group = static_cast<pid_t>(pgrp);
  return true;
}

// SIGINT to the command at pid as Ctrl+C would reach it: to it and to every
// process below it that is still in this process's group (the terminal's
// foreground group when the key is typed). The shell that runs a command
// waits for what it started and, as shells do, goes on when that did not
// die of the signal, so the shell alone is not enough.
void shellkins(pid_t pid) {
  pid_t group = getpgrp();
  std::vector<std::pair<pid_t, pid_t>> members;  // process, parent
  std::error_code error;
  for (std::filesystem::directory_iterator at("/proc", error), end; !error && at != end; at.increment(error)) {
    std::ifstream in(at->path() / "stat");
    std::string stat;
    pid_t id, parent, pgrp;
    if (std::getline(in, stat) && statread(stat, id, parent, pgrp) && pgrp == group) members.emplace_back(id, parent);
  }
  std::vector<pid_t> kin = {pid};
  auto known = [&](pid_t p) { return std::find(kin.begin(), kin.end(), p) != kin.end(); };
  for (bool grew = true; grew;) {
    grew = false;
    for (auto [id, parent] : members) {
      if (known(parent) && !known(id)) {
        kin.push_back(id);
        grew = true;
      }
    }
  }
  for (pid_t p : kin) kill(p, SIGINT);
}

void shellintr(pid_t pid) noexcept {
  try {
    shellkins(pid);
  } catch (const std::bad_alloc&) {
    kill(pid, SIGINT);  // no room for the list: the command's shell at least
  }
}

// The signals as the C library's system sets them around a command, but
// for SIGINT, which is held rather than ignored, so that none is lost: while
// alive, SIGQUIT is ignored, SIGCHLD and (unless ignored) SIGINT are
// blocked for the wait to take them one by one, and the command is to
// start with SIGINT and SIGQUIT at their default actions unless they were
// ignored. SIGCHLD is at its default action too, whatever the process was
// started with: ignored (which a launcher may pass on), the system would
// reap the command itself, send no signal for the wait to take, and keep
// its status from it. The actions and the mask come back when it goes.
class ShellSigs {
 public:
  ShellSigs() {
    struct sigaction usual{};
    usual.sa_handler = SIG_DFL;
    sigemptyset(&usual.sa_mask);
    sigaction(SIGCHLD, &usual, &chldwas);
    struct sigaction ignore{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGQUIT, &ignore, &quitwas);
    struct sigaction intrwas{};
    sigaction(SIGINT, nullptr, &intrwas);
    sigemptyset(&plain);
    if (taken(intrwas)) sigaddset(&plain, SIGINT);
    if (taken(quitwas)) sigaddset(&plain, SIGQUIT);
    sigemptyset(&held);
    sigaddset(&held, SIGCHLD);
    if (taken(intrwas)) sigaddset(&held, SIGINT);
    sigprocmask(SIG_BLOCK, &held, &before);
  }
  ~ShellSigs() {
    sigaction(SIGQUIT, &quitwas, nullptr);
    sigaction(SIGCHLD, &chldwas, nullptr);
    sigprocmask(SIG_SETMASK, &before, nullptr);
  }
  ShellSigs(const ShellSigs&) = delete;
  ShellSigs& operator=(const ShellSigs&) = delete;

  sigset_t held;    // what the wait takes
  sigset_t plain;   // what the command starts with at the default action
  sigset_t before;  // the mask the command starts with

 private:
  static bool taken(const struct sigaction& act) { return (act.sa_flags & SA_SIGINFO) || act.sa_handler != SIG_IGN; }
  struct sigaction quitwas{};
  struct sigaction chldwas{};
};

// A spawn's attributes while alive.
class SpawnAttr {
 public:
  SpawnAttr() { posix_spawnattr_init(&attr); }
  ~SpawnAttr() { posix_spawnattr_destroy(&attr); }
  SpawnAttr(const SpawnAttr&) = delete;
  SpawnAttr& operator=(const SpawnAttr&) = delete;

  posix_spawnattr_t attr;
};

}  // namespace

bool raiseknown(cint sig) {
  constexpr cint known[] = {2, 4, 6, 8, 11, 15, 21, 22};
  return std::find(std::begin(known), std::end(known), sig) != std::end(known);
}

void raiseend() { std::_Exit(3); }

ShellEnd shellrun(const char* command) {
  if (!command) return {std::system(nullptr) != 0, false};
  int status = -1;
  bool asked = false;  // a SIGINT meant for this process came meanwhile
  {
    ShellSigs sigs;
    SpawnAttr spawn;
    posix_spawnattr_setsigdefault(&spawn.attr, &sigs.plain);
    posix_spawnattr_setsigmask(&spawn.attr, &sigs.before);
    posix_spawnattr_setflags(&spawn.attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    char shname[] = "sh", dashc[] = "-c", dashes[] = "--";
    char* argv[] = {shname, dashc, dashes, const_cast<char*>(command), nullptr};
    pid_t pid;
    if (posix_spawn(&pid, "/bin/sh", nullptr, &spawn.attr, argv, environ) != 0) return {127, false};
    for (;;) {
      pid_t done = waitpid(pid, &status, WNOHANG);
      if (done == pid) break;
      if (done < 0) {
        status = -1;
        break;
      }
      siginfo_t info;
      if (sigwaitinfo(&sigs.held, &info) != SIGINT) continue;  // SIGCHLD, or a handler ran
      // The terminal's SIGINT (Ctrl+C) went to the command as well, which
      // decides what comes of it. Any other was sent to this process alone:
      // the command gets it as from the key, so that the wait ends.
      if (info.si_code != SI_KERNEL) {
        asked = true;
        shellintr(pid);
      }
    }
  }
  ShellEnd end{-1, false};
  if (status != -1 && WIFEXITED(status)) end.status = WEXITSTATUS(status);
  if (status != -1 && WIFSIGNALED(status)) end.broke = WTERMSIG(status) == SIGINT || WTERMSIG(status) == SIGQUIT;
  // Meant for this process: its own action, now that it has it back.
  if (asked) raise(SIGINT);
  return end;
}

void sigsmute() {
  struct sigaction act{};
  act.sa_handler = sigsnone;
  act.sa_flags = SA_RESTART;
  sigemptyset(&act.sa_mask);
  for (int sig : {SIGPIPE, SIGXFSZ}) sigaction(sig, &act, nullptr);
}

}  // namespace plat
