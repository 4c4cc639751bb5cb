#include "base/date_format.h"

#include <cstdio>

#include "base/replace_all.h"

namespace corvane {
namespace {

std::string Padded(int32_t value, int width) {
  char text[16];
  std::snprintf(text, sizeof(text), "%0*d", width, static_cast<int>(value));
  return text;
}

// The long token when the format has it, else the short one. "Has" follows
// the same character boundaries as the replacing: a trail byte that reads as
// 'M' must not hide the short token.
std::string ReplaceToken(const std::string& format, const char* longToken, const std::string& longValue,
                         const char* shortToken, const std::string& shortValue, int charset) {
  if (ContainsOnBoundary(format, longToken, charset)) return ReplaceAll(format, longToken, longValue, charset);
  return ReplaceAll(format, shortToken, shortValue, charset);
}

}  // namespace

std::string FormatDate(std::string_view format, const CCalendarTime& time, int charset) {
  std::string out = format.empty() ? std::string("yyyy/MM/dd hh:mm:ss") : std::string(format);
  int32_t shortYear = time.year % 100;
  if (shortYear < 0) shortYear = -shortYear;
  out = ReplaceToken(out, "yyyy", Padded(time.year, 4), "yy", Padded(shortYear, 2), charset);
  out = ReplaceToken(out, "MM", Padded(time.month, 2), "M", std::to_string(time.month), charset);
  out = ReplaceToken(out, "dd", Padded(time.day, 2), "d", std::to_string(time.day), charset);
  out = ReplaceToken(out, "hh", Padded(time.hour, 2), "h", std::to_string(time.hour), charset);
  out = ReplaceToken(out, "mm", Padded(time.minute, 2), "m", std::to_string(time.minute), charset);
  out = ReplaceToken(out, "ss", Padded(time.second, 2), "s", std::to_string(time.second), charset);
  return out;
}

}  // namespace corvane
