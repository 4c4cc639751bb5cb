#pragma once
// Picks a loader by file extension and falls back to every other loader, so
// that scripts may name images without extension and a file whose extension
// lies about its content is still decoded.
#include <memory>
#include <string>
#include <vector>

#include "base/charset.h"
#include "base/file.h"
#include "graphics/graphic_loader.h"

namespace corvane {

class CGraphicLoaders : public IGraphicLoader {
 public:
  // Files are opened through files (archive-aware in the engine); charset
  // tells how to split multibyte names when taking the extension.
  explicit CGraphicLoaders(std::shared_ptr<CFileFactory> files, int charset = kCharsetShiftJis)
      : files(std::move(files)), charset(charset) {}

  // The dispatcher declares no extensions of its own.
  void GetExtensions(std::vector<std::string>& out) const override {}
  // Tries every registered loader in order on the file, rewound before each.
  bool Load(ISurface& surface, CFile& file) override;
  // True for a null loader; false (and no change) when already registered;
  // else appends it and returns false.
  bool Register(std::shared_ptr<IGraphicLoader> loader);
  // Opens name and decodes it: first with the loaders declaring its
  // extension, then with every loader; when that fails or name does not
  // open, tries name + "." + each declared extension. Returns true on failure.
  bool LoadFile(ISurface& surface, const std::string& name);

  const std::vector<std::shared_ptr<IGraphicLoader>>& Loaders() const { return loaders; }

 private:
  static bool LoadFromStart(IGraphicLoader& loader, ISurface& surface, CFile& file);

  std::shared_ptr<CFileFactory> files;
  int charset;
  std::vector<std::shared_ptr<IGraphicLoader>> loaders;
};

}  // namespace corvane
