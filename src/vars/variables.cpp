/*
 * A plain name-to-value map that serves as the base store; the derived stores override these
 * calls.
 */
#include "vars/variables.h"

namespace corvane {

CVariant* CVariables::Find(const std::string& name) {
  auto it = values.find(name);
  return it == values.end() ? nullptr : &it->second;
}

int32_t CVariables::GetInt(const std::string& name) {
  CVariant* v = CVariables::Find(name);
  return v ? v->GetInt() : 0;
}

std::string CVariables::GetString(const std::string& name) {
  CVariant* v = CVariables::Find(name);
  return v ? v->GetString() : std::string();
}

// Creates the entry when it is absent; the result is always false.
bool CVariables::SetInt(const std::string& name, int32_t n) {
  values[name].SetInt(n);
  return false;
}

bool CVariables::SetString(const std::string& name, const std::string& s) {
  values[name].SetString(s);
  return false;
}

// An empty name clears every variable.
void CVariables::Erase(const std::string& name) {
  if (name.empty())
    values.clear();
  else
    values.erase(name);
}

}  // namespace corvane
