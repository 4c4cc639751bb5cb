#include "vars/corvane_variables.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace corvane {
namespace {

bool HasPrefix(const std::string& name, const char* prefix) {
  return name.size() >= 2 && name[0] == prefix[0] && name[1] == prefix[1];
}

bool IsSlotName(const std::string& name) {
  return !HasPrefix(name, "g.") && !HasPrefix(name, "s.") && !HasPrefix(name, "t.");
}

// The first eight bytes as a big-endian number, zeros past the end: when two
// of these differ they order their names as the names themselves compare
// (bytes unsigned, a name before any longer name it begins).
uint64_t LeadingBytes(const std::string& name) {
  uint64_t lead = 0;
  const size_t n = std::min<size_t>(name.size(), 8);
  for (size_t i = 0; i < 8; ++i) lead = (lead << 8) | (i < n ? static_cast<unsigned char>(name[i]) : 0u);
  return lead;
}

}  // namespace

// The element type read for element 3: each element builds its own scope
// through DeserializeScope instead of the full Deserialize.
class CCorvaneVariables::CScopeImage : public ISerializable {
 public:
  CScopeImage() : scope(std::make_unique<CCorvaneVariables>()) {}
  void Serialize(CSerializer& serializer) const override { scope->Serialize(serializer); }
  void Deserialize(CSerializer& serializer) override { scope->DeserializeScope(serializer); }
  std::unique_ptr<CCorvaneVariables> scope;
};

CVariant* CCorvaneVariables::Find(const std::string& name) {
  if (!scopes.empty()) {
    if (CVariant* v = scopes.back()->Find(name)) return v;
  }
  return CVariables::Find(name);
}

int32_t CCorvaneVariables::GetInt(const std::string& name) {
  CVariant* v = Find(name);
  return v ? v->GetInt() : 0;
}

std::string CCorvaneVariables::GetString(const std::string& name) {
  CVariant* v = Find(name);
  return v ? v->GetString() : std::string();
}

bool CCorvaneVariables::SetInt(const std::string& name, int32_t n) {
  // Writes ignore the scopes: a macro assigning to a parameter's name
  // changes the store's variable.
  CVariant* own = CVariables::Find(name);
  if (own && own->GetInt() == n) return false;
  MarkDirty(name);
  return CVariables::SetInt(name, n);
}

bool CCorvaneVariables::SetString(const std::string& name, const std::string& s) {
  CVariant* own = CVariables::Find(name);
  if (own && own->GetString() == s) return false;
  MarkDirty(name);
  return CVariables::SetString(name, s);
}

void CCorvaneVariables::MarkDirty(const std::string& name) {
  if (HasPrefix(name, "g."))
    globalDirty = true;
  else if (HasPrefix(name, "s."))
    systemDirty = true;
}

void CCorvaneVariables::PushScope() {
  auto scope = std::make_unique<CCorvaneVariables>();
  scope->charsetCode = charsetCode;
  scopes.push_back(std::move(scope));
}

void CCorvaneVariables::PopScope() {
  if (!scopes.empty()) scopes.pop_back();
}

CCorvaneVariables* CCorvaneVariables::TopScope() { return scopes.empty() ? nullptr : scopes.back().get(); }

bool CCorvaneVariables::TakeGlobalDirty() {
  bool dirty = globalDirty;
  globalDirty = false;
  return dirty;
}

bool CCorvaneVariables::TakeSystemDirty() {
  bool dirty = systemDirty;
  systemDirty = false;
  return dirty;
}

void CCorvaneVariables::SaveByPrefix(CSerializer& serializer, const std::string& prefix, uint32_t tag) const {
  std::map<std::string, std::string> selected;
  for (const auto& [name, value] : values) {
    if (name.compare(0, prefix.size(), prefix) == 0) selected.emplace(name, value.GetString());
  }
  serializer.Write(tag, selected);
}

void CCorvaneVariables::LoadMerge(CSerializer& serializer, uint32_t tag) {
  std::map<std::string, std::string> loaded;
  if (serializer.Read(tag, loaded)) return;
  for (const auto& [name, text] : loaded) CVariables::SetString(name, text);
}

void CCorvaneVariables::ExportAll(std::map<std::string, std::string>& out) const {
  for (const auto& [name, value] : values) out[name] = value.GetString();
}

void CCorvaneVariables::Serialize(CSerializer& serializer) const {
  serializer.Write(1, quoteCharacters);
  // Element 2 is a name-to-text map in name order. Sorting pointers to the
  // entries gives those bytes without copying every name and value; the
  // leading bytes kept beside each pointer decide most comparisons without
  // a visit to the entry.
  struct CSlot {
    uint64_t lead;
    const Map::value_type* entry;
  };
  std::vector<CSlot> slots;
  slots.reserve(values.size());
  for (const auto& entry : values) {
    if (IsSlotName(entry.first)) slots.push_back(CSlot{LeadingBytes(entry.first), &entry});
  }
  std::sort(slots.begin(), slots.end(), [](const CSlot& a, const CSlot& b) {
    if (a.lead != b.lead) return a.lead < b.lead;
    return a.entry->first < b.entry->first;
  });
  serializer.Write(2, static_cast<uint32_t>(slots.size()));
  for (const CSlot& slot : slots) {
    serializer.Write(0, slot.entry->first);
    serializer.Write(0, slot.entry->second.GetString());
  }
  serializer.Write(3, scopes);
}

void CCorvaneVariables::DeserializeScope(CSerializer& serializer) {
  serializer.Read(1, quoteCharacters);
  std::map<std::string, std::string> slots;
  if (!serializer.Read(2, slots)) {
    values.clear();
    // Every restored value is a string, whatever it was when saved.
    for (const auto& [name, text] : slots) SetString(name, text);
  }
}

void CCorvaneVariables::Deserialize(CSerializer& serializer) {
  DeserializeScope(serializer);
  std::vector<CScopeImage> images;
  if (serializer.Read(3, images)) return;
  scopes.clear();
  for (auto& image : images) {
    image.scope->charsetCode = charsetCode;
    scopes.push_back(std::move(image.scope));
  }
}

}  // namespace corvane
