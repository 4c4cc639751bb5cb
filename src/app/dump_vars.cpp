#include "app/dump_vars.h"

#include <map>

#include "base/charset.h"
#include "base/line_escape.h"
#include "vars/corvane_variables.h"

namespace corvane {

// Collects every variable through ExportAll into a std::map, so the lines come out sorted by name.
// Each name and value is converted from the game's character set to UTF-8 before its line breaks
// are escaped.
std::string FormatVariableDump(const CCorvaneVariables& variables, int charset) {
  std::map<std::string, std::string> all;
  variables.ExportAll(all);
  std::string out;
  for (const auto& [name, value] : all)
    out += EscapeLineBreaks(GameTextToUtf8(name, charset)) + "=" + EscapeLineBreaks(GameTextToUtf8(value, charset)) +
           "\n";
  return out;
}

}  // namespace corvane
