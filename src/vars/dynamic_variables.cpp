#include "vars/dynamic_variables.h"

#include <memory>

namespace corvane {
namespace {

// The registry lives from its first use until DestroyInstance; a unique_ptr
// in one translation unit keeps that lifetime explicit and leak-free.
std::unique_ptr<CDynamicVariables>& Holder() {
  static std::unique_ptr<CDynamicVariables> holder;
  return holder;
}

// The value of key when it holds a T, else null.
template <class T, class M>
const T* Lookup(const M& values, const std::string& key) {
  auto it = values.find(key);
  if (it == values.end()) return nullptr;
  return std::get_if<T>(&it->second);
}

}  // namespace

CDynamicVariables& CDynamicVariables::Instance() {
  auto& holder = Holder();
  if (!holder) holder.reset(new CDynamicVariables());
  return *holder;
}

void CDynamicVariables::DestroyInstance() { Holder().reset(); }

bool CDynamicVariables::GetBool(const std::string& key) const {
  const bool* v = Lookup<bool>(values, key);
  return v ? *v : false;
}

int32_t CDynamicVariables::GetInt(const std::string& key) const {
  const int32_t* v = Lookup<int32_t>(values, key);
  return v ? *v : 0;
}

std::string CDynamicVariables::GetString(const std::string& key) const {
  const std::string* v = Lookup<std::string>(values, key);
  return v ? *v : std::string();
}

CDynamicVariables::StringMap CDynamicVariables::GetMap(const std::string& key) const {
  const StringMap* v = Lookup<StringMap>(values, key);
  return v ? *v : StringMap();
}

bool CDynamicVariables::TryGetBool(const std::string& key, bool& out) const {
  const bool* v = Lookup<bool>(values, key);
  if (!v) return true;
  out = *v;
  return false;
}

bool CDynamicVariables::TryGetString(const std::string& key, std::string& out) const {
  const std::string* v = Lookup<std::string>(values, key);
  if (!v) return true;
  out = *v;
  return false;
}

}  // namespace corvane
