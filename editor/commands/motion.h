// The commands that move the cursor and the view of the current buffer
// without changing its text. Each beeps, and changes nothing, where it
// cannot move.
#pragma once

void linehome();  // C-a, Home: to the start of the line
void charback();  // C-b, Left: one byte back
void lineends();  // C-e, End: to the line's newline, or the end
void charnext();  // C-f, Right: one byte on
void linenext();  // C-n, Down: one screen row down, same column
void lineprev();  // C-p, Up: one screen row up, same column
void pagedown();  // C-d, Page Down: a screen down
void pageupup();  // C-u, Page Up: a screen up
void viewcent();  // C-l: the view re-centred on the cursor
void viewtail();  // ESC f: the text's last row to the bottom row
void viewhead();  // ESC h: the view to the top of the text
