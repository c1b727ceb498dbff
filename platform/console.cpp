#include "platform/console.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

#include "platform/crt.h"
#include "platform/endsigs.h"
#include "platform/keyseqs.h"

namespace {

// What the restore has to undo; plain data, read from signal handlers.
constexpr int restmode = 1;  // the saved modes are to be put back
constexpr int restshow = 2;  // the alternate screen is to be left
std::atomic<int> restwork{0};
// What the editor has asked for (the same bits), which consback applies
// again; the final restore clears it, so that nothing applies it after.
std::atomic<int> restwant{0};
pid_t restowner = 0;
struct termios savedmode;
struct termios rawmode;

// Where SIGINT goes instead of ending the process; null for the end.
std::atomic<std::atomic<bool>*> intrflag{nullptr};
static_assert(std::atomic<std::atomic<bool>*>::is_always_lock_free, "read by a signal handler");

// What draws the screen again on a continue while the editor draws nothing
// itself (conspaint); null for nothing.
using PaintFn = void (*)(int16_t cols, int16_t rows);
std::atomic<PaintFn> painter{nullptr};
static_assert(std::atomic<PaintFn>::is_always_lock_free, "read by a signal handler");

int keysfd = -1;  // private duplicate of descriptor 0
int scrnfd = -1;  // private duplicate of descriptor 1
int winchfd[2] = {-1, -1};

// The actions of the ending signals (platform/endsigs.h) before ours: each
// of ours restores the terminal on its way, then ends the process as it
// would have.
struct sigaction sigsbefore[NSIG];

// The crash handlers run here, so that a stack overflow still restores.
alignas(16) char sigstack[1 << 16];

constexpr char needterm[] = "Quon needs a terminal\n";

// A wake-up on the size pipe: consread answers it with a size record, which
// has the editor measure and draw the whole screen again.
void sizewake() {
  char one = 1;
  ssize_t done = write(winchfd[1], &one, 1);  // a full pipe already holds enough wake-ups
  (void)done;
}

// Undoes what restwork says, and nothing twice: the restore of every way
// out and of a stop.
void restundo() {
  if (restowner != getpid()) return;
  int work = restwork.exchange(0);
  if (work & restshow) {
    static constexpr char leave[] = "\x1b[0m\x1b[?1049l";
    plat::writeall(scrnfd, leave, sizeof leave - 1);
  } else if (work & restmode) {
    static constexpr char plain[] = "\x1b[0m";
    plat::writeall(scrnfd, plain, sizeof plain - 1);
  }
  // Keys typed but not yet read go too: they were meant for the editor, not
  // for the shell that gets the terminal back.
  if (work & restmode) tcsetattr(keysfd, TCSAFLUSH, &savedmode);
}

// Applies what restwant asks for. Async-signal-safe.
void wantapply() {
  if (restowner != getpid()) return;
  int want = restwant.load();
  if (want & restmode) tcsetattr(keysfd, TCSADRAIN, &rawmode);
  if (want & restshow) {
    // Entering the alternate screen while on it changes nothing but the
    // cells, which the editor draws again.
    static constexpr char enter[] = "\x1b[?1049h";
    plat::writeall(scrnfd, enter, sizeof enter - 1);
  }
  restwork.fetch_or(want);
}

// The terminal taken over again after a stop: the modes, then the screen
// that conspaint left to draw, at the window's size now (it may have
// changed while the process was stopped), and a size record for the
// editor's own redraw. Async-signal-safe.
void takeback() {
  wantapply();
  PaintFn paint = painter.load();
  if (paint && restowner == getpid() && restwant.load()) {
    int16_t cols, rows;
    conswide(cols, rows);
    paint(cols, rows);
  }
  sizewake();
}

// A stop asked for from outside (kill -TSTP, a job-control stop): the
// terminal goes back to the shell first, then the process stops as it would
// have without us. Where the system drops the stop (a process group with no
// shell left to continue it), or once the process is continued, the
// editor's modes come back and the screen is drawn again.
void sigstops(int sig) {
  int keep = errno;
  restundo();
  struct sigaction plain{}, mine{};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  sigaction(sig, &plain, &mine);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(sig);
  sigprocmask(SIG_BLOCK, &only, nullptr);
  sigaction(sig, &mine, nullptr);
  takeback();
  errno = keep;
}

// Continued after any stop, also one we could not see coming (SIGSTOP):
// whatever had the terminal meanwhile may have changed its modes.
void sigsconts(int) {
  int keep = errno;
  takeback();
  errno = keep;
}

void sigsends(int sig) {
  if (sig == SIGINT) {
    if (std::atomic<bool>* flag = intrflag.load()) {
      flag->store(true);
      return;
    }
  }
  int keep = errno;
  consrest();
  // Ends the process the way the signal would have without us: the signal is
  // blocked while this runs, so it is delivered with its old action on return.
  sigaction(sig, &sigsbefore[sig], nullptr);
  raise(sig);
  errno = keep;
}

void sigswinch(int) {
  int keep = errno;
  sizewake();
  errno = keep;
}

// A close-on-exec duplicate of fd above 2, so that no program closing or
// reopening the standard descriptors can reach it.
int privfd(int fd) { return fcntl(fd, F_DUPFD_CLOEXEC, 3); }

// fd itself when it lies above 2 already, else a private duplicate in its
// place.
int privmove(int fd) {
  if (fd > 2) return fd;
  int moved = privfd(fd);
  close(fd);
  return moved;
}

void sigsarm() {
  stack_t old;
  if (sigaltstack(nullptr, &old) == 0 && (old.ss_flags & SS_DISABLE)) {
    stack_t alt{};
    alt.ss_sp = sigstack;
    alt.ss_size = sizeof sigstack;
    sigaltstack(&alt, nullptr);
  }
  for (const plat::EndSig& end : plat::endsigs) {
    int sig = end.sig;
    struct sigaction act{};
    act.sa_handler = sigsends;
    act.sa_flags = SA_ONSTACK;
    sigemptyset(&act.sa_mask);
    sigaction(sig, nullptr, &sigsbefore[sig]);
    // A signal ignored when we started (nohup) stays ignored, and one the
    // program already catches keeps its handler.
    if (sigsbefore[sig].sa_handler != SIG_DFL) continue;
    sigaction(sig, &act, nullptr);
  }
  struct sigaction winch{};
  winch.sa_handler = sigswinch;
  winch.sa_flags = SA_RESTART;
  sigemptyset(&winch.sa_mask);
  sigaction(SIGWINCH, &winch, nullptr);
  // The stop and the continue wait for each other's handler: a screen drawn
  // on a continue is written whole, never cut into by another.
  struct sigaction stops{};
  stops.sa_handler = sigstops;
  stops.sa_flags = SA_RESTART;
  sigemptyset(&stops.sa_mask);
  sigaddset(&stops.sa_mask, SIGCONT);
  // A stop ignored when we started stays ignored.
  struct sigaction was{};
  sigaction(SIGTSTP, nullptr, &was);
  if (was.sa_handler == SIG_DFL) sigaction(SIGTSTP, &stops, nullptr);
  struct sigaction conts{};
  conts.sa_handler = sigsconts;
  conts.sa_flags = SA_RESTART;
  sigemptyset(&conts.sa_mask);
  sigaddset(&conts.sa_mask, SIGTSTP);
  sigaction(SIGCONT, &conts, nullptr);
}

// Input read from the terminal and not yet decoded, and key presses decoded
// and not yet handed out.
struct Inbox {
  unsigned char bytes[4096];
  int64_t head = 0, tail = 0;
  ConsEvent keys[seqskeys];
  int64_t keyhead = 0, keytail = 0;
  KeySeqs seqs = seqsmake(0x7f);
  int64_t quietat = 0;  // when the open sequence counts as complete, in ms
};
Inbox inbox;

int64_t nowms() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void boxkeys(const ConsKey* keys, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    ConsEvent& e = inbox.keys[inbox.keytail++];
    e.kind = conskeys;
    e.key = keys[i];
    e.cols = e.rows = 0;
  }
}

}  // namespace

