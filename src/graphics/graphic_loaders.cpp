/*
 * Dispatches image decoding over the registered loaders; every bool result is true on failure.
 * Each attempt rewinds the file through LoadFromStart, so a loader that read part of the file and
 * gave up does not shift where the next one starts. Loaders are tried in registration order, and
 * the first success wins. LoadFile is the entry point by name and adds the extension rules on top
 * of Load.
 */
#include "graphics/graphic_loaders.h"

#include <algorithm>

namespace corvane {

bool CGraphicLoaders::LoadFromStart(IGraphicLoader& loader, ISurface& surface, CFile& file) {
  if (file.Seek(0, 0) != 0) return true;
  return loader.Load(surface, file);
}

bool CGraphicLoaders::Load(ISurface& surface, CFile& file) {
  for (const auto& loader : loaders) {
    if (!LoadFromStart(*loader, surface, file)) return false;
  }
  return true;
}

bool CGraphicLoaders::Register(std::shared_ptr<IGraphicLoader> loader) {
  if (!loader) return true;
  // Loaders are compared by pointer, so the same object registered twice is kept once.
  if (std::find(loaders.begin(), loaders.end(), loader) != loaders.end()) return false;
  loaders.push_back(std::move(loader));
  return false;
}

bool CGraphicLoaders::LoadFile(ISurface& surface, const std::string& name) {
  if (!files) return true;
  std::unique_ptr<CFile> file = files->Create();
  if (!file) return true;
  std::vector<std::string> extensions;

  // Open returns false on success; a name that does not open goes straight to the name.extension
  // tries below.
  if (!file->Open(name)) {
    std::string extension = CFileName(name, charset).Extension();
    if (!extension.empty()) {
      for (const auto& loader : loaders) {
        extensions.clear();
        loader->GetExtensions(extensions);
        // A loader declaring the extension twice is tried once: a second
        // attempt on the same bytes cannot succeed where the first failed.
        if (std::find(extensions.begin(), extensions.end(), extension) == extensions.end()) continue;
        if (!LoadFromStart(*loader, surface, *file)) return false;
      }
    }
    // Even after the loaders matching the extension failed, every loader gets a turn, which
    // catches files whose extension does not match their content.
    if (!Load(surface, *file)) return false;
    file->Close();
  }

  for (const auto& loader : loaders) {
    extensions.clear();
    loader->GetExtensions(extensions);
    for (const auto& extension : extensions) {
      // Each extension gets a file of its own and is tried only by the loader that declared it:
      // for a name bg and a loader declaring jpg and jpeg, bg.jpg is tried, then bg.jpeg.
      std::unique_ptr<CFile> candidate = files->Create();
      if (!candidate || candidate->Open(name + "." + extension)) continue;
      if (!LoadFromStart(*loader, surface, *candidate)) return false;
    }
  }
  return true;
}

}  // namespace corvane
