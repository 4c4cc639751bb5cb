// Parses arbitrary bytes as a scenario, as Shift_JIS and as UTF-8, with a
// fixed tag.ini, and checks what must hold for any input: blocks come in
// source order with lines inside the file, and labels point into the list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "base/charset.h"
#include "script/corvane_parser.h"

namespace {

const char kTagIni[] = "[chara]\n0=id\n1=face\n[a]\n0=x\n";

void ParseAs(int charset, std::string_view text) {
  corvane::CCorvaneParser parser{std::optional<std::string>(kTagIni)};
  parser.SetInput(text, charset);
  parser.Run();
  const char* zero = static_cast<const char*>(std::memchr(text.data(), 0, text.size()));
  size_t length = zero ? static_cast<size_t>(zero - text.data()) : text.size();
  int32_t lines = 1;
  for (size_t i = 0; i < length; ++i) lines += text[i] == '\n';
  int32_t previous = 1;
  for (const corvane::CScriptBlock& block : parser.Blocks()) {
    if (block.name.empty() || block.line < previous || block.line > lines) std::abort();
    previous = block.line;
  }
  for (const auto& [name, index] : parser.Labels())
    if (index < 0 || static_cast<size_t>(index) > parser.Blocks().size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  ParseAs(corvane::kCharsetShiftJis, text);
  ParseAs(corvane::kCharsetUtf8, text);
  return 0;
}
