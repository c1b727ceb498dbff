// The editor's process entry: start-up, then the input pump for ever. The
// process ends on Ctrl+C, by an evaluated program's exit, or on one of the
// failures below, each reported before the terminal is touched, or once it
// is given back where the rest of a big file fails after its first screen.
#include <cstdlib>
#include <ctime>
#include <new>
#include <utility>

#include "editor/files/buffiles.h"
#include "editor/files/files.h"
#include "editor/files/paths.h"
#include "editor/input.h"
#include "editor/model/editstate.h"
#include "editor/model/textbuf.h"
#include "editor/model/view.h"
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

// How much of the file shown first is read before its first screen: more
// than any terminal's cells, where one byte takes one cell at the most.
constexpr int64_t headsize = int64_t{256} << 10;

// The text of the file whose buffer is shown first: the whole of a small
// one; of a bigger one, a copy of its head, the rest left to read into
// room.
bool headread(const Text& path, FileRead& room, Text& text) {
  if (!readopen(path, room)) return false;
  if (room.cap <= headsize) return readrest(room, text);
  if (!readpart(room, headsize)) return false;
  try {
    text = textmake(textdata(room.text), room.have);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// The buffer of one command-line argument, made current; with room, the
// buffer shown first, whose rest waits there when only its head is read.
void argsopen(const char* arg, FileRead* room) {
  Text given = textcstr(arg);
  Text path;
  if (textleng(given) > 0 && lastbyte(given) != '/') path = pathfull(given);
  if (textleng(path) == 0) failexit(failtext("Cannot normalize file: ", given));
  if (!filetest(path)) failexit(failtext("Cannot open file: ", path));
  if (!filefind(filebufs(), path)) {
    Text text;
    // A file that cannot be read whole is refused: a part of it saved back
    // would cut the file short.
    if (!(room ? headread(path, *room, text) : fileread(path, text))) failexit(failtext("Cannot open file: ", path));
    filemake(path, std::move(text));
  }
  filename() = std::move(path);
}

// True when the screen laid out from the current buffer's view ends inside
// its first n bytes: then it is the screen of every text that begins with
// them.
bool viewwithin(int64_t n) { return viewends(bufsthis()).viewstop <= n; }

// The rest of the current buffer's file, after its head: the buffer over
// the whole text, shown again (nothing goes out where the screen is the
// same). Refused as a file that cannot be read whole, the terminal given
// back first.
void restread(FileRead& room) {
  Text whole;
  bool read = readrest(room, whole);
  try {
    if (read) bufsthis() = bufsgrow(bufsthis(), std::move(whole));
  } catch (const std::bad_alloc&) {
    read = false;
  }
  if (!read) failexit(failtext("Cannot open file: ", filename()));
  drawcall();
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
  // The first screen of a big file does not wait for the whole file: its
  // head is read first, and the rest once that screen is out, before any
  // key is handled (they wait in the terminal meanwhile).
  FileRead room;
  for (int i = 1; i < argc; ++i) argsopen(argv[i], i + 1 == argc ? &room : nullptr);
  bool part = room.file.fd >= 0;
  drawhook = showhint;
  termraw();
  drawmute = part;
  termopen();
  drawmute = 0;
  showmesg(filename());
  // Only a screen that the rest cannot change is shown before it is read.
  if (!part || viewwithin(room.have)) drawcall();
  if (part) restread(room);
  for (;;) keysread();
}