void consopen() {
  if (keysfd >= 0) return;
  if (!isatty(0)) {
    plat::writeall(2, needterm, sizeof needterm - 1);
    std::exit(1);
  }
  keysfd = privfd(0);
  scrnfd = privfd(1);
  if (scrnfd < 0) scrnfd = privfd(0);  // standard output closed: the terminal is read-write
  int pipefd[2];
  if (keysfd < 0 || scrnfd < 0 || pipe2(pipefd, O_NONBLOCK | O_CLOEXEC) != 0 || tcgetattr(keysfd, &savedmode) != 0) {
    plat::writeall(2, needterm, sizeof needterm - 1);
    std::exit(1);
  }
  winchfd[0] = privmove(pipefd[0]);
  winchfd[1] = privmove(pipefd[1]);

  inbox.seqs = seqsmake(savedmode.c_cc[VERASE]);
  rawmode = savedmode;
  rawmode.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP);
  rawmode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  rawmode.c_cc[VQUIT] = _POSIX_VDISABLE;
  rawmode.c_cc[VSUSP] = _POSIX_VDISABLE;
  rawmode.c_cc[VMIN] = 1;
  rawmode.c_cc[VTIME] = 0;
  restowner = getpid();
  restwant.store(restmode);
  restwork.store(restmode);
  std::atexit(consrest);
  sigsarm();
  wantapply();
}

