// Arbitrary bytes as an input script and as text typed into a field: the
// script parser must refuse or accept them without harm, and typed text in
// any of the game's character sets must end up as whole characters within
// the field's byte limit, whatever keys come between.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/charset.h"
#include "input/scripted_input.h"
#include "widgets/line_edit.h"
#include "widgets/typed_text.h"

namespace {

// Every byte of text belongs to a whole character.
bool WholeCharacters(const std::string& text, int charset) {
  size_t at = 0;
  while (at < text.size()) {
    const size_t length = 1 + static_cast<size_t>(corvane::TrailBytes(static_cast<unsigned char>(text[at]), charset));
    if (at + length > text.size()) return false;
    at += length;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<corvane::CInputEvent> events;
  std::string error;
  corvane::ParseInputScript(bytes, events, error);

  for (int charset : {corvane::kCharsetShiftJis, corvane::kCharsetEucJp, corvane::kCharsetUtf8}) {
    std::string typed;
    corvane::TypedTextToGame(bytes, charset, typed);
    if (!WholeCharacters(typed, charset)) std::abort();
    corvane::CLineEdit edit(charset, 64);
    // The bytes also steer the caret: each byte's low bits pick a key.
    for (size_t i = 0; i < typed.size() && i < 256; ++i) {
      switch (static_cast<unsigned char>(typed[i]) % 6) {
        case 0:
          edit.Backspace();
          break;
        case 1:
          edit.Left();
          break;
        case 2:
          edit.Delete();
          break;
        case 3:
          edit.Home();
          break;
        default:
          edit.Insert(typed.substr(i, 3));
          break;
      }
      if (edit.Text().size() > 64 || edit.Caret() > edit.Text().size()) std::abort();
    }
    if (!WholeCharacters(edit.Text(), charset)) std::abort();
    if (corvane::CutToCharacters(edit.Text(), 4, charset).size() > edit.Text().size()) std::abort();
  }
  return 0;
}
