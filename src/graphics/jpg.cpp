/*
 * Decodes JPEG files and movie frames into a surface through CJpegSession. Load bounds the file,
 * reads it into a reused buffer and passes it to Decode without alpha. Decode first decodes the
 * optional alpha image into alphaPlane, then decodes the colour image straight into the surface's
 * locked rows, and copies each alpha byte into its pixel. The buffers are members, so repeated
 * decodes reuse their memory, while each session is a local whose decoder is destroyed on every
 * return.
 */
#include "graphics/jpg.h"

#include "graphics/jpeg_session.h"

namespace corvane {
namespace {

// A file above this is not an image the engine could show; refusing it
// before allocating keeps a lying size from exhausting memory.
constexpr int64_t kMaxJpegFileBytes = 256LL * 1024 * 1024;

}  // namespace

void CJpg::GetExtensions(std::vector<std::string>& out) const {
  out.push_back("jpg");
  out.push_back("jpeg");
  out.push_back("JPG");
  out.push_back("JPEG");
}

bool CJpg::Load(ISurface& surface, CFile& file) {
  int64_t start = file.Tell();
  int64_t size = file.Size();
  // From the current position there must be at least the two marker bytes and at most
  // kMaxJpegFileBytes.
  if (start < 0 || size < start || size - start < 2 || size - start > kMaxJpegFileBytes) return true;
  auto length = static_cast<size_t>(size - start);
  // Only the marker is needed to refuse other formats cheaply.
  uint8_t head[2];
  if (file.Read(head, 2) != 2 || head[0] != 0xFF || head[1] != 0xD8) return true;
  // The two marker bytes already read go back in front, so fileBytes holds the whole image from
  // its first byte.
  fileBytes.resize(length);
  fileBytes[0] = static_cast<char>(head[0]);
  fileBytes[1] = static_cast<char>(head[1]);
  if (file.Read(fileBytes.data() + 2, length - 2) != length - 2) return true;
  return Decode(surface, reinterpret_cast<const uint8_t*>(fileBytes.data()), length, nullptr, 0);
}

bool CJpg::DecodeAlphaPlane(const uint8_t* alpha, size_t alphaLength, int32_t& width, int32_t& height) {
  CJpegSession session;
  CJpegImage image;
  if (session.Start(alpha, alphaLength, EJpegRole::kAlphaPlane, image)) return true;
  size_t bytes = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
  // Decoded before the colour image because rows is rebuilt for the surface afterwards; alphaPlane
  // keeps the grey bytes, with row y at y x width, e.g. row 2 of a 640-wide plane at offset 1280.
  if (alphaPlane.size() < bytes) alphaPlane.resize(bytes);
  rows.resize(static_cast<size_t>(image.height));
  for (int32_t y = 0; y < image.height; ++y)
    rows[static_cast<size_t>(y)] = alphaPlane.data() + static_cast<size_t>(y) * static_cast<size_t>(image.width);
  if (session.ReadAll(rows.data())) return true;
  width = image.width;
  height = image.height;
  return false;
}

bool CJpg::Decode(ISurface& surface, const uint8_t* data, size_t length, const uint8_t* alpha, size_t alphaLength) {
  if (!data || length <= 1 || data[0] != 0xFF || data[1] != 0xD8) return true;
  bool withAlpha = alpha != nullptr;
  int32_t alphaWidth = 0;
  int32_t alphaHeight = 0;
  if (withAlpha && DecodeAlphaPlane(alpha, alphaLength, alphaWidth, alphaHeight)) return true;

  CJpegSession session;
  CJpegImage image;
  if (session.Start(data, length, withAlpha ? EJpegRole::kColourOnly : EJpegRole::kImage, image)) return true;
  if (withAlpha && (image.width != alphaWidth || image.height != alphaHeight)) return true;
  // One component gives the grey format; three give ARGB when an alpha image came with them, else
  // RGB.
  int format = image.bytesPerPixel == 1 ? kPixelFormat8 : withAlpha ? kPixelFormatArgb : kPixelFormatRgb;
  if (surface.GetWidth() != image.width || surface.GetHeight() != image.height || surface.GetFormat() != format) {
    if (surface.Init(image.width, image.height, format, kSurfaceOverwrite)) return true;
  }

  surface.Lock();
  rows.resize(static_cast<size_t>(image.height));
  bool failed = false;
  for (int32_t y = 0; y < image.height && !failed; ++y) {
    // A null line from the surface fails the decode before the library writes any row.
    rows[static_cast<size_t>(y)] = surface.GetLine(y);
    failed = rows[static_cast<size_t>(y)] == nullptr;
  }
  if (!failed) failed = session.ReadAll(rows.data());
  if (!failed && withAlpha) {
    auto width = static_cast<size_t>(image.width);
    for (int32_t y = 0; y < image.height; ++y) {
      // Output is BGRA, so byte 3 of each 4-byte pixel is the alpha; it replaces the 0xFF the
      // library wrote there.
      uint8_t* pixel = rows[static_cast<size_t>(y)] + 3;
      const uint8_t* a = alphaPlane.data() + static_cast<size_t>(y) * width;
      for (size_t x = 0; x < width; ++x, pixel += 4) *pixel = a[x];
    }
  }
  // Reached on every path after Lock, whether the decode failed or not.
  surface.Unlock();
  return failed;
}

}  // namespace corvane
