// The editor's shared state: the long-lived texts every command may read or
// replace, the buffer map and the lookup of the current buffer, and the
// scalar settings several commands share.
//
// The texts and the buffer map are function-local statics, made on first
// use and released at exit; each accessor answers a reference to the handle
// itself, so that storing a new value releases the old one.
#pragma once

#include <cstdint>

#include "editor/model/bufmap.h"
#include "foundation/text.h"
#include "foundation/textvector.h"

// The current buffer's name: its key in the buffer map ("." for the start
// buffer).
Text& filename();
// The home directory, absolute and ending in "/".
Text& homepath();
// The current directory at start, absolute and ending in "/".
Text& workpath();
// The start buffer's name, ".".
Text& bootname();
// Key bytes read and not yet consumed by a command.
Text& keysheld();
// The cut text: what C-k, ESC a and ESC z put there, and Ctrl+Space inserts.
Text& killtext();
// What was typed at the search, replace and chooser prompts.
Text& seektext();

// Every open buffer by file name. The map owns the piece trees behind its
// buffers and frees them at exit.
BufMap& filebufs();
// The current buffer's slot; its name must have an entry. Commands copy the
// buffer out, change the copy and store it back before reading it again.
TextBuf& bufsthis();

// The screen's columns and rows: 0 until the terminal is opened.
extern int64_t termcols;
extern int64_t termrows;
// The screen a command redraws at its end, unless drawmute is set. The
// screen code installs its default screen here; while it is null a redraw
// draws nothing (headless runs and tests).
using DrawHook = void (*)();
extern DrawHook drawhook;
extern uint8_t drawmute;
// 1 after any command but a kill, so that the next kill starts a fresh cut
// text.
extern uint8_t killgap;
// The mark: a byte offset of the current buffer, -1 for none. Mark mode
// (ESC j) sets it at the cursor; the region is the bytes from the lower to
// the higher of mark and cursor (marklow and markhigh below give its ends;
// without a mark the region commands take the text from the cursor, or the
// whole text, as each says). The commands that act on the region (C-k,
// ESC e, ESC i, ESC x) read it and clear it when they are done; Mark mode
// clears it before any key it does not keep the mark for.
extern int64_t markspot;
// The start of the marked region: the lower of mark and cursor, or the
// cursor without a mark.
int64_t marklow();
// The end of the marked region: the higher of mark and cursor, or the text
// length without a mark.
int64_t markhigh();
// The choosers' state, shared by the Open, Save and buffer choosers: the
// entries in the order shown, the selected one (the buffer chooser counts
// screen positions instead), and the width in bytes of the widest entry,
// which fixes the width of a column.
TextVector& picklist();
extern int64_t pickspot;
extern int64_t pickwide;

// Calls drawhook unless drawmute is set. When the next key is already
// there (keysmore, or input the console holds or can read at once), its
// command would replace the frame at once: the redraw runs with drawlazy
// set, and a screen that honours it leaves its frame owed.
void drawcall();

// Set by the input pump while the key it runs has more key presses behind
// it in the records it read.
extern uint8_t keysmore;
// True when the next key is already there: keysmore, or input the console
// holds or can read at once.
bool keysnext();
// 1 while drawcall runs a redraw whose frame may wait: a screen that
// honours it does only what the redraw changes in the editor (the view
// kept around the cursor), sends nothing, and sets it to 2, after which
// drawcall keeps the hook in drawowed.
extern uint8_t drawlazy;
// The redraw whose frame the terminal has not been sent yet, or null. A
// frame sent drops it; the terminal flush sends it before any other bytes.
extern DrawHook drawowed;
// Sends the owed frame by running its redraw again, now in full: nothing
// it shows has changed since, so the frame is the one it would have sent.
// Called before anything else reaches the terminal, before a size change,
// before and after a key whose command may write, wait or change what is
// shown without a redraw of its own, and once no key waits.
void drawsettle();
