#include "core/layouts.h"

#include <string>
#include <utility>

namespace {

// The first index at or after i holding the byte c; the length when none.
int64_t seek(const Text& t, int64_t i, unsigned char c) {
  while (i < textleng(t) && textdata(t)[i] != c) ++i;
  return i;
}

Text textstr(const std::string& s) { return textmake(s.data(), static_cast<int64_t>(s.size())); }

std::string gap(uint64_t width) { return width ? "[[" + std::to_string(width) + "]]" : std::string(); }

struct Field {
  const char* name;
  uint64_t width;
  uint64_t offset;
};

Text record(const char* name, uint64_t size, std::initializer_list<Field> fields) {
  Text layout = textstr(std::string("[") + name + gap(size) + "]");
  for (const Field& f : fields) layout = typefield(f.width, f.offset, textcstr(f.name), std::move(layout));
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
  all = textjoin(all, record("addrinfo", 48,
                             {{"ai_flags", 4, 0},
                              {"ai_family", 4, 4},
                              {"ai_socktype", 4, 8},
                              {"ai_protocol", 4, 12},
                              {"ai_addrlen", 8, 16},
                              {"ai_addr", 8, 32},
                              {"ai_canonname", 8, 24},
                              {"ai_next", 8, 40}}));
  all = textjoin(all, record("dirent", 296,
                             {{"d_ino", 4, 0},
                              {"d_off", 4, 4},
                              {"d_namlen", 8, 16},
                              {"d_reclen", 2, 8},
                              {"d_type", 4, 24},
                              {"d_name", 261, 28}}));
  all = textjoin(all, record("fd_set", 520, {}));
  all = textjoin(all, record("size_t", 8, {}));
  all = textjoin(all, record("socklen_t", 4, {}));
  all = textjoin(all, record("time_t", 8, {}));
  return textjoin(all, textcstr("]"));
}
