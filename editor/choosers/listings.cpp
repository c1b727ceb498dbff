#include "editor/choosers/listings.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <utility>

#include "editor/files/paths.h"
#include "editor/model/editstate.h"
#include "editor/screen/frame.h"

namespace {

// The owner of one directory stream: closed when it goes, unless closed
// (and checked) before.
struct DirStream {
  DIR* dir;
  explicit DirStream(const Text& path) : dir(::opendir(textchrs(path))) {}
  DirStream(const DirStream&) = delete;
  DirStream& operator=(const DirStream&) = delete;
  ~DirStream() {
    if (dir) ::closedir(dir);
  }
  // False when the close failed.
  bool shut() {
    int r = ::closedir(dir);
    dir = nullptr;
    return r == 0;
  }
};

// The name of the next entry other than "." and "..", or false at the end.
bool dirsnext(DirStream& s, const char*& name) {
  while (dirent* e = ::readdir(s.dir)) {
    name = e->d_name;
    if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) return true;
  }
  return false;
}

// The directory form of dir, absolute and normalised; the root for a path
// that climbs above it, so a chooser never lists an empty directory.
Text dirsform(Text dir) {
  Text tidy = pathtidy(std::move(dir));
  return textleng(tidy) > 0 ? tidy : textcstr("/");
}

// The kind of the entry as status reports it: S_IFDIR, S_IFREG or 0 for
// anything else and for an entry whose status cannot be read.
mode_t dirskind(const Text& dir, const char* name) {
  struct stat st;
  if (::stat(textchrs(textjoin(dir, textcstr(name))), &st) != 0) return 0;
  if (S_ISDIR(st.st_mode)) return S_IFDIR;
  if (S_ISREG(st.st_mode)) return S_IFREG;
  return 0;
}

void listempty() { picklist() = TextVector(); }

void listwide(const Text& entry) {
  if (textleng(entry) > pickwide) pickwide = textleng(entry);
}

bool isroot(const Text& dir) { return textleng(dir) == 1; }

}  // namespace

bool fileless(const Text& a, const Text& b) {
  int64_t na = textleng(a), nb = textleng(b);
  bool da = na > 0 && textdata(a)[na - 1] == '/', db = nb > 0 && textdata(b)[nb - 1] == '/';
  if (da != db) return da;
  if (da) --na, --nb;
  const unsigned char *pa = textdata(a), *pb = textdata(b);
  int64_t m = na < nb ? na : nb;
  int c = m > 0 ? std::memcmp(pa, pb, static_cast<size_t>(m)) : 0;
  if (c == 0 && na == nb) return false;
  // "." and "..": k dots and nothing else.
  auto dots = [](const unsigned char* p, int64_t n, int64_t k) { return n == k && p[0] == '.' && (k == 1 || p[1] == '.'); };
  if (dots(pa, na, 1)) return true;
  if (dots(pb, nb, 1)) return false;
  if (dots(pa, na, 2)) return true;
  if (dots(pb, nb, 2)) return false;
  return c != 0 ? c < 0 : na < nb;
}

void openlist(Text dir) {
  Text form = dirsform(std::move(dir));
  seektext() = form;
  pickwide = 2;
  pickspot = 0;
  listempty();
  TextVector& list = picklist();
  listpush(list, textcstr("./"));
  if (!isroot(form)) {
    listpush(list, textcstr("../"));
    pickwide = 3;
  }
  DirStream s(form);
  if (!s.dir) return;
  const char* name;
  while (dirsnext(s, name)) {
    mode_t kind = dirskind(form, name);
    if (kind == 0) continue;
    Text entry = textcstr(name);
    if (kind == S_IFDIR) textpush(entry, '/');
    listwide(entry);
    listpush(list, entry);
  }
  listsort(list, fileless);
  if (!s.shut()) ringbell();
}

void savelist(Text dir) {
  Text form = dirsform(dir);
  seektext() = form;
  pickwide = 0;
  pickspot = 0;
  listempty();
  TextVector& list = picklist();
  // "." and ".." count for the width too: a last column narrower than ".."
  // would start beyond the screen's edge.
  for (const char* dots : {".", ".."}) {
    if (dots[1] && isroot(form)) break;
    listpush(list, textcstr(dots));
    listwide(textcstr(dots));
  }
  // The stream is opened on the path as given; the entries' status is
  // asked through its normalised form.
  DirStream s(dir);
  if (!s.dir) return;
  TextVector names;
  const char* name;
  while (dirsnext(s, name)) {
    if (dirskind(form, name) != S_IFDIR) continue;
    Text entry = textcstr(name);
    listwide(entry);
    listpush(names, entry);
  }
  listsort(names, textless);
  for (int64_t i = 0; i < names.size; ++i) listpush(list, listitem(names, i));
  if (!s.shut()) ringbell();
}
