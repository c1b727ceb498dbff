// The host terminal as the editor's console. The editor was written against
// a console that hands it key presses and window-size changes as records; a
// terminal sends bytes instead, so this layer reads the bytes back into the
// key presses that send them (platform/keyseqs.h) and turns SIGWINCH into
// size records.
//
// It also owns the terminal's state while the editor runs: the modes saved
// at start, raw mode, the alternate screen, and private duplicates of the
// terminal descriptors, so that a program run by Eval that closes
// descriptor 0, 1 or 2 cannot take keys or screen away. consrest puts the
// terminal back; every way out of the process reaches it (exit, the fatal
// signals, the assertion line through the hook the editor gives foundation).
// A stop gives the terminal back for as long as it lasts, and consback takes
// it over again after anything else may have changed it.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/consrecs.h"

// Takes over the terminal on standard input. Standard input that is not a
// terminal gives "Quon needs a terminal" on standard error and exit
// status 1. Otherwise: private close-on-exec duplicates of descriptors 0
// and 1 above 2, the modes saved, raw mode (no line editing, echo, flow
// control or input translation; Ctrl+C still raises SIGINT, while Ctrl+\ and
// Ctrl+Z arrive as keys), SIGWINCH on a self-pipe, and consrest on exit and
// on every signal that ends the process. SIGTSTP from outside restores the
// terminal, then stops the process as it would have; on SIGCONT (and where
// the system drops the stop) the modes and the alternate screen are applied
// again and consread reports a size record, so that the screen is drawn
// again whole. Runs once.
void consopen();

// While flag is not null, SIGINT (Ctrl+C) only sets *flag and the process
// goes on: the editor asks for this while a program it runs could take any
// time, so that Ctrl+C stops the program, not the editor. Null puts back
// the end of the process on SIGINT.
void consintr(std::atomic<bool>* flag);

// While paint is not null, it is called each time a continue after a stop
// takes the terminal over again, with the window's size then (0 by 0 when
// it cannot be read), to draw the screen of an evaluation under way: the
// editor cannot draw it itself until the program ends, since the size
// record of the continue waits until then, and the window may have been
// resized while the process was stopped. It runs in a signal handler, so
// it must be async-signal-safe. Null draws nothing.
void conspaint(void (*paint)(int16_t cols, int16_t rows));

// Switches the terminal to its alternate screen; consrest leaves it.
void consshow();

// Applies the editor's modes again, and the alternate screen once consshow
// has switched to it: a program the editor ran may have changed them (stty,
// a screen program on its way out). The screen's cells are then unknown;
// the caller draws them all. Async-signal-safe; does nothing before consopen,
// after consrest, or in a process forked off the editor.
void consback();

// Puts the terminal back as consopen found it: attributes reset, the
// alternate screen left, the saved modes. Async-signal-safe and idempotent;
// does nothing in a process forked off the editor.
void consrest();

// The terminal is gone (end of file or an error on it): restores what can
// be restored and exits with status 1.
[[noreturn]] void consgone();

// The descriptor the screen is written to: the private duplicate once
// consopen has run, else 1.
int consfdout();

// Waits for input and returns between 1 and cap records, the way the
// console returns a batch: key presses (key-up records never come), and one
// size record per SIGWINCH received and per continue after a stop. A key
// sequence that stays incomplete for 50 ms comes out as the keys of its
// bytes.
int64_t consread(ConsEvent* out, int64_t cap);

// True when consread would answer at once: records or bytes it holds, or
// input or a size change to read now (a poll that does not wait). False
// before consopen. The editor asks it to tell whether a screen it is about
// to draw would be replaced by the next key's at once.
bool consready();

// The terminal's size now; 0 by 0 when it cannot be read.
void conswide(int16_t& cols, int16_t& rows);

// True for a descriptor the console keeps for itself: its private
// duplicates of the terminal and the ends of its size pipe. A program run
// by Eval may not wrap one in a stream, whose fclose would close it.
bool consowns(int fd);
