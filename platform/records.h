// The C records as programs see them. Programs allocate these records by
// their sizes and read and write their fields at fixed byte offsets, so the
// layouts are part of the language, whatever the host's own records look
// like: the calls that fill or read one convert between this layout and the
// host's. Every field is little-endian; bytes between fields are padding.
#pragma once

#include <cstdint>
#include <span>

namespace plat {

struct RecdField {
  const char* name;
  uint64_t offset;
  uint64_t width;
};

// addrinfo: one entry of the list that getaddrinfo builds. The name comes
// before the address and the length is 8 bytes wide, as programs expect.
inline constexpr uint64_t addrinfosize = 48;
inline constexpr RecdField aiflags{"ai_flags", 0, 4};
inline constexpr RecdField aifamily{"ai_family", 4, 4};
inline constexpr RecdField aisocktype{"ai_socktype", 8, 4};
inline constexpr RecdField aiprotocol{"ai_protocol", 12, 4};
inline constexpr RecdField aiaddrlen{"ai_addrlen", 16, 8};
inline constexpr RecdField aicanonname{"ai_canonname", 24, 8};
inline constexpr RecdField aiaddr{"ai_addr", 32, 8};
inline constexpr RecdField ainext{"ai_next", 40, 8};
inline constexpr RecdField addrinfofields[] = {aiflags,   aifamily,    aisocktype, aiprotocol,
                                               aiaddrlen, aicanonname, aiaddr,     ainext};

// dirent: a directory entry; the name holds at most 260 bytes and its 0.
inline constexpr uint64_t direntsize = 296;
inline constexpr RecdField dino{"d_ino", 0, 4};
inline constexpr RecdField doff{"d_off", 4, 4};
inline constexpr RecdField dreclen{"d_reclen", 8, 2};
inline constexpr RecdField dnamlen{"d_namlen", 16, 8};
inline constexpr RecdField dtype{"d_type", 24, 4};
inline constexpr RecdField dname{"d_name", 28, 261};
inline constexpr RecdField direntfields[] = {dino, doff, dreclen, dnamlen, dtype, dname};
// A directory handle: the dirent record of its latest entry, then at 296
// the address of the listing's state.
inline constexpr uint64_t dirhandlesize = 304;
inline constexpr RecdField dirstate{"d_state", 296, 8};

// fd_set: a 32-bit count, then 64 socket handles of 8 bytes from byte 8.
inline constexpr uint64_t fdsetsize = 520;
inline constexpr RecdField fdcount{"fd_count", 0, 4};
inline constexpr RecdField fdarray{"fd_array", 8, 512};
inline constexpr uint64_t fdsetlimit = 64;

// Scalars.
inline constexpr uint64_t sizetsize = 8;    // unsigned
inline constexpr uint64_t socklentsize = 4; // signed
inline constexpr uint64_t timetsize = 8;    // signed seconds

// tm: the broken-down time, nine signed 32-bit fields in the C order. The
// time calls convert it to and from the host's record, which is larger.
inline constexpr uint64_t tmsize = 36;
inline constexpr RecdField tmfields[] = {{"tm_sec", 0, 4},   {"tm_min", 4, 4},   {"tm_hour", 8, 4},
                                         {"tm_mday", 12, 4}, {"tm_mon", 16, 4},  {"tm_year", 20, 4},
                                         {"tm_wday", 24, 4}, {"tm_yday", 28, 4}, {"tm_isdst", 32, 4}};

// Records of the C runtime that programs only allocate and pass on: a
// stream position and a stream buffer.
inline constexpr uint64_t fpossize = 8;
inline constexpr uint64_t streambufsize = 512;

// The records whose layout the language describes to programs, in the order
// of that description; fd_set and the scalars have no named fields there.
struct RecdShape {
  const char* name;
  uint64_t size;
  std::span<const RecdField> fields;
};
inline constexpr RecdShape recdshapes[] = {
    {"addrinfo", addrinfosize, addrinfofields},
    {"dirent", direntsize, direntfields},
    {"fd_set", fdsetsize, {}},
    {"size_t", sizetsize, {}},
    {"socklen_t", socklentsize, {}},
    {"time_t", timetsize, {}},
};

// The unsigned number held little-endian in the width (1 to 8) bytes at p.
inline uint64_t recdload(const unsigned char* p, int width) {
  uint64_t v = 0;
  for (int i = width; i-- > 0;) v = v << 8 | p[i];
  return v;
}
// Stores the low width (1 to 8) bytes of v at p, lowest first.
inline void recdstore(unsigned char* p, int width, uint64_t v) {
  for (int i = 0; i < width; ++i, v >>= 8) p[i] = static_cast<unsigned char>(v);
}

// The field f of the record at rec, by the field's own offset and width
// (a field of at most 8 bytes), so that no call restates the layout.
inline uint64_t recdget(const unsigned char* rec, const RecdField& f) {
  return recdload(rec + f.offset, static_cast<int>(f.width));
}
inline void recdput(unsigned char* rec, const RecdField& f, uint64_t v) {
  recdstore(rec + f.offset, static_cast<int>(f.width), v);
}

}  // namespace plat
