// The system's own base-64 digits, used for byte-string lengths, positions in
// program text and the editor's byte offsets. Most significant digit first.
#pragma once

// The alphabet, digit 0 first.
inline constexpr char digitset[] = "_abcdefghijklmnopqrustvwzxy0123456789ABCDEFGHIJKLMNOPQRUSTVWZXY~";

// The value 0..63 of an alphabet character; any other byte is an assertion failure.
int digitval(unsigned char c);

// The value of c, or -1 when c is not a digit.
int digittry(unsigned char c);
