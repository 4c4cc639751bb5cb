// Parses arbitrary bytes as a configuration file under each lead-byte rule
// and checks that every stored key and value came out trimmed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/ini.h"

namespace {

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool Trimmed(const std::string& s) { return s.empty() || (!Blank(s.front()) && !Blank(s.back())); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (int charset : {corvane::kCharsetShiftJis, corvane::kCharsetEucJp, corvane::kCharsetUtf8}) {
    corvane::CIni ini(charset);
    ini.Parse(text);
    for (const auto& [section, pairs] : ini.Sections())
      for (const auto& [key, value] : pairs)
        if (!Trimmed(key) || !Trimmed(value) || ini.GetString(section, key, "\x01") != value) std::abort();
    ini.GetInt("WINDOWS", "WIDTH", 800);
    ini.GetBool("WINDOWS", "FRAMELESS", false);
  }
  return 0;
}
