// Decodes arbitrary bytes as a Photoshop document.
#include <cstdint>
#include <memory>
#include <string>

#include "base/memory_file.h"
#include "graphics/psd_loader.h"
#include "render/software_surface.h"

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The input is copied into a shared string so the memory file serves exactly these bytes.
  auto bytes = std::make_shared<const std::string>(reinterpret_cast<const char*>(data), size);
  CMemoryFile file(bytes, "fuzz.psd");
  CPsdLoader loader;
  CSurface surface;
  // The result is discarded; a refused file is not a finding, only a crash during loading.
  loader.Load(surface, file);
  return 0;
}
