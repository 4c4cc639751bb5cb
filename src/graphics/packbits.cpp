/*
 * Expands one PackBits row into exactly outLength bytes: a header of 128 or more repeats the next
 * byte 257 - header times, and a lower header copies header + 1 literal bytes. Returns true when
 * the input ends early or a run would pass the end of out.
 */
#include "graphics/packbits.h"

#include <cstring>

namespace corvane {

bool UnpackBitsRow(const uint8_t* in, size_t inLength, uint8_t* out, size_t outLength) {
  size_t read = 0;
  size_t written = 0;
  while (written < outLength) {
    if (read >= inLength) return true;
    unsigned header = in[read++];
    if (header >= 128) {
      size_t count = 257 - header;
      if (read >= inLength || count > outLength - written) return true;
      std::memset(out + written, in[read++], count);
      written += count;
    } else {
      size_t count = header + 1;
      if (count > inLength - read || count > outLength - written) return true;
      std::memcpy(out + written, in + read, count);
      read += count;
      written += count;
    }
  }
  return false;
}

}  // namespace corvane
