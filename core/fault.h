// Fault: the report of an error in a user's program. Five texts, each always
// holding a text (possibly empty):
//   message  a whole sentence for the user, ending in "."
//   kind     a short tag for the class of error; "check" means no error
//   where    a five-digit position code of a byte in the program text, or the
//            clipped name of the definition concerned, or empty
//   name     the offending name, expression or second position
//   fifth    a further text; only the run-time loader with checks fills it
//
// A Fault is a plain value: copying it shares its five texts, a Fault passed
// by value is taken over. Every producer starts from faultmake and overwrites
// the fields at the first error it finds; a caller tests the kind against
// "check" to learn whether the work succeeded.
#pragma once

#include <cstdint>

#include "foundation/text.h"
#include "values/node.h"

struct Fault {
  Text message;
  Text kind;
  Text where;
  Text name;
  Text fifth;
};

// Five empty texts, then the kind "check".
Fault faultmake();
// The fault of an evaluation stopped when its budget of machine steps ran
// out: kind "bound". Only evaluations given a budget make it (the fuzzing
// harnesses); the Eval command's evaluations have none.
Fault faultbound();
// The fault of an evaluation ended because the memory it may use ran out:
// kind "memory".
Fault faultmemory();
// The fault of an evaluation stopped from outside (the evaluation's stop
// flag, core/machine.h): kind "halt", no position.
Fault faulthalt();
// Whether the fault is of faulthalt's kind: the evaluation was stopped.
bool halttest(const Fault& fault);
// A new Fault sharing the source's texts.
Fault faultdupe(const Fault& source);
// Assigns field by field, message first; onto itself it changes nothing.
void faultcopy(Fault& target, const Fault& source);
// Releases the texts, fifth first, then name, where, kind and message.
void faultdrop(Fault fault);

// True when the fault reports no error.
bool faultgood(const Fault& fault);

// The text form: "['", then per field "[", a double quote, the field and "]",
// then "]". Nothing is escaped: it reads back as long as every field holds
// balanced square brackets, which every producer's fields do.
Text faulttext(Fault fault);
// The fields read back from a text form. A text that is not one gives the
// fields found up to the first malformed group and empty texts for the rest;
// nothing outside the text is read.
Fault faultread(Text form);
// The language value of a fault: the pair ("]" form), form a text atom of the
// text form. A built-in that answers it ends the evaluation with the fault.
Node faultnode(Fault fault);
// The position that the where field encodes (0 to 2^30 - 1), or -1 when the
// field is not five base-64 digits.
int64_t symbcode(Fault fault);
