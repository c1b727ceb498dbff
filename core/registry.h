// The registry of built-ins: an ordered map from a built-in's name to its
// arity and function, an instance of the ordered container
// (foundation/treemap.h) keyed by Text.
#pragma once

#include <cstdint>

#include "foundation/evalplain.h"
#include "foundation/text.h"
#include "foundation/treemap.h"
#include "values/node.h"

// The one signature of every built-in. app holds the saturated application
// (((name a1) a2) ... an), or the name's atom alone for arity 0; the built-in
// takes over that reference and releases it, reads its arguments (already in
// normal form) down the left spine, stores exactly one new reference in out
// and returns out.
using BuiltinFn = Node& (*)(Node& out, Node& app);

// A built-in's optional fast entry, for the arguments its callers pass most
// (two small integers, say), with none of the calling convention's handles:
// args[0..arity) are a1..an, borrowed, in normal form, their information
// computed. It answers a new reference to exactly what fn would answer for
// that application (the same bytes, the same kind of node: a fresh atom
// where fn makes one), or null, having done nothing at all, for arguments it
// does not take; fn then runs as usual. It never answers an escape, never
// changes DefTable and never throws.
using FastFn = NodeRec* (*)(NodeRec* const* args);

// A relation's truth entry: what its fast entry answers, as a word: 1 where
// that is "K", 0 where it is "H", and -1, having done nothing at all, for
// arguments the fast entry does not take. A caller that only chooses by the
// answer makes no atom for it.
using TruthFn = int (*)(NodeRec* const* args);

struct BuiltinEntry {
  uint8_t arity;            // arguments read off the application, 0 to 7
  BuiltinFn fn;             // null until the registry is filled
  FastFn fast = nullptr;    // none for most built-ins
  TruthFn truth = nullptr;  // none but for the relations of two integers
};

// The built-in's answer for the arguments by its fast entry, or null when
// it has none or the entry does not take them (none in the general way,
// foundation/evalplain.h).
inline NodeRec* callfast(const BuiltinEntry& entry, NodeRec* const* args) {
  return entry.fast && !evalplain ? entry.fast(args) : nullptr;
}

using BuiltinNode = TreeNode<TreePair<Text, BuiltinEntry>>;
using BuiltinTable = TreeMap<TreePair<Text, BuiltinEntry>>;

// What fills an empty registry: the built-in library's builtinfill
// (builtins/registry.h), or a test's stand-in. The core never names the
// library above it; each program that evaluates installs the fill once,
// before its first evaluation.
using BuiltinFill = void (*)(BuiltinTable& map);

// The registry itself, filled with the installed fill whenever it is found
// empty. Asking for it before any fill is installed is a broken invariant.
BuiltinTable& builtintable();
// Installs the fill. A registry filled by another fill is emptied, so that
// its next use fills it with this one; installing the same fill again
// changes nothing.
void builtinhook(BuiltinFill fill);

// The entry's node, or null; the key is taken over.
BuiltinNode* builtinfind(const BuiltinTable& map, Text key);
// Map slot: the entry of key, a new one holding arity 0 and no function; a
// key already present is released.
BuiltinEntry& builtinput(BuiltinTable& map, Text key);
// Erases one node, releasing its key, and stores the new root.
void builtinerase(BuiltinTable& map, BuiltinNode* node);
// Destroys a subtree.
void builtindrop(BuiltinNode* node);
