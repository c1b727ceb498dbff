// The directory listings of the choosers. Both read the names of a
// directory's entries and take each entry's kind from the status of the
// directory's path joined with the name (links followed), so an entry is a
// directory or a regular file as opening it would find it; anything else
// (a FIFO, a device, a socket, a dangling link) is not listed.
//
// A listing fills the choosers' state (editor/model/editstate.h): picklist,
// pickwide, pickspot 0, and seektext, the directory listed in its absolute
// directory form. A directory that cannot be read lists only its "." and
// ".." entries; a stream that fails to close rings the bell and the listing
// stands.
#pragma once

#include "foundation/text.h"

// The order of the Open listing: directories (a final "/") before files,
// then "." and ".." first, then unsigned bytes with a proper prefix first,
// a directory's final "/" left out of the comparison.
bool fileless(const Text& a, const Text& b);

// The Open listing of dir: "./", "../" (not at the root), every
// subdirectory as its name and "/", every regular file as its name, in
// fileless order. pickwide is at least 2, or 3 below the root.
void openlist(Text dir);

// The Save listing of dir: ".", ".." (not at the root), then the bare names
// of the subdirectories in byte order; files are not listed. pickwide is
// the longest entry, "." and ".." included.
void savelist(Text dir);
