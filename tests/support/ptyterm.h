// A real terminal for editor tests: a tmux server on a socket of its own
// (so that tests running at the same time never meet) runs the program from
// a shell in a pane of the given size. The test sends key bytes, waits for
// rows to appear on the screen (polling, with a time limit that fails the
// test rather than a fixed sleep), counts the bells it rings, resizes the
// pane, writes to the pane's terminal as another program would, reads the
// terminal's modes, whether it shows the alternate screen and how many
// typed bytes wait unread while the program runs, and after the program
// ends reads its exit status and the modes the shell found before and after
// it (stty -g).
#pragma once

#include <termios.h>

#include <functional>
#include <string>
#include <vector>

struct PtyTerm {
  std::string sock;   // the tmux socket name
  std::string dir;    // private directory for the shell's notes
  int cols = 0, rows = 0;

  PtyTerm() = default;
  PtyTerm(const PtyTerm&) = delete;
  PtyTerm& operator=(const PtyTerm&) = delete;
  ~PtyTerm();  // ends the server and removes the directory
};

struct PtyRun {
  std::string program;
  std::vector<std::string> args;
  int cols = 80, rows = 24;
  // Shell commands run just before the program, in the shell that runs it
  // (for example "trap '' HUP" to start it with SIGHUP ignored).
  std::string before;
};

// Starts the server and the program; false when tmux cannot be started.
bool ptyopen(PtyTerm& term, const PtyRun& run);

// Sends bytes to the program as typed keys, exactly as given.
void ptykeys(PtyTerm& term, const std::string& bytes);

// The screen's rows as text, trailing blanks dropped. With whole, the rows
// that scrolled off the top come first and rows the terminal wrapped are
// joined into one.
std::vector<std::string> ptyscreen(PtyTerm& term, bool whole = false);

// The terminal cursor's column and row, from 0; false when unknown.
bool ptycursor(PtyTerm& term, int& x, int& y);

// Polls the screen until test holds for it; false after the time limit.
bool ptywait(PtyTerm& term, const std::function<bool(const std::vector<std::string>&)>& test, double seconds = 20);
// Polls until some row contains the text.
bool ptyshows(PtyTerm& term, const std::string& text, double seconds = 20);

// Resizes the pane.
void ptysize(PtyTerm& term, int cols, int rows);

// The modes of the pane's terminal now; false when they cannot be read.
bool ptymodes(PtyTerm& term, struct termios& modes);

// Writes bytes to the pane's terminal, as another program that shares it
// would; false when it cannot.
bool ptyprint(PtyTerm& term, const std::string& bytes);

// Whether the pane shows its alternate screen now.
bool ptyaltscreen(PtyTerm& term);

// The bytes typed that no program has read yet from the pane's terminal;
// -1 when they cannot be counted.
int ptyqueued(PtyTerm& term);

// The program's process id (0 when not yet known).
int ptypid(PtyTerm& term);

// Signals the program.
void ptykill(PtyTerm& term, int sig);

struct PtyEnd {
  bool ended = false;  // the shell noted the end within the time limit
  int status = -1;     // as the shell's $? reports it: 128 + n for signal n
  std::string before, after;  // stty -g before and after the program
};

// Waits for the program to end and reads what the shell noted.
PtyEnd ptyend(PtyTerm& term, double seconds = 20);

// The bells the program has rung so far; bells close together may count as
// one.
int ptybells(PtyTerm& term);
// Polls until more than seen bells have rung; false after the time limit.
bool ptyrang(PtyTerm& term, int seen, double seconds = 20);

// Ends the tmux server at once: the pane's terminal hangs up.
void ptyhang(PtyTerm& term);

// True when the process is gone (or a zombie) within the time limit.
bool pidgone(int pid, double seconds = 20);
