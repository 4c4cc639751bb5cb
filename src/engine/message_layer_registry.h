#pragma once
// The message layers by name: a text renderer for each, made on first use
// with its own glyph source, the current layer and the names chgmsg saved
// for /chgmsg. Layers not placed in the layer tree are drawn over it from
// the graphics core's table of message objects, which the registry keeps.
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "base/file.h"
#include "display/corvane_layer.h"
#include "text/text_renderer.h"

namespace corvane {

class CGraphicsCore;

struct CMessageLayerEntry {
  std::shared_ptr<CTextRenderer> renderer;
  bool layered = false;
  // The layer-tree node wrapping the renderer while layered.
  CCorvaneLayerPtr node;
};

class CMessageLayerRegistry {
 public:
  CMessageLayerRegistry(CGraphicsCore& graphics, std::shared_ptr<CFileFactory> files, int charset);
  ~CMessageLayerRegistry();
  CMessageLayerRegistry(const CMessageLayerRegistry&) = delete;
  CMessageLayerRegistry& operator=(const CMessageLayerRegistry&) = delete;

  // The layer of that name, made when missing (not layered).
  CMessageLayerEntry& Select(const std::string& name);
  bool Has(const std::string& name) const { return layers.count(name) != 0; }
  // Null when there is no such layer.
  CTextRenderer* Find(const std::string& name);
  const std::map<std::string, CMessageLayerEntry>& Layers() const { return layers; }

  const std::string& CurrentName() const { return current; }
  void SetCurrent(const std::string& name) { current = name; }
  CTextRenderer& Current() { return *Select(current).renderer; }
  std::deque<std::string>& LayerStack() { return layerStack; }

  void SetVisible(bool visible);

 private:
  std::shared_ptr<CTextRenderer> MakeRenderer();

  CGraphicsCore& graphics;
  std::shared_ptr<CFileFactory> files;
  int charset;
  std::map<std::string, CMessageLayerEntry> layers;
  std::string current;
  std::deque<std::string> layerStack;
};

}  // namespace corvane
