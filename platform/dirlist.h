// Directory listings as programs were written to see them, over the host's.
//
// A listing's handle is a 304-byte record from the C heap (records.h,
// dirhandlesize): the dirent record of the entry read last, then the
// address of the listing's state. Each read fills the dirent in place and
// answers the handle's own address. The library programs were written
// against reads one entry ahead: opening reads the first, and every entry
// handed out carries a hash of the next one's name in d_off (2147483647 on
// the last).
//
// Handles are known by a registry of the live ones: reading or closing
// anything else (0, a closed handle, a made-up number) is refused with
// EBADF without touching memory, and the state comes from the registry,
// never from the record's last 8 bytes, which a program can overwrite.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat {

// Entry types as that library gives them in d_type.
inline constexpr int32_t dirsdevice = 8192;
inline constexpr int32_t dirslink = 49152;
inline constexpr int32_t dirsfolder = 16384;
inline constexpr int32_t dirsother = 32768;

// d_off of the last entry.
inline constexpr int32_t dirslast = 2147483647;

// Opens a listing of the directory at path (relative to the current
// directory) and reads its first entry. The handle, zero-filled but for
// the state's address; null with errno ENOENT for a null or empty path and
// a path that does not exist, EACCES where access is refused, ENOTDIR for a
// path that is no directory, ENAMETOOLONG for a path of more than 260
// bytes, ENOENT for any other failure, ENOMEM when the record cannot be had.
unsigned char* dirsopen(const char* path);

// Fills the handle's dirent with the next entry and answers the handle;
// null at the end of the listing and on every call after it, or when the
// host fails to read (the record unchanged). Null with EBADF for an address
// that is no live handle.
unsigned char* dirsnext(uintptr_t handle);

// Ends a listing and frees its handle: 0, or -1 with EBADF for an address
// that is no live handle.
int dirsshut(uintptr_t handle);

// d_off for a name of n bytes: 5381, then for each UTF-16 unit of the name
// (read as UTF-8, each byte of an invalid sequence one unit of its own
// value), up to a 0 and at most 260 units, times 33 plus the unit, in 32
// bits; bit 31 cleared.
int32_t dirshash(const unsigned char* name, size_t n);

}  // namespace plat
