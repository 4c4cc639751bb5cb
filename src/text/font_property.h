#pragma once
// The text style as tags, the backlog and save data handle it: built from
// tag parameters, reported as text by "get_font", and saved as a tagged
// image whose tag numbers are fixed so that old saves keep loading.
#include <string>

#include "base/serializer.h"
#include "script/script_block.h"
#include "text/text_property.h"

namespace corvane {

class CFontProperty : public CTextRendererProperty, public ISerializable {
 public:
  CFontProperty() = default;
  explicit CFontProperty(const CTextRendererProperty& property) : CTextRendererProperty(property) {}

  // Overwrites the fields named in params; parameters absent leave them.
  // style only ever adds bits.
  void ApplyParams(const CScriptBlock::Params& params);
  // "font,left,0,top,0,..." with every field.
  std::string ToText() const;

  void Serialize(CSerializer& serializer) const override;
  // A tag the image lacks leaves its field as it was.
  void Deserialize(CSerializer& serializer) override;

  // Tag percent to 16.16 and back, both truncating as scripts expect: 33
  // stores 21626, which reads back as 32.
  static int32_t PercentToScale(int32_t percent);
  static int32_t ScaleToPercent(int32_t scale);
};

}  // namespace corvane
