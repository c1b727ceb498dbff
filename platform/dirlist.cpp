// Directory listings on Linux: the host's DIR streams behind a registry of
// live handles.
#include "platform/dirlist.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "platform/records.h"

namespace plat {

namespace {

struct DirClose {
  void operator()(DIR* d) const { closedir(d); }
};
struct HeapFree {
  void operator()(unsigned char* p) const { std::free(p); }
};

// One live listing: the handle record it gave out, the host's stream, and
// the entry read ahead.
struct Listing {
  std::unique_ptr<unsigned char, HeapFree> record;
  std::unique_ptr<DIR, DirClose> dir;
  bool pending = false;  // name and type hold an entry not yet handed out
  bool ended = false;    // the host has no more entries, or failed to read
  std::string name;
  unsigned char type = DT_UNKNOWN;
};

// The live listings by their handle's address; a listing's state is its
// node, whose address does not move while it lives.
std::map<uintptr_t, Listing>& listings() {
  static std::map<uintptr_t, Listing> live;
  return live;
}

Listing* dirsfind(uintptr_t handle) {
  auto it = listings().find(handle);
  return it == listings().end() ? nullptr : &it->second;
}

// Reads the next host entry into the listing; false at the end or on a
// failed read, after which the listing stays at its end. errno changes only
// on a failed read.
bool dirsahead(Listing& l) {
  l.pending = false;
  if (l.ended) return false;
  int keep = errno;
  errno = 0;
  struct dirent* e = readdir(l.dir.get());
  if (!e) {
    l.ended = true;
    if (errno == 0) errno = keep;
    return false;
  }
  errno = keep;
  l.name = e->d_name;
  l.type = e->d_type;
  l.pending = true;
  return true;
}

// The d_type of the pending entry: the host's entry type, or where the file
// system does not give one, the status of the entry itself, a link not
// followed.
int32_t dirskind(const Listing& l) {
  unsigned char type = l.type;
  if (type == DT_UNKNOWN) {
    struct stat st;
    int keep = errno;
    int got = fstatat(dirfd(l.dir.get()), l.name.c_str(), &st, AT_SYMLINK_NOFOLLOW);
    errno = keep;
    if (got != 0) return dirsother;
    if (S_ISCHR(st.st_mode)) type = DT_CHR;
    if (S_ISBLK(st.st_mode)) type = DT_BLK;
    if (S_ISLNK(st.st_mode)) type = DT_LNK;
    if (S_ISDIR(st.st_mode)) type = DT_DIR;
  }
  if (type == DT_CHR || type == DT_BLK) return dirsdevice;
  if (type == DT_LNK) return dirslink;
  if (type == DT_DIR) return dirsfolder;
  return dirsother;
}

// The length of the UTF-8 sequence at p (at most n bytes), 0 when it is no
// well-formed one: overlong forms, surrogates and code points past U+10FFFF
// are not.
int utf8size(const unsigned char* p, size_t n) {
  unsigned char c = p[0];
  if (c < 0x80) return 1;
  int size;
  unsigned char low = 0x80, high = 0xBF;  // the bounds of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    size = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    size = 3;
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    size = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (n < static_cast<size_t>(size) || p[1] < low || p[1] > high) return 0;
  for (int i = 2; i < size; ++i)
    if (p[i] < 0x80 || p[i] > 0xBF) return 0;
  return size;
}

// The longest name d_name holds, its 0 not counted; paths are held to it too.
constexpr size_t dirsnamemost = 260;

}  // namespace

int32_t dirshash(const unsigned char* name, size_t n) {
  uint32_t h = 5381;
  int units = 0;
  auto unit = [&](uint32_t u) {
    if (units < 260) {
      h = h * 33 + u;
      ++units;
    }
  };
  for (size_t i = 0; i < n && name[i] != 0 && units < 260;) {
    int size = utf8size(name + i, n - i);
    if (size == 0) {
      unit(name[i++]);
      continue;
    }
    uint32_t cp = size == 1 ? name[i] : name[i] & (0x7F >> size);
    for (int k = 1; k < size; ++k) cp = cp << 6 | (name[i + static_cast<size_t>(k)] & 0x3F);
    i += static_cast<size_t>(size);
    if (cp < 0x10000) {
      unit(cp);
    } else {
      unit(0xD800 + ((cp - 0x10000) >> 10));
      unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
    }
  }
  return static_cast<int32_t>(h & 0x7FFFFFFF);
}

unsigned char* dirsopen(const char* path) {
  if (!path || !*path) {
    errno = ENOENT;
    return nullptr;
  }
  // That library takes a path of at most as many characters as a name
  // (one per byte in its C locale).
  if (std::strlen(path) > dirsnamemost) {
    errno = ENAMETOOLONG;
    return nullptr;
  }
  std::unique_ptr<unsigned char, HeapFree> record(static_cast<unsigned char*>(std::calloc(1, dirhandlesize)));
  if (!record) return nullptr;
  std::unique_ptr<DIR, DirClose> dir(opendir(path));
  if (!dir) {
    if (errno != EACCES && errno != ENOTDIR) errno = ENOENT;
    return nullptr;
  }
  unsigned char* handle = record.get();
  auto [it, fresh] = listings().try_emplace(reinterpret_cast<uintptr_t>(handle));
  Listing& l = it->second;
  // A live handle's record at the same address: the program freed it, and
  // the heap has it no longer to give back.
  if (!fresh) {
    (void)l.record.release();
    l = Listing();
  }
  l.record = std::move(record);
  l.dir = std::move(dir);
  dirsahead(l);
  recdput(handle, dirstate, reinterpret_cast<uintptr_t>(&l));
  return handle;
}

unsigned char* dirsnext(uintptr_t handle) {
  Listing* l = dirsfind(handle);
  if (!l) {
    errno = EBADF;
    return nullptr;
  }
  if (!l->pending && !dirsahead(*l)) return nullptr;
  unsigned char* rec = l->record.get();
  if (l->name.size() > dirsnamemost) {
    // A name the record cannot hold is handed out as "?", with no look-ahead.
    std::memcpy(rec + dname.offset, "?", 2);
    recdput(rec, dnamlen, 1);
    recdput(rec, dtype, 0);
    recdput(rec, doff, static_cast<uint32_t>(-1));
    recdput(rec, dino, 0);
    recdput(rec, dreclen, 0);
    l->pending = false;
    return rec;
  }
  std::memcpy(rec + dname.offset, l->name.c_str(), l->name.size() + 1);
  recdput(rec, dnamlen, l->name.size());
  recdput(rec, dtype, static_cast<uint32_t>(dirskind(*l)));
  int32_t next =
      dirsahead(*l) ? dirshash(reinterpret_cast<const unsigned char*>(l->name.data()), l->name.size()) : dirslast;
  recdput(rec, doff, static_cast<uint32_t>(next));
  recdput(rec, dino, 0);
  recdput(rec, dreclen, direntsize);
  return rec;
}

int dirsshut(uintptr_t handle) {
  auto it = listings().find(handle);
  if (it == listings().end()) {
    errno = EBADF;
    return -1;
  }
  std::memset(it->second.record.get() + dirstate.offset, 0, dirstate.width);
  listings().erase(it);
  return 0;
}

}  // namespace plat
