// Evaluates arbitrary bytes as an expression against a small store, once as
// Shift_JIS and once as UTF-8 text, and checks that the store stays usable.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/charset.h"
#include "vars/corvane_variables.h"

namespace {

void EvaluateAs(int charset, std::string_view text) {
  corvane::CCorvaneVariables store;
  store.quoteCharacters.insert('\'');
  store.charsetCode = charset;
  store.SetInt("a", 5);
  store.SetInt("i", 3);
  store.SetInt("min", INT32_MIN);
  store.SetString("s", "\x83\x5c" "text");
  store.SetString("n", "0x1F");
  store.PushScope();
  store.TopScope()->SetString("p", "param");
  store.EvaluateToString(text);
  if (store.EvaluateToString("a+1") != "6") std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The exact-size view lets the sanitizer catch any read past the end.
  std::string_view text(reinterpret_cast<const char*>(data), size);
  EvaluateAs(corvane::kCharsetShiftJis, text);
  EvaluateAs(corvane::kCharsetUtf8, text);
  return 0;
}
