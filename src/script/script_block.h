#pragma once
// One parsed command: a tag name ("print" for text, "@" for the click-wait
// mark), its parameters ordered by name, and the source line.
#include <cstdint>
#include <map>
#include <string>

#include "base/serializer.h"

namespace corvane {

class CScriptBlock : public ISerializable {
 public:
  using Params = std::map<std::string, std::string>;

  CScriptBlock() = default;
  CScriptBlock(std::string name, Params params, int32_t line)
      : name(std::move(name)), params(std::move(params)), line(line) {}

  bool Has(const std::string& key) const { return params.count(key) != 0; }
  // The value, or "" when absent.
  const std::string& Get(const std::string& key) const;
  // Present and not "0": the switch convention of tag parameters.
  bool Flag(const std::string& key) const { return Has(key) && Get(key) != "0"; }
  bool Empty() const { return name.empty(); }

  // Elements: 2 line, 3 name, 4 params; an old text record (element 1 = 0)
  // reads as a "print" block whose data is the stored name.
  void Serialize(CSerializer& serializer) const override;
  void Deserialize(CSerializer& serializer) override;

  bool operator==(const CScriptBlock& o) const { return name == o.name && params == o.params && line == o.line; }

  std::string name;
  Params params;
  int32_t line = 0;
  // Read from a save file. Players trade saves, so such a block (and every
  // block made from it) runs only through the engine's restricted dispatch.
  // Never written: a block read back is marked again.
  bool fromSave = false;
};

}  // namespace corvane
