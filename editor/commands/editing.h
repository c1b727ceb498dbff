// The editing commands that change the text through the edit journal, one
// record each, so that one undo takes each back: backspace, the kill to the
// cut text, the paste, and Taps, a byte inserted a typed number of times.
#pragma once

// DEL (and Delete, after the dispatcher stepped over the byte): in insert
// mode the byte before the cursor goes; in overwrite mode only the cursor
// steps back.
void wipeback();
// C-k: the marked region, or else the rest of the line (or the newline at
// the cursor), goes into the cut text; kills in a row collect in one cut
// text.
void linekill();
// Ctrl+Space: the cut text inserted at the cursor.
void killyank();
// ESC t, modal: a decimal count typed at the prompt, then the key whose
// byte is inserted that many times.
void tapsmode();
