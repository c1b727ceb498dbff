// Paths as the editor writes them: bytes with "/" between components, no
// drive letter. A path that begins with "/" is absolute, one that begins
// with "~/" lies below the home directory (homepath), any other below the
// current directory (workpath). A path that ends in "/" names a directory
// (directory form); a file's path has no trailing "/" (file form).
//
// Normalising drops "/." segments and lets "/.." remove the segment before
// it; a segment is a "/" with the bytes up to the next "/", so the bare "/"
// of a doubled slash stays. A ".." above the root cannot be normalised: the
// answer is then the empty text.
#pragma once

#include "foundation/text.h"
#include "foundation/textvector.h"

// True when the path ends in "/": the directory form.
bool endslash(const Text& path);
// The absolute directory form, normalised, ending in "/".
Text pathtidy(Text path);
// The absolute file form, normalised; empty also when nothing remains (the
// root is no file). The path is not empty and does not end in "/".
Text pathfull(Text path);
// pathtidy for a path that names a directory once the prefix is expanded
// (the empty path and "~/" do), pathfull for any other.
Text pathhome(Text path);
// The form the Open chooser shows: pathhome without the final "/" of a
// directory, except for the root and a directory reached through "./".
Text pathfold(Text path);
// The directory part of pathfull's answer, with its final "/". pathfull of
// the path is not empty.
Text pathhead(Text path);
// The path up to and including its last "/"; empty when it has none.
Text pathtrim(Text path);
// For an absolute path: false when it ends in "/" or when an entry of the
// list begins with its last component, true otherwise.
bool pathlook(const Text& path, TextVector& list);
