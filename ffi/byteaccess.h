// The fixed-width byte-access built-ins: one unsigned number of W = 1, 2, 4
// or 8 bytes, little-endian, read out of or written into a text, a byte
// string or memory at an address. Five rows, by container and discipline:
//
//   rec  a text         checked: offsets from the end when negative, every
//                       argument tested, writes never change a value held
//                       elsewhere and keep the text's brackets balanced
//   red  a text atom    unchecked: the offset's sign dropped, writes in place
//                       for every holder
//   ref  an address     the address is not tested
//   rel  a byte string  checked, as rec, any bytes
//   rem  a byte string  unchecked, as red
//
// Offsets count bytes after a text's "[" or a byte string's ")". Every row
// answers "Z" for an argument outside what it serves and never touches a
// byte outside the container it was given; only the address of a ref call
// is the program's to answer for.
//
// The registry names each instance: rech (recread<1>) ... reck (recread<8>),
// recl (recwrite<1>) ... reco (recwrite<8>), and so on for each row.
#pragma once

#include "values/node.h"

// Reads: (container, offset), or (address) for ref; the element's value as
// an unsigned decimal atom.
template <int W>
Node& recread(Node& out, Node& app);
template <int W>
Node& redread(Node& out, Node& app);
template <int W>
Node& refread(Node& out, Node& app);
template <int W>
Node& relread(Node& out, Node& app);
template <int W>
Node& remread(Node& out, Node& app);

// Writes: (container, offset, value), or (address, value) for ref. rec and
// rel answer the container, changed in place when nothing else holds it,
// else a changed copy; red and rem answer the container changed in place;
// ref answers "I".
template <int W>
Node& recwrite(Node& out, Node& app);
template <int W>
Node& redwrite(Node& out, Node& app);
template <int W>
Node& refwrite(Node& out, Node& app);
template <int W>
Node& relwrite(Node& out, Node& app);
template <int W>
Node& remwrite(Node& out, Node& app);
