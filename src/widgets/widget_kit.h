#pragma once
// What text fields and dialogs draw with: plain boxes of one colour and
// text through the engine's own text renderer and fonts, in the renderer's
// kind of layers and surfaces.
#include <cstdint>
#include <memory>
#include <string>

#include "base/file.h"
#include "display/layer_factory.h"
#include "graphics/graphic_loaders.h"
#include "graphics/surface_factory.h"
#include "text/text_renderer.h"

namespace corvane {

class CWidgetKit {
 public:
  CWidgetKit(std::shared_ptr<ILayerFactory> layers, std::shared_ptr<ISurfaceFactory> surfaces,
             std::shared_ptr<CGraphicLoaders> loaders, std::shared_ptr<CFileFactory> files, int charset)
      : layers(std::move(layers)),
        surfaces(std::move(surfaces)),
        loaders(std::move(loaders)),
        files(std::move(files)),
        charset(charset) {}

  // A layer at (x, y) showing a width x height box of colour 0xRRGGBB, with
  // a one-pixel border of borderColour when that is not negative. Null when
  // the size is not positive or no surface can be made.
  std::shared_ptr<ILayer> Box(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour,
                              int64_t borderColour = -1) const;
  // A text renderer in face at size pixels (1-255), colour 0xRRGGBB, laying
  // text out in the box (left, top, width, height).
  std::shared_ptr<CTextRenderer> Text(const std::string& face, int32_t size, int32_t colour, int32_t left,
                                      int32_t top, int32_t width, int32_t height) const;
  int Charset() const { return charset; }

 private:
  std::shared_ptr<ILayerFactory> layers;
  std::shared_ptr<ISurfaceFactory> surfaces;
  std::shared_ptr<CGraphicLoaders> loaders;
  std::shared_ptr<CFileFactory> files;
  int charset;
};

// The top to give a text renderer of size pixels so that its first line's
// letters sit in the middle of a band (top, height): the layout puts a
// line's letters about 9/16 of the size below its top, and capitals are
// about 11/16 of it high.
inline int32_t CentredTextTop(int32_t top, int32_t height, int32_t size) {
  return top + (height - size * 11 / 16) / 2 - size * 9 / 16;
}

// "ＭＳ ゴシック" and "Tahoma" in a game's character set: the faces of the
// text field and of the dialog (face names are script text to the fonts).
std::string TextFieldFace(int charset);
std::string DialogFace(int charset);

}  // namespace corvane
