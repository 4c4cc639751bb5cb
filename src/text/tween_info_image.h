#pragma once
// A typing or page-turn recipe as saves keep it: a nested image with fixed
// element numbers, so saved games keep loading when the recipe grows.
#include "base/serializer.h"
#include "text/text_tween_info.h"

namespace corvane {

class CTweenInfoImage : public ISerializable {
 public:
  CTweenInfoImage() = default;
  explicit CTweenInfoImage(const CTextRenderer::CTweenInfo& info) : info(info) {}

  // Elements: 5 param, 8 entire, 4 ease, 3 diff, 7 msec, 6 delay,
  // 9 randomdelay, 2 loop, 1 out.
  void Serialize(CSerializer& serializer) const override;
  void Deserialize(CSerializer& serializer) override;

  CTextRenderer::CTweenInfo info;
};

std::vector<CTweenInfoImage> ToImages(const std::vector<CTextRenderer::CTweenInfo>& list);
std::vector<CTextRenderer::CTweenInfo> FromImages(const std::vector<CTweenInfoImage>& images);

}  // namespace corvane
