/*
 * Converts typing and page-turn recipes to and from save images. Serialize and Deserialize move
 * each recipe field under its own element number. ToImages and FromImages map whole recipe lists
 * in order, so a saved list loads back as the same list.
 */
#include "text/tween_info_image.h"

namespace corvane {

void CTweenInfoImage::Serialize(CSerializer& s) const {
  s.Write(5, info.param);
  s.Write(8, info.entire);
  s.Write(4, info.ease);
  s.Write(3, info.diff);
  s.Write(7, info.msec);
  s.Write(6, info.delay);
  s.Write(9, info.randomdelay);
  s.Write(2, info.loop);
  s.Write(1, info.out);
}

void CTweenInfoImage::Deserialize(CSerializer& s) {
  s.Read(5, info.param);
  s.Read(8, info.entire);
  s.Read(4, info.ease);
  s.Read(3, info.diff);
  s.Read(7, info.msec);
  s.Read(6, info.delay);
  s.Read(9, info.randomdelay);
  s.Read(2, info.loop);
  s.Read(1, info.out);
  // A param outside the known ones would index tables of the text system.
  if (info.param < CTextRenderer::CTweenInfo::kParamLeft || info.param > CTextRenderer::CTweenInfo::kParamNone)
    info.param = CTextRenderer::CTweenInfo::kParamNone;
}

// Builds each image with the explicit recipe constructor and keeps the list order.
std::vector<CTweenInfoImage> ToImages(const std::vector<CTextRenderer::CTweenInfo>& list) {
  return std::vector<CTweenInfoImage>(list.begin(), list.end());
}

// The inverse of ToImages: one recipe per image, in image order.
std::vector<CTextRenderer::CTweenInfo> FromImages(const std::vector<CTweenInfoImage>& images) {
  std::vector<CTextRenderer::CTweenInfo> list;
  list.reserve(images.size());
  for (const CTweenInfoImage& image : images) list.push_back(image.info);
  return list;
}

}  // namespace corvane
