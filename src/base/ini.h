#pragma once
// The configuration file format of system.ini and tag.ini: sections in
// brackets, key=value lines, ';' comments, bytes compared case-sensitively.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "base/charset.h"

namespace corvane {

class CIni {
 public:
  using Section = std::map<std::string, std::string>;

  explicit CIni(int charset = kCharsetShiftJis) : charset(charset) {}

  // Replaces all content with what the bytes hold. The data need not be
  // zero-terminated; a zero byte ends it early, as in the C original.
  void Parse(std::string_view data);

  std::string GetString(const std::string& section, const std::string& key, const std::string& def) const;
  int32_t GetInt(const std::string& section, const std::string& key, int32_t def) const;
  bool GetBool(const std::string& section, const std::string& key, bool def) const;
  int32_t GetInt(const std::string& section, const std::string& key) const { return GetInt(section, key, 0); }
  bool GetBool(const std::string& section, const std::string& key) const { return GetBool(section, key, false); }

  // Null when the section is absent.
  const Section* Find(const std::string& section) const;
  const std::map<std::string, Section>& Sections() const { return sections; }

 private:
  std::map<std::string, Section> sections;
  int charset;
};

}  // namespace corvane
