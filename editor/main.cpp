// The editor's process entry: start-up, then the input pump for ever. The
// process ends on Ctrl+C, by an evaluated program's exit, or on one of the
// failures below, each reported before the terminal is touched.
#include <cstdlib>
#include <ctime>
#include <utility>

#include "editor/files/buffiles.h"
#include "editor/files/files.h"
#include "editor/files/paths.h"
#include "editor/input.h"
#include "editor/model/editstate.h"
#include "editor/screen/msgline.h"
#include "editor/screen/repaint.h"
#include "editor/screen/terminal.h"
#include "ffi/registry.h"
#include "platform/crt.h"

namespace {

Text failtext(const char* what, const Text& name) { return textjoin(cstrjoin(what, name), textcstr("\n")); }

// "~/" in paths: the configured home directory when it is one, else "/".
void homestart() {
  Text home = textcstr(QUON_HOME);
  if (textleng(home) == 0 || lastbyte(home) != '/') textpush(home, '/');
  homepath() = dirstest(home) ? std::move(home) : textcstr("/");
}

// Relative paths are taken from the current directory at start.
void workstart() {
  char* cwd = plat::_getcwd(nullptr, 0);
  if (!cwd) failexit(textcstr("Cannot get current directory\n"));
  Text work = textcstr(cwd);
  std::free(cwd);
  if (lastbyte(work) != '/') textpush(work, '/');
  workpath() = std::move(work);
}

// The buffer of one command-line argument, made current.
void argsopen(const char* arg) {
  Text given = textcstr(arg);
  Text path;
  if (textleng(given) > 0 && lastbyte(given) != '/') path = pathfull(given);
  if (textleng(path) == 0) failexit(failtext("Cannot normalize file: ", given));
  if (!filetest(path)) failexit(failtext("Cannot open file: ", path));
  if (!filefind(filebufs(), path)) {
    Text text;
    // A file that cannot be read whole is refused: a part of it saved back
    // would cut the file short.
    if (!fileread(path, text)) failexit(failtext("Cannot open file: ", path));
    filemake(path, std::move(text));
  }
  filename() = std::move(path);
}

}  // namespace

int main(int argc, char** argv) {
  // Eval sees every built-in of the language, in the process state the
  // driver gives programs too; the editor does not start without sockets.
  fullstart();
  namerand.count = static_cast<uint64_t>(std::time(nullptr));
  homestart();
  workstart();
  bootname() = textcstr(".");
  filemake(bootname());
  filename() = bootname();
  for (int i = 1; i < argc; ++i) argsopen(argv[i]);
  drawhook = showhint;
  termraw();
  termopen();
  showmesg(filename());
  drawcall();
  for (;;) keysread();
}
