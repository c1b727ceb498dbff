// The commands that treat the current buffer as a program of the language:
// ESC e runs it (the marked region, or the whole text) and shows the
// printed value or the first fault on the message line, the cursor on the
// fault's position; ESC v checks the whole text's brackets and reorders its
// top-level definitions by name as one undoable edit. Both are modal
// commands (editor/commands/modal.h) that stay on their result screen until a key
// that is not one of their message and colour keys leaves it.
#pragma once

// What ESC e says, with a beep, when it cannot get the memory it needs.
inline constexpr const char* memsrun = "Not enough memory to run the program";
// What ESC v says likewise.
inline constexpr const char* memsvows = "Not enough memory to sort the definitions";

// ESC e, and each key while its result shows.
void evalmode();
// The screen while the result shows: the buffer under the mode word "Eval".
void evaldraw();

// ESC v, and each key while a fault shows.
void vowsmode();
// The screen while a fault shows: the buffer under the mode word "Vows".
void vowsdraw();
