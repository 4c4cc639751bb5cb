#pragma once
// A script value: a 32-bit integer or a byte string, converting lazily.
#include <cstdint>
#include <string>

namespace corvane {

class CVariant {
 public:
  CVariant() = default;
  explicit CVariant(int32_t n) : number(n) {}
  explicit CVariant(std::string s) : isString(true), text(std::move(s)) {}

  // The text; a number is formatted as "%d" once and cached.
  const std::string& GetString() const;
  // The number; a string is parsed once (strtoul over 32 bits, base 16 after
  // "0x"/"0X", else base 10) and cached, the result taken as signed.
  int32_t GetInt() const;
  void SetString(std::string s);
  void SetInt(int32_t n);
  bool IsString() const { return isString; }
  // Integers, and strings of (optionally "-") decimal digits or "0x" + hex digits.
  bool IsNumber() const;

 private:
  bool isString = false;
  mutable bool cacheValid = false;
  mutable std::string text;
  mutable int32_t number = 0;
};

}  // namespace corvane
