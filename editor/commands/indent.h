// Dent, ESC i: the lines of the region (or, without a mark, from the
// cursor to the end of the text) indented by one typed character, or
// unindented by one blank with Enter. Only whole lines count: a line whose
// start and closing newline both lie in the region. The change is one
// journal record, so one undo takes it back.
#pragma once

// The ESC i command; the dispatcher calls it again for every later key
// while ESC i stays pending.
void dentmode();
