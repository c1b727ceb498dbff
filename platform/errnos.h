// Error numbers as programs see them. Programs of the language were written
// against a C library that numbers its error codes its own way; the host's
// errno always holds the host's own codes, and every number that crosses
// between a program and errno goes through this one table: a program's
// reading of errno through errnoseen, a number it hands back (to strerror)
// through errnohost.
#pragma once

namespace plat {

// The numbers of the codes that programs name through the constant
// built-ins. They hold whatever the host's own numbers are.
inline constexpr int seeneintr = 4;
inline constexpr int seeneio = 5;
inline constexpr int seenenxio = 6;
inline constexpr int seenebadf = 9;
inline constexpr int seenenomem = 12;
inline constexpr int seeneacces = 13;
inline constexpr int seenefault = 14;
inline constexpr int seenenodev = 19;
inline constexpr int seeneinval = 22;
inline constexpr int seenenfile = 23;
inline constexpr int seenemfile = 24;
inline constexpr int seeneconnaborted = 106;
inline constexpr int seenenotsock = 128;
inline constexpr int seeneopnotsupp = 130;
// What a host code without a number of its own is seen as.
inline constexpr int seeneother = 131;
inline constexpr int seeneoverflow = 132;
inline constexpr int seenewouldblock = 140;

// The number a program sees for the host's code; seeneother for a code the
// table does not name.
int errnoseen(int host);
// The host's code for a number a program gives; -1 when the host has no code
// of that meaning.
int errnohost(int seen);

// The message text for a number a program gives: the host's text for the
// host's code of that meaning; for a number the host has no code for, the
// host's style of text with the program's number, "Unknown error 15", in
// one static text that the next such call rewrites.
const char* errnotext(int seen);

}  // namespace plat
