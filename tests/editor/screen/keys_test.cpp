// Terminal bytes read back into key presses, and the bytes the key table
// gives for them; the completeness test of pending key bytes; the input
// mode keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/screen/keys.h"
#include "platform/keyseqs.h"

namespace {

std::string keyname(const ConsKey& k) {
  std::string name;
  if (k.state & consctrl) name += "C-";
  if (k.state & consshft) name += "S-";
  switch (k.vkey) {
    case vkeyback: return name + "Back";
    case vkeytabs: return name + "Tab";
    case vkeyretn: return name + "Enter";
    case vkeyescp: return name + "Esc";
    case vkeyspac: return name + "Space";
    case vkeyprio: return name + "PgUp";
    case vkeynext: return name + "PgDn";
    case vkeyends: return name + "End";
    case vkeyhome: return name + "Home";
    case vkeyleft: return name + "Left";
    case vkeyupup: return name + "Up";
    case vkeyrigt: return name + "Right";
    case vkeydown: return name + "Down";
    case vkeyinsr: return name + "Ins";
    case vkeydele: return name + "Del";
    case 0xba: return name + ";";
    case 0xbb: return name + "=";
    case 0xbc: return name + ",";
    case 0xbd: return name + "-";
    case 0xbe: return name + ".";
    case 0xbf: return name + "/";
    case 0xc0: return name + "`";
    case 0xdb: return name + "[";
    case 0xdc: return name + "\\";
    case 0xdd: return name + "]";
    case 0xde: return name + "'";
    default: break;
  }
  if ((k.vkey >= '0' && k.vkey <= '9') || (k.vkey >= 'A' && k.vkey <= 'Z')) return name + static_cast<char>(k.vkey);
  return name + "?" + std::to_string(k.vkey);
}

struct Decoded {
  std::string keys;   // key names, space-separated
  std::string bytes;  // what the key table gives for them
};

void takekeys(Decoded& d, const ConsKey* keys, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    EXPECT_TRUE(keys[i].down);
    EXPECT_EQ(keys[i].repeat, 1);
    if (!d.keys.empty()) d.keys += ' ';
    d.keys += keyname(keys[i]);
    Text t = keysmake(keys[i]);
    d.bytes.append(textchrs(t), static_cast<size_t>(textleng(t)));
  }
}

// Feeds the chunks one after another without a pause; after the last one
// the silence runs out (when late), so an open sequence closes.
Decoded decode(const std::vector<std::string>& chunks, unsigned char erase = 0x7f, bool late = true) {
  KeySeqs seqs = seqsmake(erase);
  Decoded d;
  ConsKey keys[seqskeys];
  for (const std::string& chunk : chunks)
    for (unsigned char b : chunk) takekeys(d, keys, seqsfeed(seqs, b, keys));
  if (late) takekeys(d, keys, seqslate(seqs, keys));
  return d;
}

std::string hex(const std::string& s) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if (!out.empty()) out += ' ';
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

TEST(KeySeqs, EveryByteBelow80OnItsOwn) {
  // A byte alone is the key that sends it; the table gives it back, except
  // where a key has other bytes in the table (Enter, Ctrl+\, Ctrl+], Ctrl+^).
  for (int b = 0; b < 0x80; ++b) {
    std::string want(1, static_cast<char>(b));
    if (b == 0x0d) want = "\n";
    if (b == 0x1c) want = "\\";
    if (b == 0x1d) want = "]";
    if (b == 0x1e) want = "^";
    Decoded d = decode({std::string(1, static_cast<char>(b))});
    EXPECT_EQ(hex(d.bytes), hex(want)) << "byte " << b << " as " << d.keys;
  }
}

