// CPng::Load: PNG files into surfaces.
#include <csetjmp>
#include <cstring>

#include "graphics/png_handles.h"
#include "graphics/png.h"

namespace corvane {
namespace {

struct CPngLayout {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int format = 0;
  uint64_t filteredBytes = 0;  // the inflated image data, one filter byte a row
};

// Deflate cannot expand data more than 1032 times, so an image whose rows
// need more than that from the bytes left in the file is a forgery; it is
// refused before its surface is allocated. Interlacing adds a few filter
// bytes per pass, well inside the slack.
constexpr uint64_t kMaxDeflateRatio = 1032;
constexpr uint64_t kRatioSlack = 4096;

void ReadFromFile(png_structp png, png_bytep data, size_t length) {
  auto* file = static_cast<CFile*>(png_get_io_ptr(png));
  if (file->Read(data, length) != length) png_error(png, "short read");
}

bool LooksLikePng(CFile& file) {
  static const uint8_t kSignature[4] = {0x89, 'P', 'N', 'G'};
  uint8_t head[16];
  if (file.Read(head, sizeof head) != sizeof head) return false;
  return std::memcmp(head, kSignature, 4) == 0 && std::memcmp(head + 12, "IHDR", 4) == 0;
}

// Reads the header and asks libpng for the transformations that give the
// surface's byte layout. setjmp frame: trivially destructible locals only.
bool ReadLayout(png_structp png, png_infop info, CFile* file, CPngLayout* layout) {
  if (setjmp(png_jmpbuf(png))) return true;
  png_set_read_fn(png, file, ReadFromFile);
  // Checked while the header is read, before any row buffer exists.
  png_set_user_limits(png, kMaxSurfaceSide, kMaxSurfaceSide);
  png_read_info(png, info);

  int colorType = png_get_color_type(png, info);
  int depth = png_get_bit_depth(png, info);
  uint64_t bitsPerRow = static_cast<uint64_t>(png_get_image_width(png, info)) * png_get_channels(png, info) * depth;
  layout->filteredBytes = ((bitsPerRow + 7) / 8 + 1) * png_get_image_height(png, info);
  int format = kPixelFormatRgb;
  switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
      if (depth < 8) png_set_expand_gray_1_2_4_to_8(png);
      format = kPixelFormat8;
      break;
    case PNG_COLOR_TYPE_RGB:
      if (depth != 8 && depth != 16) return true;
      png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
      format = kPixelFormatRgb;
      break;
    case PNG_COLOR_TYPE_PALETTE:
      png_set_palette_to_rgb(png);
      if (png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_set_tRNS_to_alpha(png);
        format = kPixelFormatArgb;
      } else {
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        format = kPixelFormatRgb;
      }
      break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      png_set_gray_to_rgb(png);
      format = kPixelFormatArgb;
      break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      if (depth != 8 && depth != 16) return true;
      format = kPixelFormatArgb;
      break;
    default:
      return true;
  }
  if (depth == 16) png_set_strip_16(png);
  png_set_bgr(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);

  layout->width = png_get_image_width(png, info);
  layout->height = png_get_image_height(png, info);
  layout->format = format;
  // The rows are written straight into the surface, so libpng's row must
  // be exactly the surface's row.
  size_t expected = static_cast<size_t>(layout->width) * static_cast<size_t>(BytesPerPixel(format));
  return png_get_rowbytes(png, info) != expected;
}

bool ReadRows(png_structp png, png_infop info, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return true;
  png_read_image(png, rows);
  png_read_end(png, info);
  return false;
}

}  // namespace

void CPng::GetExtensions(std::vector<std::string>& out) const {
  out.push_back("png");
  out.push_back("PNG");
}

bool CPng::Load(ISurface& surface, CFile& file) {
  textChunks.clear();
  int64_t start = file.Tell();
  if (start < 0 || !LooksLikePng(file) || file.Seek(start, 0) != 0) return true;

  CPngReadHandle handle;
  if (handle.Failed()) return true;
  CPngLayout layout;
  if (ReadLayout(handle.png, handle.info, &file, &layout)) return true;
  if (layout.width > static_cast<png_uint_32>(kMaxSurfaceSide) ||
      layout.height > static_cast<png_uint_32>(kMaxSurfaceSide))
    return true;
  int64_t size = file.Size();
  if (size < start) return true;
  if (layout.filteredBytes > static_cast<uint64_t>(size - start) * kMaxDeflateRatio + kRatioSlack) return true;
  auto width = static_cast<int32_t>(layout.width);
  auto height = static_cast<int32_t>(layout.height);
  if (surface.Init(width, height, layout.format, kSurfaceOverwrite)) return true;

  surface.Lock();
  rows.assign(static_cast<size_t>(height), nullptr);
  bool failed = false;
  for (int32_t y = 0; y < height && !failed; ++y) {
    rows[static_cast<size_t>(y)] = surface.GetLine(y);
    failed = rows[static_cast<size_t>(y)] == nullptr;
  }
  if (!failed) failed = ReadRows(handle.png, handle.info, rows.data());
  surface.Unlock();
  if (failed) return true;

  png_textp text = nullptr;
  int count = 0;
  png_get_text(handle.png, handle.info, &text, &count);
  for (int i = 0; i < count; ++i) {
    if (text[i].key) textChunks[text[i].key] = text[i].text ? text[i].text : "";
  }
  return false;
}

}  // namespace corvane
