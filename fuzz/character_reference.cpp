// Decodes arbitrary bytes as text with numeric character references (web
// replies) and checks the output is never longer than the references allow
// and that text without '&' comes back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/character_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string out = corvane::DecodeCharacterReferences(text);
  // The shortest reference, "&#1", is three bytes and yields at most three.
  if (out.size() > text.size()) std::abort();
  if (text.find('&') == std::string_view::npos && out != text) std::abort();
  return 0;
}
