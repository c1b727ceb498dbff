// The Eval command's road (core/running.h) with every evaluation on it, the
// checker's of closed backquoted terms and the main expression's, under one
// budget of machine steps: what the random harness and the evaluating fuzz
// target run, since a random program need not end. The run-time loaders
// read memory only at the harness's own buffer (loadguard.h), and the
// built-ins that reach raw memory act only inside another (rawguard.h).
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "core/loader.h"
#include "core/prelude.h"
#include "core/running.h"
#include "values/printer.h"
#include "tests/lang/loadguard.h"
#include "tests/lang/rawguard.h"
#include "tests/support/textstr.h"

// False when the budget ran out first; otherwise shown holds the text the
// message line would show (the printed value or the fault's text form).
// left, where given, gets the steps left of the budget.
inline bool boundroad(const std::string& program, int64_t steps, std::string& shown, int64_t* left = nullptr) {
  combload();
  loadguard();
  rawguard();
  Fault fault = progload(0, txt(program));
  if (faultgood(fault)) fault = progeval(&steps);
  if (left) *left = steps;
  if (str(fault.kind) == "bound") return false;
  Text text;
  if (faultgood(fault)) fault = progshow(text);
  shown = str(faultgood(fault) ? text : faulttext(std::move(fault)));
  return true;
}
