// Decodes arbitrary bytes as a JPEG file, and as a colour + alpha pair the
// way movie frames arrive: the first byte picks where the input is split.
#include <cstdint>
#include <memory>
#include <string>

#include "graphics/jpg.h"
#include "base/memory_file.h"
#include "render/software_surface.h"

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CJpg jpg;
  {
    auto bytes = std::make_shared<const std::string>(reinterpret_cast<const char*>(data), size);
    CMemoryFile file(bytes, "fuzz.jpg");
    CSurface surface;
    jpg.Load(surface, file);
  }
  if (size < 2) return 0;
  size_t split = 1 + (static_cast<size_t>(data[0]) * (size - 1)) / 256;
  CSurface surface;
  jpg.Decode(surface, data + 1, split - 1, data + split, size - split);
  return 0;
}
