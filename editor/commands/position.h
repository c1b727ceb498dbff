// The commands about where the cursor stands: ESC b goes to a byte offset
// typed in base-64 digits, ESC l to the start of a line typed in decimal,
// and ESC m reports the cursor's offset and line and turns a following
// letter into the control key of that letter.
#pragma once

// ESC b, modal: the prompt takes base-64 digits; Enter goes there, to the
// end of the text at most.
void bytemode();
// ESC l, modal: the prompt takes decimal digits; Enter goes to the start of
// that line, to the end of the text at most; line 0 or none rings the bell.
void linegoto();
// ESC m, modal: "byte:" with the cursor and the text length as five base-64
// digits each; TAB adds the cursor's line, Enter its line and the number of
// lines. Any other key leaves and runs, a letter as its control key, "_" as
// the undo key, a space as nothing.
void metashow();
