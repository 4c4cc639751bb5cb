#include "base/pack_header.h"

namespace corvane {

void CPackHeader::Serialize(CSerializer& serializer) const {
  serializer.Write(0, containerName);
  serializer.Write(0, offset);
  serializer.Write(0, size);
}

void CPackHeader::Deserialize(CSerializer& serializer) {
  // All three or nothing: a cut-off header must not leave a half-filled entry.
  std::string name;
  uint32_t off = 0;
  uint32_t len = 0;
  if (serializer.Read(0, name) || serializer.Read(0, off) || serializer.Read(0, len)) return;
  containerName = std::move(name);
  offset = off;
  size = len;
}

}  // namespace corvane
