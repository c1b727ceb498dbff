// The search classes: which text bytes a byte of a search pattern matches.
//
// A lower-case pattern letter matches its letter in either case, capitals
// name fixed classes of punctuation or combinations of character kinds, and
// every text byte, control and high bytes included, has a printable match
// form through which a typed pattern reaches it.
#pragma once

// True when text byte c matches pattern byte p.
bool charclass(unsigned char p, unsigned char c);