TEST(KeySeqs, ControlAndPrintableKeys) {
  struct Row {
    std::string bytes;
    unsigned char erase;
    std::string keys, out;
  } rows[] = {
      {std::string(1, '\0'), 0x7f, "C-Space", std::string(1, '\0')},
      {"\x01", 0x7f, "C-A", "\x01"},
      {"\x1a", 0x7f, "C-Z", "\x1a"},
      {"\x08", 0x7f, "C-H", "\x08"},      // erase is DEL: 08 is Ctrl+H
      {"\x08", 0x08, "Back", "\x7f"},     // erase is 08: 08 is Backspace
      {"\x7f", 0x08, "Back", "\x7f"},
      {"\x7f", 0x7f, "Back", "\x7f"},
      {"\r", 0x7f, "Enter", "\n"},
      {"\n", 0x7f, "C-J", "\n"},
      {"\t", 0x7f, "C-I", "\t"},
      {"\x13", 0x7f, "C-S", "\x13"},
      {"\x1c", 0x7f, "C-\\", "\\"},
      {"\x1d", 0x7f, "C-]", "]"},
      {"\x1e", 0x7f, "C-S-6", "^"},
      {"\x1f", 0x7f, "C-S--", "\x1f"},
      {" ", 0x7f, "Space", " "},
      {"a", 0x7f, "A", "a"},
      {"A", 0x7f, "S-A", "A"},
      {"!", 0x7f, "S-1", "!"},
      {"^", 0x7f, "S-6", "^"},
      {"_", 0x7f, "S--", "_"},
      {"~", 0x7f, "S-`", "~"},
      {"\"", 0x7f, "S-'", "\""},
      {"|", 0x7f, "S-\\", "|"},
  };
  for (const Row& r : rows) {
    Decoded d = decode({r.bytes}, r.erase);
    EXPECT_EQ(d.keys, r.keys) << hex(r.bytes);
    EXPECT_EQ(hex(d.bytes), hex(r.out)) << hex(r.bytes);
  }
}

TEST(KeySeqs, Sequences) {
  struct Row {
    std::string bytes, keys, out;
  } rows[] = {
      {"\x1b[A", "Up", "\x1b[A"},
      {"\x1b[B", "Down", "\x1b[B"},
      {"\x1b[C", "Right", "\x1b[C"},
      {"\x1b[D", "Left", "\x1b[D"},
      {"\x1b[1;5A", "C-Up", "\x1b[A"},  // arrows take any parameters
      {"\x1b[1;2D", "S-Left", "\x1b[D"},
      {"\x1bOA", "Up", "\x1b[A"},
      {"\x1bOD", "Left", "\x1b[D"},
      {"\x1b[H", "Home", "\x01"},
      {"\x1b[1~", "Home", "\x01"},
      {"\x1b[7~", "Home", "\x01"},
      {"\x1bOH", "Home", "\x01"},
      {"\x1b[F", "End", "\x05"},
      {"\x1b[4~", "End", "\x05"},
      {"\x1b[8~", "End", "\x05"},
      {"\x1bOF", "End", "\x05"},
      {"\x1b[2~", "Ins", "\x18"},
      {"\x1b[3~", "Del", "\x1c"},
      {"\x1b[3;5~", "C-Del", "\x1c"},
      {"\x1b[5~", "PgUp", "\x15"},
      {"\x1b[6~", "PgDn", "\x04"},
      {"\x1b[Z", "S-Tab", "\t"},
      {"\x1bOM", "Enter", "\n"},
      // No key: F1 to F4, function keys, other complete sequences.
      {"\x1bOP", "", ""},
      {"\x1bOS", "", ""},
      {"\x1b[15~", "", ""},
      {"\x1b[9~", "", ""},
      {"\x1b[?1;2c", "", ""},
      {"\x1b[1 q", "", ""},
      {"\x1b[>H", "", ""},
      {"\x1b[[A", "S-A", "A"},  // "[" is a final byte: the "A" is a key of its own
      // ESC O and another byte: Esc, "O", that byte afresh.
      {"\x1bOx", "Esc S-O X", "\x1bOx"},
      {"\x1bO\x1b[A", "Esc S-O Up", "\x1bO\x1b[A"},
      // ESC and any other byte: Esc, then that byte afresh.
      {"\x1bx", "Esc X", "\x1bx"},
      {"\x1b\x1b", "Esc Esc", "\x1b\x1b"},
      {"\x1b\x1b[A", "Esc Up", "\x1b\x1b[A"},
      {"\x1b\r", "Esc Enter", "\x1b\n"},
      {"\x1b\xc3\xa9x", "Esc X", "\x1bx"},
      // A sequence broken by a byte that cannot continue it: its bytes,
      // then the byte afresh.
      {"\x1b[1\x01", "Esc [ 1 C-A", "\x1b[1\x01"},
      {"\x1b[1 2", "Esc [ 1 Space 2", "\x1b[1 2"},  // a parameter after an intermediate
      {"\x1b[\x1b[B", "Esc [ Down", "\x1b[\x1b[B"},
      {"\x1b[2\xe2\x82\xac", "Esc [ 2", "\x1b[2"},
      // Incomplete when the silence runs out: its bytes.
      {"\x1b", "Esc", "\x1b"},
      {"\x1b[", "Esc [", "\x1b["},
      {"\x1bO", "Esc S-O", "\x1bO"},
      {"\x1b[1;5", "Esc [ 1 ; 5", "\x1b[1;5"},
      // Bytes from 80 up are no key, a UTF-8 character whole.
      {"\xc3\xa9", "", ""},
      {"a\xe2\x82\xac" "b", "A B", "ab"},
      {"\xf0\x9f\x98\x80", "", ""},
      {"\x80\xff", "", ""},
  };
  for (const Row& r : rows) {
    Decoded d = decode({r.bytes});
    EXPECT_EQ(d.keys, r.keys) << hex(r.bytes);
    EXPECT_EQ(hex(d.bytes), hex(r.out)) << hex(r.bytes);
  }
}

