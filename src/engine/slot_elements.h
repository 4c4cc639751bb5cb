#pragma once
// The interpreter's small records as a slot keeps them: each a nested image
// with fixed element numbers, so saves keep loading as the records grow.
#include <cstdint>
#include <string>

#include "base/serializer.h"
#include "engine/message_layers.h"

namespace corvane {

// An indicator layer of a message layer (auto mode, backlog).
// Elements: 1 enabled, 2 layer path.
class CIconImage : public ISerializable {
 public:
  CIconImage() = default;
  CIconImage(bool enabled, std::string layer) : enabled(enabled), layer(std::move(layer)) {}
  void Serialize(CSerializer& serializer) const override;
  void Deserialize(CSerializer& serializer) override;

  bool enabled = false;
  std::string layer;
};

// Click-wait glyph settings. Elements: 1 homing, 2 has a click-wait glyph,
// 3 has a page-wait glyph, 4 and 5 their layer paths, 6 and 7 the offset,
// 8 and 9 the page-wait glyph's own offset (an image without them gives it
// the click-wait offset, as the glyph tag does).
class CGlyphImage : public ISerializable {
 public:
  CGlyphImage() = default;
  explicit CGlyphImage(const CMessageLayers::CGlyphInfo& info) : info(info) {}
  void Serialize(CSerializer& serializer) const override;
  void Deserialize(CSerializer& serializer) override;

  CMessageLayers::CGlyphInfo info;
};

}  // namespace corvane
