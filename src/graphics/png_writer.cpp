// CPng::Save: surfaces as PNG bytes.
#include <csetjmp>
#include <cstring>
#include <zlib.h>

#include "graphics/png_handles.h"
#include "graphics/png.h"

namespace corvane {
namespace {

// Every input WritePng needs is gathered in this plain struct and passed by pointer. The setjmp
// frame therefore holds only trivially destructible locals.
struct CPngWriteJob {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int format = 0;
  int level = Z_DEFAULT_COMPRESSION;
  png_textp text = nullptr;
  int textCount = 0;
  png_bytepp rows = nullptr;
};

// libpng output callback: the io pointer is the std::string that Save cleared first, so the string
// ends up holding the whole file.
void WriteToString(png_structp png, png_bytep data, size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}

// The output goes to memory, so there is nothing to flush.
void FlushNothing(png_structp) {}

// setjmp frame: trivially destructible locals only.
bool WritePng(png_structp png, png_infop info, std::string* out, const CPngWriteJob* job) {
  // SilentError longjmps here, so any libpng error during the write makes WritePng return true.
  if (setjmp(png_jmpbuf(png))) return true;
  png_set_write_fn(png, out, WriteToString, FlushNothing);
  int colorType = job->format == kPixelFormat8     ? PNG_COLOR_TYPE_GRAY
                  : job->format == kPixelFormatRgb ? PNG_COLOR_TYPE_RGB
                                                   : PNG_COLOR_TYPE_RGB_ALPHA;
  // The bit depth is always 8; the 32-bit formats hold 8 bits per channel.
  png_set_IHDR(png, info, job->width, job->height, 8, colorType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, job->level);
  if (job->textCount > 0) png_set_text(png, info, job->text, job->textCount);
  png_write_info(png, info);
  // 32-bit pixels lie in memory as blue, green, red, alpha, so libpng is told to swap them back to
  // RGB order.
  if (job->format != kPixelFormat8) png_set_bgr(png);
  // Opaque surfaces are written as RGB: the fourth byte of each pixel is dropped.
  if (job->format == kPixelFormatRgb) png_set_filler(png, 0, PNG_FILLER_AFTER);
  png_write_image(png, job->rows);
  png_write_end(png, info);
  return false;
}

// A key holding a NUL would be cut short by c_str, so such keys are refused along with empty ones
// and those over 79 bytes.
bool ValidKeyword(const std::string& key) {
  return !key.empty() && key.size() <= 79 && key.find('\0') == std::string::npos;
}

}  // namespace

bool CPng::Save(ISurface& surface, std::string& out, int compressionLevel, const CPngTextMap& text) {
  // Clearing first means every failure path returns with out empty.
  out.clear();
  int32_t width = surface.GetWidth();
  int32_t height = surface.GetHeight();
  int format = surface.GetFormat();
  if (width <= 0 || height <= 0 || !IsValidPixelFormat(format)) return true;

  // The chunks point into the strings of text, which stays alive for the whole call.
  std::vector<png_text> chunks;
  chunks.reserve(text.size());
  for (const auto& [key, value] : text) {
    // One bad keyword fails the whole save before any libpng structure is made.
    if (!ValidKeyword(key)) return true;
    png_text chunk{};
    chunk.compression = PNG_TEXT_COMPRESSION_NONE;
    chunk.key = const_cast<char*>(key.c_str());
    chunk.text = const_cast<char*>(value.c_str());
    // strlen stops at the first NUL, so a value holding one is written only up to it.
    chunk.text_length = std::strlen(value.c_str());
    chunks.push_back(chunk);
  }

  CPngWriteHandle handle;
  if (handle.Failed()) return true;
  surface.Lock();
  // The row table points straight into the surface's memory and is used only while the surface is
  // locked.
  std::vector<png_bytep> rowTable(static_cast<size_t>(height));
  bool failed = false;
  for (int32_t y = 0; y < height && !failed; ++y) {
    rowTable[static_cast<size_t>(y)] = surface.GetLine(y);
    failed = rowTable[static_cast<size_t>(y)] == nullptr;
  }
  if (!failed) {
    CPngWriteJob job;
    job.width = static_cast<png_uint_32>(width);
    job.height = static_cast<png_uint_32>(height);
    job.format = format;
    // Levels outside -1..9 fall back to zlib's default; 12, for example, becomes
    // Z_DEFAULT_COMPRESSION.
    job.level = compressionLevel < -1 || compressionLevel > 9 ? Z_DEFAULT_COMPRESSION : compressionLevel;
    job.text = chunks.empty() ? nullptr : chunks.data();
    job.textCount = static_cast<int>(chunks.size());
    job.rows = rowTable.data();
    failed = WritePng(handle.png, handle.info, &out, &job);
  }
  surface.Unlock();
  // Partial output from a failed write is discarded.
  if (failed) out.clear();
  return failed;
}

}  // namespace corvane