TEST(KeySeqs, SplitReadsMakeNoDifference) {
  // However the bytes are cut into reads, the keys come out the same while
  // the silence between the pieces stays short.
  const std::string all = "\x1b[1;5A\x1bOHx\x1b[3~\x1bq\xe2\x82\xac\x1b[Z";
  Decoded whole = decode({all});
  ASSERT_EQ(whole.keys, "C-Up Home X Del Esc Q S-Tab");
  for (size_t cut = 1; cut < all.size(); ++cut) {
    Decoded split = decode({all.substr(0, cut), all.substr(cut)});
    EXPECT_EQ(split.keys, whole.keys) << "cut at " << cut;
  }
}

TEST(KeySeqs, OpenSequenceWaitsForMore) {
  KeySeqs seqs = seqsmake(0x7f);
  ConsKey keys[seqskeys];
  EXPECT_EQ(seqsfeed(seqs, 0x1b, keys), 0);
  EXPECT_TRUE(seqsopen(seqs));
  EXPECT_EQ(seqsfeed(seqs, '[', keys), 0);
  EXPECT_EQ(seqsfeed(seqs, '2', keys), 0);
  EXPECT_TRUE(seqsopen(seqs));
  ASSERT_EQ(seqsfeed(seqs, '~', keys), 1);
  EXPECT_EQ(keys[0].vkey, vkeyinsr);
  EXPECT_FALSE(seqsopen(seqs));
  EXPECT_EQ(seqslate(seqs, keys), 0);
}

TEST(KeySeqs, OverlongSequenceComesOutAsItsBytes) {
  std::string bytes = "\x1b[" + std::string(40, '1') + "A";
  Decoded d = decode({bytes});
  EXPECT_EQ(hex(d.bytes), hex(bytes));  // broken at the limit: every byte a key
}

ConsKey key(uint16_t vkey, uint32_t state = 0) { return ConsKey{true, 1, vkey, state}; }

TEST(KeyTable, ModifiersAndKeypad) {
  struct Row {
    ConsKey key;
    std::string out;
  } rows[] = {
      {key(vkeytabs, consshft), "\t"},
      {key('A', consctrl | consshft), "\x01"},
      {key('A', consrctl), "\x01"},
      {key('A', conscaps), "A"},
      {key('A', conscaps | consshft), "A"},
      {key('5', conscaps), "5"},
      {key(vkeyspac, consctrl | consshft), std::string(1, '\0')},
      {key(0xbd, consctrl | consshft), "\x1f"},
      {key(0x6d, consctrl | consshft), "\x1f"},
      {key(0xbd, consctrl), "-"},
      {key(0x6b), "="},
      {key(0x6b, consshft), "+"},
      {key(0x60), "0"},
      {key(0x69, consshft), "("},
      {key(0x6e, consshft), ">"},
      {key(0x6f), "/"},
      {key('2', consctrl | consshft), "@"},
      {key(0x70), ""},  // F1
      {key(0x10), ""},  // Shift alone
      {key(0x6a), ""},  // keypad *
  };
  for (const Row& r : rows) {
    Text t = keysmake(r.key);
    EXPECT_EQ(hex(std::string(textchrs(t), static_cast<size_t>(textleng(t)))), hex(r.out)) << keyname(r.key);
  }
}

