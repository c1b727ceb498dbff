// A headless editor driven by a stream of operation bytes against a plain
// model: the text as a std::string and the journal's history as the list of
// texts after each record. Every kind of edit goes through the journal
// (typing, overwriting, backspace, kills, paste, repetition, replace-all
// over a region, indent and unindent, the reorder of top-level pieces),
// mixed with undo, redo and wipe; after every step each invariant is
// checked: the bytes, the piece tree's counts, links and red-black shape,
// the journal's order and shape, the changed range, the bell, and what is
// left to undo.
//
// Shared by the random test and the libFuzzer target; it uses no test
// framework and answers faults as text.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/editor/bufkit.h"

class EditModel {
 public:
  // A buffer "/f" over the original; a screen of cols x rows.
  EditModel(const std::string& original, int64_t cols, int64_t rows);
  // Runs one operation whose choices come from next(); answers what broke,
  // or the empty string.
  std::string step(const std::function<uint8_t()>& next);
  // Undoes every step that can be undone (the text must then be the oldest
  // one kept), then redoes as many (the text must be the newest again).
  std::string finish();

 private:
  struct Entry {
    std::string text;
    bool undo;
    size_t first;  // an undo record: its run's first entry
  };
  std::string check(const std::string& what, bool bell);
  bool canundo() const;
  void modelundo();
  std::string text;
  std::vector<Entry> hist;
  TermTap tap;  // the bells
};
