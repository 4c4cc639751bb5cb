/*
 * Keeps one text renderer per message layer name, made on first Select and listed in the graphics
 * core's message-object table until the registry is destroyed.
 */
#include "engine/message_layer_registry.h"

#include "screen/graphics_core.h"
#include "text/font_renderer.h"
#include "text/linkable_text_renderer.h"
#include "text/standard_fonts.h"

namespace corvane {

CMessageLayerRegistry::CMessageLayerRegistry(CGraphicsCore& graphics, std::shared_ptr<CFileFactory> files,
                                             int charset)
    : graphics(graphics), files(std::move(files)), charset(charset) {}

CMessageLayerRegistry::~CMessageLayerRegistry() {
  // Takes every name out of the graphics core's table so that it holds no renderer of this
  // registry once the registry is gone.
  for (const auto& [name, entry] : layers) graphics.MessageLayerObjects().erase(name);
}

std::shared_ptr<CTextRenderer> CMessageLayerRegistry::MakeRenderer() {
  // Each renderer gets its own font renderer and standard fonts, sharing only the graphics core's
  // loaders and factories.
  auto glyphs = std::make_shared<CFontRenderer>(MakeStandardFonts(files, graphics.SharedLoaders()),
                                                graphics.SharedSurfaceFactory());
  auto renderer = std::make_shared<CLinkableTextRenderer>(glyphs, graphics.SharedLayerFactory(),
                                                          graphics.SharedSurfaceFactory());
  renderer->SetCharset(charset);
  return renderer;
}

CMessageLayerEntry& CMessageLayerRegistry::Select(const std::string& name) {
  auto it = layers.find(name);
  if (it != layers.end()) return it->second;
  CMessageLayerEntry& entry = layers[name];
  entry.renderer = MakeRenderer();
  graphics.MessageLayerObjects()[name] = entry.renderer;
  return entry;
}

CTextRenderer* CMessageLayerRegistry::Find(const std::string& name) {
  // Unlike Select, never creates a layer.
  auto it = layers.find(name);
  return it == layers.end() ? nullptr : it->second.renderer.get();
}

void CMessageLayerRegistry::SetVisible(bool visible) {
  // Applies to every layer, whether placed in the tree or not.
  for (auto& [name, entry] : layers) entry.renderer->SetVisible(visible);
}

}  // namespace corvane
