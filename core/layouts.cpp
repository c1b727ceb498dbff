#include "core/layouts.h"

#include <string>
#include <utility>

#include "platform/records.h"

namespace {

// The first index at or after i holding the byte c; the length when none.
int64_t seek(const Text& t, int64_t i, unsigned char c) {
  while (i < textleng(t) && textdata(t)[i] != c) ++i;
  return i;
}

Text textstr(const std::string& s) { return textmake(s.data(), static_cast<int64_t>(s.size())); }

std::string gap(uint64_t width) { return width ? "[[" + std::to_string(width) + "]]" : std::string(); }

Text record(const plat::RecdShape& shape) {
  Text layout = textstr(std::string("[") + shape.name + gap(shape.size) + "]");
  for (const plat::RecdField& f : shape.fields) layout = typefield(f.width, f.offset, textcstr(f.name), std::move(layout));
  return layout;
}

}  // namespace

Text typefield(uint64_t width, uint64_t offset, Text name, Text layout) {
  int64_t n = textleng(layout);
  const unsigned char* p = textdata(layout);
  int64_t i = seek(layout, 1, '[');  // past the record's name
  uint64_t run = 0;
  for (;;) {
    MUST(i < n);  // the field lies beyond the record
    int64_t open = seek(layout, i + 1, '[');
    int64_t close = seek(layout, open, ']');
    MUST(close < n);
    uint64_t size = std::stoull(std::string(reinterpret_cast<const char*>(p) + open + 1, close - open - 1));
    int64_t next = close + 2;
    if (offset < run + size) {
      MUST(p[i + 1] == '[');               // the entry is a named field, not a gap
      MUST(offset + width <= run + size);  // the field overruns its gap
      std::string entries = gap(offset - run) + "[" + std::string(textchrs(name), textleng(name)) + "[" +
                            std::to_string(width) + "]]" + gap(run + size - offset - width);
      Text head = textpart(layout, 0, i);
      Text tail = texttail(layout, next);
      return textjoin(textjoin(head, textstr(entries)), std::move(tail));
    }
    run += size;
    i = next;
  }
}

Text typetext() {
  Text all = textcstr("[");
  for (const plat::RecdShape& shape : plat::recdshapes) all = textjoin(all, record(shape));
  return textjoin(all, textcstr("]"));
}