TEST(KeysDone, CompleteAndIncompleteKeys) {
  struct Row {
    std::string bytes;
    bool done;
  } rows[] = {
      {"", true},
      {"a", true},
      {"\x1b", false},
      {"\x1b" "e", true},
      {"\x1b\x1b", true},
      {"\x1b[", false},
      {"\x1b[1;5", false},
      {"\x1b[1 ", false},
      {"\x1b[A", true},
      {"\x1b[1;5A", true},
      {"\x1b[\x01", true},       // a control byte ends it as its final byte
      {"\x1b[1\xc3\xa9", true},  // a high byte ends it without being part of it
      {"\x1b[1\xc3", false},
      {"\x1bsx", true},          // a modal command's bytes and a typed key
      {"\x1bs\x1b", false},
      {"\xe2", false},
      {"\xe2\x82", false},
      {"\xe2\x82\xac", true},
      {"\xe2" "a", true},
      {"\x80", true},
      {"\xff", true},
      {"\x1b\xe2\x82", false},
      {"\x1b\xe2\x82\xac", true},
      {"\x1b\xc3\xa9\x1b", false},
  };
  for (const Row& r : rows) EXPECT_EQ(keysdone(textmake(r.bytes.data(), static_cast<int64_t>(r.bytes.size()))), r.done) << hex(r.bytes);
}

TEST(KeysMode, EscapeKeysSetTheMode) {
  struct Row {
    const char* key;
    uint64_t mode;
  } rows[] = {{"\x1br", 1}, {"\x1bg", 2}, {"\x1by", 3}, {"\x1bg", 2}};
  for (const Row& r : rows) {
    modekeys(textcstr(r.key));
    EXPECT_EQ(keysmode, r.mode) << r.key;
  }
  keysmode = 3;
}

}  // namespace

// The names the key table and the tests spell keys with give the bytes the
// keys send.
TEST(KeyNames, ControlAndEscapeKeys) {
  static_assert(std::string_view(ctrl('K')) == "\x0b");
  static_assert(std::string_view(ctrl('k')) == "\x0b");
  static_assert(std::string_view(ctrl('@')) == std::string_view("\0", 1));
  static_assert(std::string_view(ctrl('I')) == "\t");
  static_assert(std::string_view(ctrl('\\')) == "\x1c");
  static_assert(std::string_view(ctrl('_')) == "\x1f");
  static_assert(std::string_view(ctrl('?')) == "\x7f");
  static_assert(std::string_view(esc('y')) == "\x1by");
  static_assert(std::string_view(esc('[')) == "\x1b[");
  static_assert(std::string_view(esc(ctrl('G'))) == "\x1b\x07");
  static_assert(std::string_view(arrow('A')) == "\x1b[A");
  static_assert(std::string_view(arrow('D')) == "\x1b[D");
}

// The commands compare a pending key with a name: the whole key, no more,
// no less.
TEST(KeyNames, KeyIsTheWholeKey) {
  struct Row {
    std::string bytes;
    KeyName name;
    bool same;
  } rows[] = {
      {"\x07", ctrl('g'), true},       {"\x7f", ctrl('?'), true},        {"\x08", ctrl('?'), false},
      {std::string("\0", 1), ctrl('@'), true}, {"", ctrl('@'), false},    {"\x1b[A", arrow('A'), true},
      {"\x1b[A", esc('['), false},     {"\x1b[", arrow('A'), false},     {"\x1b[1;5A", arrow('A'), false},
      {"\x1bh", esc('h'), true},       {"\x1b\x1bh", esc('h'), false},   {"h", esc('h'), false},
  };
  for (const Row& r : rows)
    EXPECT_EQ(keyis(textmake(r.bytes.data(), static_cast<int64_t>(r.bytes.size())), r.name), r.same) << hex(r.bytes);
}
