#pragma once
// Our byte format for persisted Lua data. After the four-byte signature
// comes one value, each value a tag byte and its body:
//   nil, false, true     no body
//   number               8 bytes, the IEEE double, little-endian
//   string               4-byte little-endian length, then the bytes
//   table                the metatable (a value: nil, a table, a reference
//                        or a permanent), then key/value pairs, then nil;
//                        tables are numbered from 0 in the order they start
//   reference            4-byte little-endian number of a table seen before
//   permanent            a value (boolean, number or string): the key the
//                        permanents table gives the object under
// Code is never stored: functions, userdata and threads persist only as
// permanents.
#include <cstdint>

namespace corvane::pluto_format {

inline constexpr char kSignature[4] = {'C', 'V', 'P', '\x01'};

enum ETag : uint8_t {
  kNil = 0,
  kFalse = 1,
  kTrue = 2,
  kNumber = 3,
  kString = 4,
  kTable = 5,
  kReference = 6,
  kPermanent = 7,
};

// How deep tables may nest, either way: the writer and the reader recurse.
inline constexpr int kMaxDepth = 400;

}  // namespace corvane::pluto_format
