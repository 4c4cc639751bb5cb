// Decodes arbitrary bytes as a PNG file (as a game's image would bring
// them). Whatever decodes must encode again and decode to the same pixels.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "base/memory_file.h"
#include "graphics/png.h"
#include "render/software_surface.h"

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto bytes = std::make_shared<const std::string>(reinterpret_cast<const char*>(data), size);
  CMemoryFile file(bytes, "fuzz.png");
  CPng png;
  CSurface surface;
  if (png.Load(surface, file)) return 0;
  if (surface.GetByteSize() > (1u << 16)) return 0;
  std::string encoded;
  if (png.Save(surface, encoded, 1)) std::abort();
  CMemoryFile again(std::make_shared<const std::string>(encoded), "again.png");
  CSurface copy;
  if (png.Load(copy, again) || copy.GetFormat() != surface.GetFormat() || copy.GetByteSize() != surface.GetByteSize())
    std::abort();
  for (int32_t y = 0; y < surface.GetHeight(); ++y) {
    const uint8_t* a = surface.GetLine(y);
    const uint8_t* b = copy.GetLine(y);
    for (int32_t x = 0; x < surface.GetWidth(); ++x) {
      // Opaque surfaces are written without their fourth byte.
      size_t n = surface.GetFormat() == kPixelFormatRgb ? 3 : static_cast<size_t>(surface.GetBytesPerPixel());
      size_t at = static_cast<size_t>(x) * static_cast<size_t>(surface.GetBytesPerPixel());
      if (std::memcmp(a + at, b + at, n) != 0) std::abort();
    }
  }
  return 0;
}
