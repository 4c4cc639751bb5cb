#pragma once
// One entry of an archive index: which file on disk holds a member's bytes,
// and where. Stored inside "pf2"/"pf3" indexes as a nested object of three
// untagged elements.
#include <cstdint>
#include <string>

#include "base/serializer.h"

namespace corvane {

class CPackHeader : public ISerializable {
 public:
  CPackHeader() = default;
  CPackHeader(std::string containerName, uint32_t offset, uint32_t size)
      : containerName(std::move(containerName)), offset(offset), size(size) {}

  void Serialize(CSerializer& serializer) const override;
  void Deserialize(CSerializer& serializer) override;

  bool operator==(const CPackHeader& other) const {
    return containerName == other.containerName && offset == other.offset && size == other.size;
  }

  // The disk file holding the bytes (empty for a loose file).
  std::string containerName;
  // Position of the member's first byte in the container.
  uint32_t offset = 0;
  uint32_t size = 0;
};

}  // namespace corvane
