// Places of their own for tests that need what a shared machine cannot give
// them: a private /tmp (so that fixed names there never meet another run's),
// a small file system to fill, and a user without root's powers. Each
// changes the calling process for good: call them in a child (runchild).
#pragma once

#include <cstdint>
#include <string>

// A directory of the test's own under /tmp (mode 0755, so that a user
// without root passes through it), removed with all it holds when it goes.
struct ScratchDir {
  std::string path;
  ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  ~ScratchDir();
  // The path of name inside it.
  std::string at(const std::string& name) const { return path + "/" + name; }
  // Writes a file of these bytes inside it; answers its path.
  std::string put(const std::string& name, const std::string& bytes) const;
  // Makes a sparse file of size zero bytes inside it; answers its path, or
  // the empty string when it cannot be made.
  std::string sized(const std::string& name, int64_t size) const;
};

// The whole content of a file; "<unreadable>" when it cannot be read.
std::string filebytes(const std::string& path);

// Writes text to descriptor 1 unbuffered: what a child says to its parent.
void childsay(const std::string& text);

// Mounts an empty file system of its own on /tmp, seen by this process
// alone. False (with why) when the system allows no private mounts.
bool privtmp(std::string& why);

// Mounts an empty file system of the given size (mount's size= option, as
// "64k") on dir, seen by this process alone. False (with why) when the
// system allows no private mounts.
bool smallfs(const std::string& dir, const std::string& size, std::string& why);

// Mounts an empty file system of the given type on dir, seen by this
// process alone: "ramfs" (in memory, without a size limit), or a loop
// image made beside dir by its mkfs and mounted through a loop device
// (which needs root and goes with the mount): "ext2" (8 MB), "ext4" (16 MB
// of 4 KiB blocks), "btrfs" (128 MB) and "xfs" (300 MB), each about the
// smallest its mkfs makes. ramfs and ext2 cannot reserve space for a file
// ahead of writing it; the others can, and btrfs puts every block it
// writes in a new place, xfs every block that a file shares with its
// clones. False (with why) when the system allows no such mount.
bool typedfs(const std::string& dir, const std::string& type, std::string& why);

// The bytes free on the file system that holds path, root's share
// included, once what it is freeing is committed; -1 when it cannot be
// told.
int64_t freebytes(const std::string& path);

// Takes every free block of the file system that holds dir with the file
// dir/filler, then gives spare bytes back (those of a file dir/spare made
// first and removed last), committed: a disk that is full, or has just
// that room. False when the filler cannot be made.
bool diskfill(const std::string& dir, int64_t spare);

// Makes the file at to a clone of the one at from, sharing its blocks
// until one of them is written. False where the file system cannot.
bool fileclone(const std::string& from, const std::string& to);

// Gives up root: the process runs as the user "nobody" from now on. True
// when it runs without root's powers afterwards (also when it never had
// them).
bool dropuser();
