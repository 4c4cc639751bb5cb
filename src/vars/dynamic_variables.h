#pragma once
// The process-wide registry of typed values the platform layer and the
// configuration reader publish: paths, the command line and "ini." settings.
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <variant>

namespace corvane {

class CDynamicVariables {
 public:
  using StringMap = std::map<std::string, std::string>;
  using Value = std::variant<bool, int32_t, std::string, StringMap>;

  static CDynamicVariables& Instance();
  static void DestroyInstance();

  void SetBool(const std::string& key, bool v) { values[key] = v; }
  void SetInt(const std::string& key, int32_t v) { values[key] = v; }
  void SetString(const std::string& key, std::string v) { values[key] = std::move(v); }
  void SetMap(const std::string& key, StringMap v) { values[key] = std::move(v); }

  // Absent keys, or keys holding another type, read as false, 0, "" or {}.
  bool GetBool(const std::string& key) const;
  int32_t GetInt(const std::string& key) const;
  std::string GetString(const std::string& key) const;
  StringMap GetMap(const std::string& key) const;
  // true when absent (out untouched).
  bool TryGetBool(const std::string& key, bool& out) const;
  bool TryGetString(const std::string& key, std::string& out) const;
  bool Has(const std::string& key) const { return values.count(key) != 0; }
  void Clear() { values.clear(); }

 private:
  CDynamicVariables() : values(11) {}
  std::unordered_map<std::string, Value> values;
};

}  // namespace corvane
