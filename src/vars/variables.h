#pragma once
// A store of named values.
#include <map>
#include <string>
#include <unordered_map>

#include "vars/variant.h"

namespace corvane {

class CVariables {
 public:
  using Map = std::unordered_map<std::string, CVariant>;

  CVariables() : values(11) {}
  virtual ~CVariables() = default;

  // Null when absent. The pointer stays valid until the name is erased.
  virtual CVariant* Find(const std::string& name);
  virtual int32_t GetInt(const std::string& name);
  virtual std::string GetString(const std::string& name);
  // Always return false.
  virtual bool SetInt(const std::string& name, int32_t n);
  virtual bool SetString(const std::string& name, const std::string& s);
  // An empty name clears the store.
  virtual void Erase(const std::string& name);

  const Map& Values() const { return values; }

 protected:
  Map values;
};

}  // namespace corvane
