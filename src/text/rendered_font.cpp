#include "text/rendered_font.h"

#include "base/ini.h"
#include "base/path.h"
#include "text/rendered_font_file.h"
#include "text/space_code.h"

namespace corvane {

bool CRenderedFont::Open(const std::string& face, int fontCharset, uint8_t newSize, bool bold, bool italic) {
  if (!files || !loaders || !StaysInsideGameData(face, charset)) return true;
  const std::string name = face + "_" + std::to_string(newSize) + ".rft";
  CRenderedFontFile file(*files);
  int32_t metrics[4] = {0, 0, 0, 0};
  bool colour = false;
  std::string information;
  if (!file.OpenEntry(name, 0) && !file.ReadEntry(information)) {
    CIni ini(charset);
    ini.Parse(information);
    metrics[0] = ini.GetInt("FONT", "STRIKEOUT_SIZE");
    metrics[1] = ini.GetInt("FONT", "STRIKEOUT_POSITION");
    metrics[2] = ini.GetInt("FONT", "UNDERSCORE_SIZE");
    metrics[3] = ini.GetInt("FONT", "UNDERSCORE_POSITION");
    colour = ini.GetBool("FONT", "COLOR_32");
  } else {
    // Files without an information entry are accepted when they hold 'A'.
    if (file.OpenEntry(name, 0x41)) return true;
    colour = file.ColourGlyphs();
  }
  fileName = name;
  size = newSize;
  strikeoutSize = metrics[0];
  strikeoutPosition = metrics[1];
  underlineSize = metrics[2];
  underlinePosition = metrics[3];
  colour32 = colour;
  return false;
}

bool CRenderedFont::Rasterize(int code, CGlyphBitmap& out) {
  if (fileName.empty()) return true;
  out = CGlyphBitmap{};
  CRenderedFontFile file(*files);
  if (code <= 0 || code > 0xFFFF || file.OpenEntry(fileName, static_cast<uint16_t>(code)) ||
      loaders->Load(glyphImage, file))
    // Spaces have no images (or empty ones); they still take their width.
    return EmptySpaceCell(code, charset, size, (size + 1) / 2, size, out);
  glyphImage.Lock();
  const uint8_t* bits = glyphImage.GetLine(0);
  glyphImage.Unlock();
  if (!bits) return true;
  // The image's own format says how to read it: a grey image is coverage
  // even in a colour font, a colour image keeps its colours and alpha.
  out.bits = bits;
  out.bytesPerPixel = glyphImage.GetBytesPerPixel();
  out.pitch = static_cast<int32_t>(glyphImage.GetPitch());
  out.advance = glyphImage.GetWidth();
  out.height = glyphImage.GetHeight();
  out.width = out.advance;
  out.rows = out.height;
  return false;
}

}  // namespace corvane
