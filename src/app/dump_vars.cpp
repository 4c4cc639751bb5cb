#include "app/dump_vars.h"

#include <map>

#include "base/charset.h"
#include "vars/corvane_variables.h"

namespace corvane {
namespace {

std::string Escape(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else
      out.push_back(c);
  }
  return out;
}

}  // namespace

std::string FormatVariableDump(const CCorvaneVariables& variables, int charset) {
  std::map<std::string, std::string> all;
  variables.ExportAll(all);
  std::string out;
  for (const auto& [name, value] : all)
    out += Escape(GameTextToUtf8(name, charset)) + "=" + Escape(GameTextToUtf8(value, charset)) + "\n";
  return out;
}

}  // namespace corvane
