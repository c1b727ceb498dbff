/*
 * Turns the editor's paths into absolute, normalised forms. pathexpand resolves the "~/" or
 * relative prefix and pathsegs folds "/." and "/.." segments. pathtidy then gives the directory
 * form and pathfull the file form, and pathhome picks between them by the expanded path's last
 * byte; pathfold and pathhead shape that answer, while pathtrim and pathlook work on the bytes
 * after the last "/".
 */
#include "editor/files/paths.h"

#include <utility>
#include <vector>

#include "editor/model/editstate.h"
#include "foundation/must.h"

bool endslash(const Text& path) { return textleng(path) > 0 && lastbyte(path) == '/'; }

namespace {

// "~/" to the home directory, a relative path to the current directory.
Text pathexpand(Text path) {
  int64_t n = textleng(path);
  if (n >= 2 && textpeek(path, 0) == '~' && textpeek(path, 1) == '/') return textjoin(homepath(), texttail(path, 2));
  if (n == 0 || textpeek(path, 0) != '/') return textjoin(workpath(), std::move(path));
  return path;
}

// The segments of an absolute path, "/." dropped and "/.." taking back the
// segment before it, joined again. False when a ".." finds nothing to take
// back: it climbs above the root.
bool pathsegs(const Text& path, Text& out) {
  const unsigned char* p = textdata(path);
  int64_t n = textleng(path);
  out = textempty();
  std::vector<int64_t> kept;  // the length of out before each retained segment
  // Each segment starts at a "/" and runs up to the next one. For "/a/./b/../c": "/a" is kept,
  // "/." is dropped, "/b" is kept with kept holding 2, "/.." cuts out back to length 2, and "/c"
  // is appended, so out ends as "/a/c".
  for (int64_t at = 0; at < n;) {
    int64_t end = at + 1;
    while (end < n && p[end] != '/') ++end;
    int64_t size = end - at;
    if (size == 2 && p[at + 1] == '.') {
      // dropped
    } else if (size == 3 && p[at + 1] == '.' && p[at + 2] == '.') {
      if (kept.empty()) return false;
      out = textpart(out, 0, kept.back());
      kept.pop_back();
    } else {
      kept.push_back(textleng(out));
      textgrow(out, textpart(path, at, size));
    }
    at = end;
  }
  return true;
}

}  // namespace

Text pathtidy(Text path) {
  Text full = pathexpand(std::move(path));
  // Exactly one trailing "/" goes.
  if (endslash(full)) full = textpart(full, 0, textleng(full) - 1);
  Text folded;
  // The root folds to an empty text here, so the pushed "/" alone gives "/". "/a//" loses one "/",
  // keeps its bare "/" segment and comes back as "/a//".
  if (!pathsegs(full, folded)) return textempty();
  textpush(folded, '/');
  return folded;
}

Text pathfull(Text path) {
  MUST(textleng(path) > 0 && !endslash(path));
  Text folded;
  if (!pathsegs(pathexpand(std::move(path)), folded)) return textempty();
  return folded;
}

Text pathhome(Text path) {
  Text full = pathexpand(std::move(path));
  if (endslash(full)) return pathtidy(std::move(full));
  return pathfull(std::move(full));
}

Text pathfold(Text path) {
  Text home = pathhome(path);
  if (textsame(home, textcstr("/"))) return home;
  // A path ending in "/./" got pathtidy's answer and keeps its "/". One ending in "/." went
  // through pathfull and has none to drop.
  if (textends(path, textcstr("/./")) || textends(path, textcstr("/."))) return home;
  if (endslash(home)) return textpart(home, 0, textleng(home) - 1);
  return home;
}

Text pathhead(Text path) {
  Text full = pathfull(std::move(path));
  MUST(textleng(full) > 0);
  // Starting one byte before the end skips the last byte: "/a/bc" stops at index 2 and answers
  // "/a/", while "/a" runs down to 0 and answers "/".
  int64_t i = textleng(full) - 2;
  while (i > 0 && textpeek(full, i) != '/') --i;
  return textpart(full, 0, i + 1);
}

Text pathtrim(Text path) {
  int64_t n = textleng(path);
  while (n > 0 && textpeek(path, n - 1) != '/') --n;
  return textpart(path, 0, n);
}

bool pathlook(const Text& path, TextVector& list) {
  MUST(textleng(path) > 0 && textpeek(path, 0) == '/');
  if (endslash(path)) return false;
  Text last = texttail(path, textleng(pathtrim(path)));
  for (int64_t i = 0; i < list.size; ++i)
    if (textstarts(listitem(list, i), last)) return false;
  return true;
}
