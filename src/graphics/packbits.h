#pragma once
// PackBits run-length rows as Photoshop stores them: a header byte h >= 128
// repeats the next byte 257 - h times (0x80 included, 129 times); h < 128
// copies the next h + 1 bytes.
#include <cstddef>
#include <cstdint>

namespace corvane {

// Decodes one row of exactly outLength bytes from in[0 .. inLength). Bytes
// left over after the row is full are ignored. Returns true (failure) when a
// run would pass the end of the row or of the input, or the input ends
// before the row is full.
bool UnpackBitsRow(const uint8_t* in, size_t inLength, uint8_t* out, size_t outLength);

}  // namespace corvane
