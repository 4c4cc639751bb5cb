#include "base/ini.h"

#include <cstring>

#include "base/parse_int.h"

namespace corvane {

namespace {

bool IsIniBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string Trimmed(const std::string& s) {
  size_t b = 0;
  size_t e = s.size();
  while (b < e && IsIniBlank(s[b])) ++b;
  while (e > b && IsIniBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Reads a section name or a key up to the stop byte (not consumed). A
// backslash takes the following character literally, so "\]" and "\=" can be
// part of a name; CRs are dropped; multibyte characters are copied whole so
// that a trail byte never counts as the stop byte.
std::string ReadName(const char*& p, const char* end, char stop, int charset) {
  std::string out;
  while (p < end && *p != stop) {
    if (*p == '\r') {
      ++p;
      continue;
    }
    if (*p == '\\') {
      ++p;
      if (p >= end) break;
    }
    size_t n = CharLength(p, end, charset);
    out.append(p, n);
    p += n;
  }
  return out;
}

}  // namespace

void CIni::Parse(std::string_view data) {
  sections.clear();
  const char* p = data.data();
  const char* end = p + data.size();
  // The file format is zero-terminated text: a zero byte ends it.
  if (const void* zero = std::memchr(p, 0, data.size())) end = static_cast<const char*>(zero);

  std::string current;
  Section pairs;
  while (p < end) {
    if (IsIniBlank(*p)) {
      ++p;
      continue;
    }
    if (*p == ';') {
      while (p < end && *p != '\n') p += CharLength(p, end, charset);
      continue;
    }
    if (*p == '[') {
      ++p;
      std::string name = ReadName(p, end, ']', charset);
      if (p < end) ++p;  // the ']'
      // A later block of a section replaces the earlier one as a whole.
      sections[current] = std::move(pairs);
      pairs = Section();
      current = std::move(name);
      continue;
    }
    std::string key = ReadName(p, end, '=', charset);
    if (p >= end) break;  // a key without '=' yields nothing
    ++p;                  // the '='
    std::string value;
    while (p < end && *p != '\n') {
      if (*p == '\r') {
        ++p;
        continue;
      }
      size_t n = CharLength(p, end, charset);
      value.append(p, n);
      p += n;
    }
    pairs[Trimmed(key)] = Trimmed(value);
  }
  sections[current] = std::move(pairs);
}

const CIni::Section* CIni::Find(const std::string& section) const {
  auto it = sections.find(section);
  return it == sections.end() ? nullptr : &it->second;
}

std::string CIni::GetString(const std::string& section, const std::string& key, const std::string& def) const {
  const Section* s = Find(section);
  if (!s) return def;
  auto it = s->find(key);
  return it == s->end() ? def : it->second;
}

int32_t CIni::GetInt(const std::string& section, const std::string& key, int32_t def) const {
  const Section* s = Find(section);
  if (!s) return def;
  auto it = s->find(key);
  if (it == s->end() || it->second.empty()) return def;
  return Atoi32(it->second);
}

bool CIni::GetBool(const std::string& section, const std::string& key, bool def) const {
  const Section* s = Find(section);
  if (!s) return def;
  auto it = s->find(key);
  if (it == s->end() || it->second.empty()) return def;
  return Atoi32(it->second) != 0;
}

}  // namespace corvane
