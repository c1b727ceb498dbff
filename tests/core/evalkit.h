// Helpers for the evaluator's tests: programs loaded with the prelude and
// the registry's stand-in names given working bodies, terms read from text,
// and dumps of what the machine makes of them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/fault.h"
#include "tests/core/termdump.h"
#include "values/node.h"

// Loads the prelude (emptying the tables first) and gives the stand-in
// built-ins of the test registry these bodies:
//   plus dash mult (2)   integer arithmetic, "Z" for other kinds
//   less same (2)        "K" or "H" for integers
//   wave (1)             records its argument's reference count, answers it
//   buck (1)             answers the fault value of a Fault whose message
//                        is the argument's text
//   road (1)             answers the escape pair ("]" (I argument)), which
//                        is not done
//   load (1)             evaluates (dbl argument) in a nested evaluation
//   rand (0)             answers "7"
void evalsetup();

// The reference count wave last saw on its argument.
extern uint32_t wavecount;

// A term read from program text.
Node termread(const std::string& text);
// Stores a definition under name in DefTable as the loader would: the text
// name + "\" + body is read, so a body "x\y\x y" has two parameters.
void termdefine(const std::string& name, const std::string& body);
// The entry of name in DefTable as a dump, "-" when absent.
std::string defdump(const std::string& name);

// Loads the program (after evalsetup) and evaluates its main expression
// with evalterm; answers the dump of the result.
std::string evalprog(const std::string& program);
// Evaluates the term with evalterm, in the tables as they stand.
std::string evaldump(Node term);
// Dumps of the term and of every term evalstep makes of it, for as many
// steps as asked or until the loop would stop.
std::vector<std::string> evaltrace(Node term, int steps);
// Evaluates the term of text without a budget, where the machine takes
// steps at once and runs bodies from their code, and one step at a time
// within a budget: expects the same term and the same count of
// contractions. ready, when given, sets the tables up before each.
void evalbothways(const std::string& text, const std::function<void()>& ready = {});
