// Opens arbitrary bytes as a pre-rendered font (as a game would bring one)
// and reads a few glyph entries. Whatever the records claim, an entry must
// never report or read more than its size, nor a position outside it.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "base/memory_file.h"
#include "graphics/png.h"
#include "render/software_surface.h"
#include "text/rendered_font_file.h"

using namespace corvane;

namespace {

void ReadWholeEntry(CRenderedFontFile& rft) {
  const int64_t size = rft.Size();
  if (size < 0 || rft.Tell() != 0) std::abort();
  char buffer[4096];
  int64_t total = 0;
  for (;;) {
    size_t got = rft.Read(buffer, sizeof buffer);
    if (got == 0) break;
    total += static_cast<int64_t>(got);
    if (total > size || rft.Tell() != total) std::abort();
  }
  if (total != size) std::abort();
  // Stepping back before the first byte moves nothing; past the end is refused.
  if (rft.Seek(0, 0) != 0 || rft.Seek(-1, 1) != 0 || rft.Tell() != 0) std::abort();
  if (rft.Seek(1, 2) != -1 || rft.Seek(0, 2) != 0 || rft.Read(buffer, 1) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CMemoryFileFactory files;
  // Found through the ".rft" fallback, as fonts usually are.
  files.Add("font.rft", std::string(reinterpret_cast<const char*>(data), size));
  // A cache per input: the process-wide one would keep the first input's
  // character set for every later one.
  CRenderedFontFile::CCharsetCache charsets;
  CRenderedFontFile rft(files, charsets);
  for (uint16_t code : {0x0, 0x41, 0x8140, 0x3042}) {
    if (rft.OpenEntry("font", code)) {
      if (rft.Size() != 0 || rft.Tell() != -1) std::abort();
      continue;
    }
    ReadWholeEntry(rft);
    std::string whole;
    if (!rft.ReadEntry(whole) && static_cast<int64_t>(whole.size()) != rft.Size()) std::abort();
    if (code == 0x41 && rft.Size() <= (1 << 16)) {
      CPng png;
      CSurface glyph;
      if (rft.Seek(0, 0) != 0) std::abort();
      png.Load(glyph, rft);
    }
  }
  return 0;
}
