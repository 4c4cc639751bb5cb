#pragma once
// Helpers for the scenario parser tests: Shift_JIS text made from readable
// UTF-8 by iconv, and blocks flattened to one comparable string each.
#include <iconv.h>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/charset.h"
#include "script/corvane_parser.h"

namespace corvane::test {

// UTF-8 to CP932 through glibc's iconv, the same converter as `iconv -t CP932`.
inline std::string ToSjis(std::string_view utf8) {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no CP932 converter");
  std::string out(utf8.size() * 2 + 4, '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size();
  char* o = out.data();
  size_t outLeft = out.size();
  size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1)) throw std::runtime_error("text not convertible to CP932");
  out.resize(out.size() - outLeft);
  return out;
}

// Text written in UTF-8 in the test, in the bytes of the given character set.
inline std::string Enc(std::string_view utf8, int charset) {
  return charset == kCharsetShiftJis ? ToSjis(utf8) : std::string(utf8);
}

// "line name key=value key=value"
inline std::string Dump(const CScriptBlock& block) {
  std::string s = std::to_string(block.line) + " " + block.name;
  for (const auto& [k, v] : block.params) s += " " + k + "=" + v;
  return s;
}

struct SParsed {
  std::vector<std::string> blocks;
  std::map<std::string, int32_t> labels;
  std::vector<std::string> messages;
};

inline SParsed ParseScript(std::string_view text, int charset, std::optional<std::string> tagIni = std::nullopt) {
  CCorvaneParser parser(std::move(tagIni));
  parser.SetInput(text, charset);
  parser.Run();
  SParsed out;
  for (const CScriptBlock& b : parser.Blocks()) out.blocks.push_back(Dump(b));
  out.labels = parser.Labels();
  out.messages = parser.Messages();
  return out;
}

inline std::vector<std::string> EncAll(const std::vector<std::string>& utf8, int charset) {
  std::vector<std::string> out;
  for (const std::string& s : utf8) out.push_back(Enc(s, charset));
  return out;
}

}  // namespace corvane::test
