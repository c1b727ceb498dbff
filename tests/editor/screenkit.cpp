#include "tests/editor/screenkit.h"

#include "editor/cells.h"
#include "editor/editstate.h"
#include "editor/frame.h"
#include "editor/keys.h"
#include "editor/msgline.h"
#include "tests/editor/bufkit.h"

void screenfresh(const std::string& name, const std::string& text, int64_t cols, int64_t rows) {
  editfresh(name, text, cols, rows);
  framflip = 0;
  framrenew();
  mesgtext() = Text();
  mesgleft = 0;
  keysmode = 3;
  pinkword = pinkbase;
  pickspot = 0;
}
