#pragma once
// Number parsing with the semantics scripts were written against: C atoi,
// strtol and strtoul over a 32-bit long. glibc's long is 64 bits, so the
// engine never calls those functions on script text directly.
#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

// strtol over a 32-bit long: leading white space, optional sign, digits of the
// base (base 0 is not supported; 10 or 16, and for 16 an optional 0x prefix).
// Saturates at INT32_MAX / INT32_MIN. *consumed (if given) receives the number
// of bytes used, 0 when there were no digits.
int32_t Strtol32(std::string_view s, int base, size_t* consumed = nullptr);

// strtoul over a 32-bit unsigned long: a leading '-' negates modulo 2^32,
// overflow gives UINT32_MAX.
uint32_t Strtoul32(std::string_view s, int base, size_t* consumed = nullptr);

// atoi with a 32-bit result (the strtol rule in base 10).
int32_t Atoi32(std::string_view s);

// atof: the longest prefix that reads as a decimal floating-point number.
double AtofBytes(std::string_view s);

// printf("%d") of a 32-bit value.
std::string IntToString(int32_t n);

}  // namespace corvane
