/*
 * Builds the parts that text fields and dialogs are drawn from. Box fills a new surface with one
 * opaque colour, can give it a border, and puts it in a layer at the given place; Text builds a
 * font renderer and a text renderer that share the kit's layer and surface factories and the kit's
 * character set, with face, size, colour and layout box set.
 */
#include "widgets/widget_kit.h"

#include <algorithm>

#include "graphics/pixel_format.h"
#include "text/font_renderer.h"
#include "text/standard_fonts.h"

namespace corvane {

std::shared_ptr<ILayer> CWidgetKit::Box(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour,
                                        int64_t borderColour) const {
  if (width <= 0 || height <= 0 || !layers || !surfaces) return nullptr;
  std::shared_ptr<ISurface> surface = surfaces->Create();
  // A non-zero result from Init counts as failure.
  if (!surface || surface->Init(width, height, kPixelFormatRgb, 0)) return nullptr;
  surface->Lock();
  surface->Fill(0xFF000000u | colour);
  // A negative value means no border; the 64-bit parameter holds every 0xRRGGBB colour as well as
  // -1.
  if (borderColour >= 0) {
    const uint32_t border = 0xFF000000u | static_cast<uint32_t>(borderColour);
    for (int32_t row = 0; row < height; ++row) {
      auto* pixels = reinterpret_cast<uint32_t*>(surface->GetLine(row));
      if (!pixels) continue;
      // The top and bottom rows are filled in full and the other rows get only their first and
      // last pixels; a height of 1 fills its only row.
      if (row == 0 || row == height - 1) {
        std::fill(pixels, pixels + width, border);
      } else {
        pixels[0] = border;
        pixels[width - 1] = border;
      }
    }
  }
  surface->Unlock();
  std::shared_ptr<ILayer> layer = layers->Create();
  if (!layer) return nullptr;
  layer->SetSurface(std::move(surface));
  layer->SetLeft(x);
  layer->SetTop(y);
  return layer;
}

std::shared_ptr<CTextRenderer> CWidgetKit::Text(const std::string& face, int32_t size, int32_t colour, int32_t left,
                                                int32_t top, int32_t width, int32_t height) const {
  // Every call builds a font set of its own.
  auto glyphs = std::make_shared<CFontRenderer>(MakeStandardFonts(files, loaders), surfaces);
  auto renderer = std::make_shared<CTextRenderer>(glyphs, layers);
  renderer->SetCharset(charset);
  CTextRenderer::CProperty property = renderer->GetProperty();
  property.face = face;
  property.rubyface = face;
  // Kept within 1-255 so it fits the uint8_t field: 300 becomes 255 and 0 becomes 1.
  property.size = static_cast<uint8_t>(std::clamp(size, 1, 255));
  property.color = colour;
  property.left = left;
  property.top = top;
  property.width = std::max(width, 1);
  property.height = std::max(height, 1);
  renderer->SetProperty(property);
  return renderer;
}

std::string TextFieldFace(int charset) { return DefaultFace(charset); }

std::string DialogFace(int) { return "Tahoma"; }

}  // namespace corvane
