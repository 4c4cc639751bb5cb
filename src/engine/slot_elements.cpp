/*
 * Writes and reads the icon and glyph records as numbered elements, with each number paired
 * between Serialize and Deserialize.
 */
#include "engine/slot_elements.h"

namespace corvane {

void CIconImage::Serialize(CSerializer& s) const {
  s.Write(1, enabled);
  s.Write(2, layer);
}

void CIconImage::Deserialize(CSerializer& s) {
  s.Read(1, enabled);
  s.Read(2, layer);
}

void CGlyphImage::Serialize(CSerializer& s) const {
  s.Write(1, info.homing);
  s.Write(2, info.hasLayer);
  s.Write(3, info.hasRpLayer);
  s.Write(4, info.layer);
  s.Write(5, info.rpLayer);
  s.Write(6, info.x);
  s.Write(7, info.y);
  s.Write(8, info.rpX);
  s.Write(9, info.rpY);
}

void CGlyphImage::Deserialize(CSerializer& s) {
  s.Read(1, info.homing);
  s.Read(2, info.hasLayer);
  s.Read(3, info.hasRpLayer);
  s.Read(4, info.layer);
  s.Read(5, info.rpLayer);
  s.Read(6, info.x);
  s.Read(7, info.y);
  // This must come after elements 6 and 7 are read and before 8 and 9, so that present elements
  // overwrite the preset.
  info.rpX = info.x;
  info.rpY = info.y;
  s.Read(8, info.rpX);
  s.Read(9, info.rpY);
}

}  // namespace corvane
