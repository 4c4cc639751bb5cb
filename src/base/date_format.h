#pragma once
// Calendar fields and the date format scripts write ("yyyy/MM/dd hh:mm:ss").
#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

struct CCalendarTime {
  int32_t year = 1970;  // four digits
  int32_t month = 1;    // 1-12
  int32_t day = 1;      // 1-31
  int32_t hour = 0;     // 0-23
  int32_t minute = 0;
  int32_t second = 0;
};

// Each token is replaced everywhere, in this order: "yyyy" (else "yy", the
// last two digits), "MM" (else "M", unpadded), "dd"/"d", "hh"/"h" (0-23),
// "mm"/"m", "ss"/"s". An empty format means "yyyy/MM/dd hh:mm:ss".
// Replacing skips occurrences inside multibyte characters of charset.
std::string FormatDate(std::string_view format, const CCalendarTime& time, int charset);

}  // namespace corvane
