#include "foundation/pathorder.h"

#include "foundation/rope.h"

Text namefirst(Text path) {
  if (textsame(path, textcstr("."))) return path;
  MUST(textleng(path) > 0);
  MUST(textdata(path)[0] == '/');
  // Every slash after the first one starts a component that moves ahead of
  // the ones before it; the last component loses its slash.
  const unsigned char* b = textdata(path);
  int64_t end = textleng(path), at = end;
  while (at > 0 && b[at - 1] != '/') --at;
  Rope out = nullptr;
  ropeadd(out, textpart(path, at, end - at));
  end = at - 1;  // the slash in front of the last component
  while (end > 0) {
    at = end;
    while (b[at] != '/' || at == end) --at;
    ropeadd(out, textpart(path, at, end - at));
    end = at;
  }
  return ropeflat(out);
}

Text rootfirst(Text path) {
  if (textsame(path, textcstr("."))) return path;
  // Components c1/c2/.../cm come out as /cm/.../c2/c1; a last component
  // that is exactly "." stays ".", as it does for a whole path of ".".
  const unsigned char* b = textdata(path);
  int64_t end = textleng(path), at = end;
  while (at > 0 && b[at - 1] != '/') --at;
  Text last = textpart(path, at, end - at);
  Rope out = nullptr;
  if (at > 0 && textsame(last, textcstr("."))) {
    ropeadd(out, static_cast<Text&&>(last));
  } else {
    ropebyte(out, '/');
    ropeadd(out, static_cast<Text&&>(last));
  }
  end = at - 1;  // the slash behind the component before the last
  while (end >= 0) {
    at = end;
    while (at > 0 && b[at - 1] != '/') --at;
    ropebyte(out, '/');
    ropeadd(out, textpart(path, at, end - at));
    end = at - 1;
  }
  return ropeflat(out);
}
