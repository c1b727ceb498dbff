#include "editor/terminal.h"

int64_t termcols = 0;
int64_t termrows = 0;
