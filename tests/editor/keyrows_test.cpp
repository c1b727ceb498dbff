// Command cases as rows: every tests/editor/*.keys file is a table of a
// starting text, the keys typed at it and what must follow, each row run on
// a fresh headless editor (screenkit.h: the buffer "/f" on a 40 by 6
// screen) as the input pump feeds keys. A table is a text file of rows:
//
//   # a comment, and blank lines, are skipped
//   > starting text          begins a row
//   ^ 3                      the starting cursor (else 0)
//   : C-x "XY" DEL           the keys
//   = expected text
//   @ 2                      the expected cursor
//   & expected cut text
//   ! beep                   what the last key writes to the terminal:
//                            beep (one bell, nothing else), redraw (a
//                            redraw without a bell) or bell+ (a bell first)
//   ? pending key bytes      (an empty text: none)
//
// Every line but "!" and the numbers holds its text with every "%" and
// every byte a line cannot show (a newline, a 0 byte, ...) written as "%"
// and two hexadecimal digits. Keys are names, separated by blanks: C-k
// (ctrl('K')), ESC-z (esc('z')), ESC-C-g (esc(ctrl('G'))), DEL (7F), RET
// (a newline), and a typed text in double quotes. Each check is optional;
// a row checks only what it states.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/model/editstate.h"
#include "editor/screen/keys.h"
#include "tests/editor/bufkit.h"
#include "tests/editor/screenkit.h"
#include "tests/support/pctext.h"

namespace {

struct KeyRow {
  int line = 0;
  std::string start;
  int64_t startcurs = 0;
  std::vector<std::string> keys;
  bool hastext = false, hascurs = false, haskill = false, haspend = false;
  std::string text, kill, pend, out;
  int64_t curs = 0;
};

// The bytes of one key name; false for a name that is none.
bool keybytes(const std::string& name, std::string& bytes) {
  auto view = [&](KeyName k) { bytes = std::string(std::string_view(k)); };
  if (name.size() == 3 && name.compare(0, 2, "C-") == 0) {
    view(ctrl(name[2]));
  } else if (name.size() == 5 && name.compare(0, 4, "ESC-") == 0) {
    view(esc(name[4]));
  } else if (name.size() == 7 && name.compare(0, 6, "ESC-C-") == 0) {
    view(esc(ctrl(name[6])));
  } else if (name == "DEL") {
    bytes = "\x7f";
  } else if (name == "RET") {
    bytes = "\n";
  } else if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
    return pctext(name.substr(1, name.size() - 2), bytes);
  } else {
    return false;
  }
  return true;
}

// The keys of a ":" line: names separated by blanks, a quoted text whole.
bool keysplit(const std::string& line, std::vector<std::string>& keys) {
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ') {
      ++i;
      continue;
    }
    size_t end = line[i] == '"' ? line.find('"', i + 1) : line.find(' ', i);
    if (line[i] == '"' && end == std::string::npos) return false;
    if (end == std::string::npos) end = line.size();
    if (line[i] == '"') ++end;
    std::string bytes;
    if (!keybytes(line.substr(i, end - i), bytes)) return false;
    keys.push_back(bytes);
    i = end;
  }
  return true;
}

std::vector<KeyRow> readrows(const std::filesystem::path& path) {
  std::vector<KeyRow> rows;
  std::ifstream in(path);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    std::string field = line.size() > 2 ? line.substr(2) : "";
    bool good = line.size() == 1 || line[1] == ' ';
    if (line[0] == '>') {
      rows.emplace_back();
      rows.back().line = number;
      good = good && pctext(field, rows.back().start);
    } else if (rows.empty()) {
      good = false;
    } else if (line[0] == '^') {
      rows.back().startcurs = std::stoll(field);
    } else if (line[0] == ':') {
      good = good && keysplit(field, rows.back().keys);
    } else if (line[0] == '=') {
      rows.back().hastext = true;
      good = good && pctext(field, rows.back().text);
    } else if (line[0] == '@') {
      rows.back().hascurs = true;
      rows.back().curs = std::stoll(field);
    } else if (line[0] == '&') {
      rows.back().haskill = true;
      good = good && pctext(field, rows.back().kill);
    } else if (line[0] == '?') {
      rows.back().haspend = true;
      good = good && pctext(field, rows.back().pend);
    } else if (line[0] == '!') {
      rows.back().out = field;
      good = good && (field == "beep" || field == "redraw" || field == "bell+");
    } else {
      good = false;
    }
    EXPECT_TRUE(good) << path.string() << ":" << number << ": a line the table format has no place for";
  }
  return rows;
}

void runrow(const std::string& where, const KeyRow& row) {
  TermTap tap;
  cmdsfresh("/f", row.start, 40, 6);
  bufsthis().cursor = row.startcurs;
  for (size_t k = 0; k + 1 < row.keys.size(); ++k) keysfeed(row.keys[k]);
  tap.take();
  if (!row.keys.empty()) keysfeed(row.keys.back());
  std::string out = tap.take();
  if (row.hastext) {
    EXPECT_EQ(bufnow(), row.text) << where;
  }
  if (row.hascurs) {
    EXPECT_EQ(cursnow(), row.curs) << where;
  }
  if (row.haskill) {
    EXPECT_EQ(str(killtext()), row.kill) << where;
  }
  if (row.haspend) {
    EXPECT_EQ(str(keysheld()), row.pend) << where;
  }
  if (row.out == "beep") {
    EXPECT_EQ(out, "\a") << where;
  }
  if (row.out == "redraw") {
    EXPECT_TRUE(!out.empty() && out.find('\a') == std::string::npos) << where;
  }
  if (row.out == "bell+") {
    EXPECT_EQ(out.find('\a'), 0u) << where;
  }
}

TEST(KeyRows, EveryTable) {
  int tables = 0;
  for (const auto& entry : std::filesystem::directory_iterator(QUON_KEYROWS)) {
    if (entry.path().extension() != ".keys") continue;
    ++tables;
    std::vector<KeyRow> rows = readrows(entry.path());
    EXPECT_FALSE(rows.empty()) << entry.path().string();
    for (const KeyRow& row : rows) runrow(entry.path().filename().string() + ":" + std::to_string(row.line), row);
  }
  EXPECT_GT(tables, 0);
}

}  // namespace
