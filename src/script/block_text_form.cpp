#include "script/block_text_form.h"

#include "base/replace_all.h"

namespace corvane {

std::string BlockTextForm(const CScriptBlock& block, int charset) {
  std::string out = block.name;
  for (const auto& [name, value] : block.params) {
    out += ',';
    out += name;
    out += ',';
    // A Shift_JIS trail byte is never ',', but the rule is kept for the
    // multibyte sets whose trail bytes reach into ASCII.
    out += ReplaceAll(value, ",", "\\,", charset);
  }
  return out;
}

}  // namespace corvane
