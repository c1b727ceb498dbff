#include "editor/files/buffiles.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

#include "editor/files/files.h"
#include "editor/journal/journal.h"
#include "editor/model/bufedit.h"
#include "editor/model/editstate.h"
#include "editor/model/textbuf.h"
#include "editor/screen/frame.h"
#include "editor/screen/msgline.h"
#include "editor/screen/repaint.h"
#include "foundation/must.h"
#include "foundation/textmaps.h"
#include "platform/crt.h"

NameRand namerand = {2, 2, 1, 2, 2};

namespace {

// Names of new buffers whose file does not exist yet: their first save
// creates it, and fails rather than write into a file someone else put
// under the predictable name meanwhile.
TextSet& filefresh() {
  static TextSet names;
  return names;
}

}  // namespace

unsigned namebit() {
  NameRand& r = namerand;
  if (r.count < 2) r.count = 2;
  uint64_t d = r.digits;
  if (d == 1) {
    r.count += 1;
    d = r.count;
  }
  r.digits = d >> 1;
  uint64_t x = r.digits == 1 ? ~r.count & 1 : r.digits & 1;
  uint64_t first = (d & 1) ^ x;
  uint64_t b;
  if ((r.pair & 0xff) == 1) {
    uint64_t e = r.digits2;
    if (e == 1) {
      r.second += 1;
      e = r.second;
    }
    b = e & 1;
    r.digits2 = e >> 1;
    r.pair = b + 2;
  } else {
    b = r.pair & 1;
    r.pair >>= 1;
  }
  return static_cast<unsigned>(first ^ b);
}

Text namemake(int64_t v) {
  static constexpr char digits[] = "0123456789ABCDEFGHIJKLMNOPQRUSTVWZXY";
  Text name = textcstr("/tmp/quon.new.000000");
  for (int64_t k = textleng(name) - 1; v > 0; --k, v /= 36) textpoke(name, k) = static_cast<unsigned char>(digits[v % 36]);
  return name;
}

void filemake(Text name, Text text) {
  MUST(filefind(filebufs(), name) == nullptr);
  MUST(logshead(editlogs(), name) == nullptr);
  fileslot(filebufs(), name) = bufsmake(std::move(text));
  logsadds(EditEntry{std::move(name), Text(), 0, 0, kindswap});
}

int filesave() {
  TextBuf b = bufsthis();
  if (bufssame(b)) return 0;
  const Text& name = filename();
  // The text becomes the original as one copy; made first, the file is
  // written from it in big runs and the tree is walked once, not once for
  // the file and again for the copy (a typed text has a node per byte).
  // Where that memory is refused the file is written straight out of the
  // tree's nodes all the same.
  Text flat;
  bool have = false;
  try {
    flat = bufsflat(b);
    have = true;
  } catch (const std::bad_alloc&) {
  }
  if (textdiff(name, bootname())) {
    TextSetNode* fresh = setstrfind(filefresh(), name);
    FileMake make = fresh ? FileMake::fresh : FileMake::keep;
    int err = have ? fileputs(name, flat, make) : fileputs(name, b.root, make);
    if (err != 0) return err;
    if (fresh) setstrerase(filefresh(), fresh);
  }
  try {
    bufsthis() = have ? bufsonto(std::move(b), std::move(flat)) : bufsbase(std::move(b));
  } catch (const std::bad_alloc&) {
    // The file holds the text, but the text cannot become the original
    // without a copy of it. The old pieces and the old original stay, and
    // the buffer counts as changed until a save makes it the original: a
    // text undone back to the old original must still be written.
    bufsthis().stale = 1;
  }
  return 0;
}

void fileshut(Text name) {
  if (textsame(name, bootname())) {
    ringbell();
    return;
  }
  BufMap& map = filebufs();
  BufNode* node = filefind(map, name);
  MUST(node != nullptr);
  spanfree(node->elem.value.root);
  node->elem.value.root = nullptr;
  filedrop(map, node);
  EditRecord* record = logshead(editlogs(), name);
  MUST(record != nullptr);
  while (record && textsame(record->elem.file, name)) {
    EditRecord* next = treesucc(record);
    logsdrop(record);
    record = next;
  }
  if (TextSetNode* fresh = setstrfind(filefresh(), name)) setstrerase(filefresh(), fresh);
  if (textsame(name, filename())) {
    MUST(map != nullptr);
    filename() = treefrst(map)->elem.key;
  }
}

void filegoto(Text name) {
  MUST(filefind(filebufs(), name) != nullptr);
  filename() = name;
  showmesg(std::move(name));
}

int filemove(Text path) {
  if (textsame(path, filename())) return 0;
  FileMake make = FileMake::fresh;
  struct stat st;
  if (::stat(textchrs(path), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (!S_ISREG(st.st_mode)) return ENXIO;
    make = FileMake::keep;
  }
  // A new buffer's name is written only as a new file.
  if (setstrfind(filefresh(), path)) make = FileMake::fresh;
  // The new buffer's original, had before anything is written: without the
  // memory for it the save-as fails with the disk as it was.
  Text text = bufsflat(bufsthis());
  if (int err = fileputs(path, text, make)) return err;
  if (filefind(filebufs(), path)) fileshut(path);
  filemake(path, std::move(text));
  if (textdiff(filename(), bootname())) fileshut(filename());
  filename() = std::move(path);
  return 0;
}

void savekey() {
  cmdsinit();
  if (bufssame(bufsthis())) {
    ringbell();
    return;
  }
  // Refused its memory before anything is written, filesave throws with
  // the file and the buffer as they were, and the dispatcher says so.
  if (int err = filesave()) {
    ringbell();
    // Redrawn all the same, or the reason would not show.
    showmesg(textjoin(textjoin(cstrjoin("Cannot write ", filename()), textcstr(": ")), textcstr(std::strerror(err))));
  } else if (bufsthis().stale) {
    ringbell();
    showmesg(textjoin(cstrjoin("Saved ", filename()), textcstr("; not enough memory to mark it unchanged")));
  } else {
    // The name, as when the file was opened: a failure reported by an
    // earlier save is over.
    showmesg(filename());
  }
  drawcall();
}

void shutkey() {
  cmdsinit();
  BufMap& map = filebufs();
  if (textsame(filename(), bootname()) || (!map->left && !map->right)) {
    ringbell();
    return;
  }
  fileshut(filename());
  showmesg(filename());
  drawcall();
}

void fileanew() {
  cmdsinit();
  plat::_mkdir("/tmp");
  Text name;
  for (;;) {
    int64_t v = 0;
    for (int i = 0; i < 31; ++i) v |= int64_t{namebit()} << i;
    name = namemake(v);
    // Any entry counts as taken, a dangling link too; a name that cannot be
    // examined counts as free, and its save reports why it failed.
    struct stat st;
    if (::lstat(textchrs(name), &st) != 0 && !filefind(filebufs(), name)) break;
  }
  setstrput(filefresh(), name);
  filemake(name);
  filename() = name;
  showmesg(name);
  drawcall();
}
