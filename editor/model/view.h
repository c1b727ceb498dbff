// The view window: which wrapped rows of the current buffer the screen
// shows. Row 0 of the screen is the status row; rows 1 to termrows - 1 show
// the text from viewfrom on. A row holds bytes until it has termcols of them
// or has taken a newline; offsets outside the text read as newlines, so the
// text is followed by blank rows and backward scans stop at its start.
//
// Each operation takes the buffer by value and answers the updated copy.
#pragma once

#include <cstdint>

#include "editor/model/bufmap.h"

// The buffer with its cursor in view: unchanged when it is, else re-centred.
TextBuf viewkeep(TextBuf b);
// The cursor set to p (the end of the text at most) and kept in view, the
// view's end to be recomputed.
TextBuf viewgoto(TextBuf b, int64_t p);
// True when the cursor lies within the termrows - 1 rows from viewfrom.
bool viewsees(const TextBuf& b);
// viewfrom moved to the start of the next row; unchanged when the text ends
// within the current row.
TextBuf viewstep(TextBuf b);
// viewfrom set to a row start about half a screen above the cursor's row;
// viewstop to be recomputed.
TextBuf viewhalf(TextBuf b);
// viewfrom moved forward, by less than a row, to the start of a row.
TextBuf viewsnap(TextBuf b);
// viewstop computed from viewfrom: the offset after the last shown row.
TextBuf viewends(TextBuf b);
// The buffer with a valid viewstop.
TextBuf viewlast(TextBuf b);
// The first byte on show at a screen of cols by rows, as viewkeep would
// leave it at that size: viewfrom when the cursor shows from there, else
// viewhalf's. Nothing changes and no memory is taken: a signal handler may
// ask while the editor is elsewhere.
int64_t viewfits(const TextBuf& b, int64_t cols, int64_t rows);
// The cursor's screen column within its row.
int64_t viewcolm(const TextBuf& b);
