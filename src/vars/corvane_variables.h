#pragma once
// The script-visible variable store: prefixes "g." (global), "s." (system),
// "t." (temporary), anything else a slot variable; a stack of local scopes
// for macro and subroutine parameters; dirty flags for the save files.
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "base/serializer.h"
#include "vars/compute.h"

namespace corvane {

class CCorvaneVariables : public CCompute, public ISerializable {
 public:
  CCorvaneVariables() = default;

  // The innermost scope answers when it holds the name, else the own map.
  CVariant* Find(const std::string& name) override;
  int32_t GetInt(const std::string& name) override;
  std::string GetString(const std::string& name) override;
  // Writes go to the own map; an unchanged reading sets no flag.
  bool SetInt(const std::string& name, int32_t n) override;
  bool SetString(const std::string& name, const std::string& s) override;

  void PushScope();
  void PopScope();
  CCorvaneVariables* TopScope();
  size_t ScopeCount() const { return scopes.size(); }

  bool TakeGlobalDirty();
  bool TakeSystemDirty();

  // Every own variable whose name begins with prefix, as element tag.
  void SaveByPrefix(CSerializer& serializer, const std::string& prefix, uint32_t tag) const;
  // Sets every entry of a name-to-string map element directly (no dirty flags).
  void LoadMerge(CSerializer& serializer, uint32_t tag);
  void ExportAll(std::map<std::string, std::string>& out) const;

  // Elements: 1 quote bytes, 2 slot variables, 3 scopes (top level only).
  void Serialize(CSerializer& serializer) const override;
  void Deserialize(CSerializer& serializer) override;

 private:
  // Reads a scope of a saved image into a fresh store, one level deep.
  class CScopeImage;

  void MarkDirty(const std::string& name);
  // Elements 1 and 2 only: a saved scope never brings scopes of its own.
  void DeserializeScope(CSerializer& serializer);
  std::deque<std::unique_ptr<CCorvaneVariables>> scopes;
  bool globalDirty = false;
  bool systemDirty = false;
};

}  // namespace corvane
