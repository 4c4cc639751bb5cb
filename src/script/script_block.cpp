#include "script/script_block.h"

namespace corvane {

const std::string& CScriptBlock::Get(const std::string& key) const {
  static const std::string kEmpty;
  auto it = params.find(key);
  return it == params.end() ? kEmpty : it->second;
}

void CScriptBlock::Serialize(CSerializer& serializer) const {
  serializer.Write(2, line);
  serializer.Write(3, name);
  serializer.Write(4, params);
}

void CScriptBlock::Deserialize(CSerializer& serializer) {
  // Element 1 tells the layout of old images: 0 marks a text record whose
  // name element holds the text itself.
  int32_t kind = -1;
  serializer.Read(1, kind);
  serializer.Read(2, line);
  serializer.Read(3, name);
  serializer.Read(4, params);
  fromSave = true;
  if (kind == 0) {
    params["data"] = std::move(name);
    name = "print";
  }
}

}  // namespace corvane
