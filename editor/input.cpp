#include "editor/input.h"

#include "editor/dispatch.h"
#include "editor/model/editstate.h"
#include "editor/model/piecetree.h"
#include "editor/screen/keys.h"
#include "editor/screen/terminal.h"
#include "platform/console.h"

void keyspump(const ConsEvent* events, int64_t n, void (*exec)()) {
  for (int64_t i = 0; i < n; ++i) {
    const ConsEvent& e = events[i];
    if (e.kind == conssize) {
      // The frame owed comes first, at the size it was drawn for.
      drawsettle();
      termsize(e.cols, e.rows);
      continue;
    }
    if (e.kind != conskeys || !e.key.down) continue;
    int64_t presses = e.key.repeat ? e.key.repeat : 1;
    for (int64_t p = 0; p < presses; ++p) {
      Text bytes = keysmake(e.key);
      if (textleng(bytes) == 0 || termtiny()) continue;
      Text& held = keysheld();
      textgrow(held, bytes);
      if (!keysdone(held)) continue;
      keysmore = p + 1 < presses || i + 1 < n;
      exec();
      keysmore = 0;
    }
  }
  // Nothing more to read at once: what the keys left owed is shown before
  // the pump waits, and the trees a save left are freed then.
  if (!consready()) {
    drawsettle();
    spanreap();
  }
}

void keysread() {
  ConsEvent events[128];
  int64_t n = consread(events, 128);
  keyspump(events, n, keysexec);
}
