// The two path transformations that let the choosers sort file names by
// their last component: a path turned around component by component, and
// back.
//
// Every Text parameter taken by value is taken over; results are new
// references.
#pragma once

#include "foundation/text.h"

// An absolute path with its components in reverse order and without the
// leading "/": /a/b/c gives c/b/a, /a/b/ gives /b/a. "." stays ".".
Text namefirst(Text path);

// The inverse of namefirst: c/b/a gives /a/b/c, the empty path gives "/".
Text rootfirst(Text path);