void consintr(std::atomic<bool>* flag) { intrflag.store(flag); }

void conspaint(void (*paint)(int16_t cols, int16_t rows)) { painter.store(paint); }

void consshow() {
  static constexpr char enter[] = "\x1b[?1049h";
  plat::writeall(consfdout(), enter, sizeof enter - 1);
  restwant.fetch_or(restshow);
  restwork.fetch_or(restshow);
}

void consback() { wantapply(); }

void consrest() {
  if (restowner != getpid()) return;
  // First, so that a continue signal arriving from here on applies nothing.
  restwant.store(0);
  restundo();
}

void consgone() {
  consrest();
  std::exit(1);
}

int consfdout() { return scrnfd >= 0 ? scrnfd : 1; }

void conswide(int16_t& cols, int16_t& rows) {
  struct winsize ws{};
  if (ioctl(keysfd >= 0 ? keysfd : 0, TIOCGWINSZ, &ws) != 0) ws.ws_col = ws.ws_row = 0;
  cols = static_cast<int16_t>(ws.ws_col > 32767 ? 32767 : ws.ws_col);
  rows = static_cast<int16_t>(ws.ws_row > 32767 ? 32767 : ws.ws_row);
}

int64_t consread(ConsEvent* out, int64_t cap) {
  int64_t made = 0;
  for (;;) {
    while (made < cap && inbox.keyhead < inbox.keytail) out[made++] = inbox.keys[inbox.keyhead++];
    if (made == cap) return made;
    inbox.keyhead = inbox.keytail = 0;
    if (inbox.head < inbox.tail) {
      ConsKey keys[seqskeys];
      boxkeys(keys, seqsfeed(inbox.seqs, inbox.bytes[inbox.head++], keys));
      continue;
    }
    if (made > 0) return made;

    // An open sequence waits for its next byte only so long; bytes that
    // have arrived meanwhile still count, so the poll runs even when the
    // time is already up.
    int timeout = -1;
    if (seqsopen(inbox.seqs)) {
      int64_t left = inbox.quietat - nowms();
      timeout = left > 0 ? static_cast<int>(left) : 0;
    }
    struct pollfd fds[2] = {{winchfd[0], POLLIN, 0}, {keysfd, POLLIN, 0}};
    int ready = poll(fds, 2, timeout);
    if (ready < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      consgone();
    }
    if (ready == 0) {
      if (seqsopen(inbox.seqs) && nowms() >= inbox.quietat) {
        ConsKey keys[seqskeys];
        boxkeys(keys, seqslate(inbox.seqs, keys));
      }
      continue;
    }
    if (fds[0].revents & POLLIN) {
      // One size record per signal; wake-ups beyond cap stay in the pipe.
      char wakes[64];
      int64_t room = cap < 64 ? cap : 64;
      ssize_t n = read(winchfd[0], wakes, static_cast<size_t>(room));
      int16_t cols, rows;
      conswide(cols, rows);
      for (ssize_t i = 0; i < n; ++i) out[made++] = ConsEvent{conssize, ConsKey{}, cols, rows};
      if (made > 0) return made;
    }
    if (fds[1].revents) {
      ssize_t n = read(keysfd, inbox.bytes, sizeof inbox.bytes);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) consgone();  // end of file, or the terminal hung up (EIO)
      inbox.head = 0;
      inbox.tail = n;
      inbox.quietat = nowms() + 50;
    }
  }
}

bool consready() {
  if (inbox.keyhead < inbox.keytail || inbox.head < inbox.tail) return true;
  if (keysfd < 0) return false;
  struct pollfd fds[2] = {{winchfd[0], POLLIN, 0}, {keysfd, POLLIN, 0}};
  int ready;
  do {
    ready = poll(fds, 2, 0);
  } while (ready < 0 && errno == EINTR);
  return ready > 0;
}

bool consowns(int fd) { return fd >= 0 && (fd == keysfd || fd == scrnfd || fd == winchfd[0] || fd == winchfd[1]); }
