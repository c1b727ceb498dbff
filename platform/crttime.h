// The calendar-time calls of the C library programs were written against.
// Their records are the programs' own layouts (records.h): a time value is
// 8 bytes, a broken-down time the 36-byte tm; each call converts them to and
// from the host's at the call. Like that library, gmtime and localtime fill
// one shared record, and asctime and ctime one shared 26-byte date text, so
// a later call rewrites what an earlier one answered.
//
// No address given here is null: the built-ins answer a null first.
#pragma once

#include <cstdint>

namespace plat {

// The current time; also stored at cell unless cell is null.
int64_t time(unsigned char* cell);

// The shared record holding the time value at cell in UTC, or in local
// time; null with the host's errno (EOVERFLOW past its range) on failure.
unsigned char* gmtime(const unsigned char* cell);
unsigned char* localtime(const unsigned char* cell);

// The time value of the local time in the record at rec, whose fields are
// then rewritten normalised; -1 on failure, the record left as it was.
int64_t mktime(unsigned char* rec);

// The shared date text of the record, in the C standard's fixed form
// "Thu Jan  1 00:00:00 1970\n". A record that form cannot show in its 26
// bytes (weekday or month outside the name tables, a field wider than its
// columns, a year outside -999 to 9999) answers null with EINVAL.
char* asctime(const unsigned char* rec);
// asctime of the local time of the time value at cell; null on failure.
char* ctime(const unsigned char* cell);

// The record formatted into buf by format: the count written, the 0 byte
// not counted; 0 when the text and its 0 byte do not fit in size bytes.
uint64_t strftime(char* buf, uint64_t size, const char* format, const unsigned char* rec);

}  // namespace plat
