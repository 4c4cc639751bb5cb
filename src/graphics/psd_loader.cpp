/*
 * Loads the merged image of a Photoshop file. It reads the fixed header, skips three
 * length-prefixed sections, and reads all the image data into the data member. Every size is
 * checked against the bytes left in the file before the surface is allocated. DecodeRaw or
 * DecodeRle then spreads each channel plane into every fourth byte of the surface rows.
 * FinishAlpha completes the alpha: it makes pixels opaque when there is no real alpha and
 * un-mattes the partly transparent ones. The data and row buffers are reused from one load to the
 * next.
 */
#include "graphics/psd_loader.h"

#include <algorithm>

#include "graphics/packbits.h"

namespace corvane {
namespace {

constexpr size_t kHeaderSize = 26;

uint16_t BigEndian16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
uint32_t BigEndian32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// Byte of a BGRA pixel that channel c (0 red, 1 green, 2 blue, 3 alpha) fills.
int PixelByte(int channel) { return channel < 3 ? 2 - channel : 3; }

// Returns -1 when the position is unknown or lies beyond the file's size.
int64_t Remaining(CFile& file) {
  int64_t here = file.Tell();
  int64_t size = file.Size();
  if (here < 0 || size < here) return -1;
  return size - here;
}

// Skips a section stored as a 4-byte length and that many bytes.
bool SkipSection(CFile& file) {
  uint8_t length[4];
  if (file.Read(length, 4) != 4) return true;
  uint32_t n = BigEndian32(length);
  int64_t left = Remaining(file);
  // The length is checked against the bytes left before skipping, so a forged length fails instead
  // of skipping past the end.
  if (left < 0 || static_cast<int64_t>(n) > left) return true;
  return file.Seek(static_cast<int64_t>(n), 1) != 0;
}

// Writes one channel into every fourth byte, starting at the given byte of the first pixel.
void ScatterChannel(const uint8_t* plane, uint8_t* pixels, int32_t width, int byte) {
  uint8_t* p = pixels + byte;
  for (int32_t x = 0; x < width; ++x, p += 4) *p = plane[x];
}

// Inverts the matting against white. Example: value 191 with alpha 128 gives (191 - 255) * 256 /
// 128 + 255 = 127. The alpha must not be 0; the caller checks this.
uint8_t UnmatteFromWhite(uint8_t value, int alpha) {
  int v = ((static_cast<int>(value) - 255) * 256) / alpha + 255;
  return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

}  // namespace

void CPsdLoader::GetExtensions(std::vector<std::string>& out) const {
  out.push_back("psd");
  out.push_back("PSD");
}

bool CPsdLoader::Load(ISurface& surface, CFile& file) {
  uint8_t header[kHeaderSize];
  if (file.Read(header, kHeaderSize) != kHeaderSize) return true;
  if (header[0] != '8' || header[1] != 'B' || header[2] != 'P' || header[3] != 'S') return true;
  if (BigEndian16(header + 4) != 1) return true;  // 2 is the large-document format
  int channels = BigEndian16(header + 12);
  uint32_t height = BigEndian32(header + 14);
  uint32_t width = BigEndian32(header + 18);
  if (channels != 3 && channels != 4) return true;
  // The depth field must be 8 and the mode field 3.
  if (BigEndian16(header + 22) != 8 || BigEndian16(header + 24) != 3) return true;
  if (width == 0 || height == 0 || width > static_cast<uint32_t>(kMaxSurfaceSide) ||
      height > static_cast<uint32_t>(kMaxSurfaceSide))
    return true;
  // Colour-mode data, image resources, layer and mask information.
  for (int section = 0; section < 3; ++section) {
    if (SkipSection(file)) return true;
  }
  uint8_t compression[2];
  if (file.Read(compression, 2) != 2) return true;
  int method = BigEndian16(compression);
  if (method != 0 && method != 1) return true;

  // Everything the image data needs is checked against the file before the
  // surface is allocated, so a forged size costs nothing.
  size_t planeBytes = static_cast<size_t>(width) * height;
  // Raw data is every plane in full. For RLE this is only the count table, 2 bytes per row per
  // channel. Example: 100x50 with 4 channels needs 20000 raw bytes, or a 400-byte table.
  size_t needed = method == 0 ? planeBytes * static_cast<size_t>(channels)
                              : static_cast<size_t>(height) * static_cast<size_t>(channels) * 2;
  int64_t left = Remaining(file);
  // Checked before the resize, so a forged size allocates nothing.
  if (left < 0 || static_cast<uint64_t>(left) < needed) return true;
  data.resize(needed);
  if (file.Read(data.data(), needed) != needed) return true;
  if (method == 1) {
    size_t total = needed;
    // Each row count is at most 65535. The sum is the compressed data that must follow the table.
    for (size_t i = 0; i < needed; i += 2) total += BigEndian16(data.data() + i);
    if (static_cast<uint64_t>(left) < total) return true;
    data.resize(total);
    if (file.Read(data.data() + needed, total - needed) != total - needed) return true;
  }

  int format = channels == 4 ? kPixelFormatArgb : kPixelFormatRgb;
  // The surface is made only after all the image data has been read.
  if (surface.Init(static_cast<int32_t>(width), static_cast<int32_t>(height), format, kSurfaceOverwrite)) return true;
  surface.Lock();
  bool failed = method == 0 ? DecodeRaw(surface, channels) : DecodeRle(surface, channels);
  // For 3 channels nothing wrote the fourth byte; FinishAlpha sets it to 255.
  if (!failed) FinishAlpha(surface, channels);
  surface.Unlock();
  return failed;
}

// The planes are stored one after another, channel by channel, each with its rows top first.
bool CPsdLoader::DecodeRaw(ISurface& surface, int channels) {
  int32_t width = surface.GetWidth();
  int32_t height = surface.GetHeight();
  size_t planeBytes = static_cast<size_t>(width) * static_cast<size_t>(height);
  for (int c = 0; c < channels; ++c) {
    const uint8_t* plane = data.data() + planeBytes * static_cast<size_t>(c);
    for (int32_t y = 0; y < height; ++y) {
      uint8_t* line = surface.GetLine(y);
      if (!line) return true;
      ScatterChannel(plane + static_cast<size_t>(y) * static_cast<size_t>(width), line, width, PixelByte(c));
    }
  }
  return false;
}

bool CPsdLoader::DecodeRle(ISurface& surface, int channels) {
  int32_t width = surface.GetWidth();
  int32_t height = surface.GetHeight();
  size_t rowCount = static_cast<size_t>(height) * static_cast<size_t>(channels);
  const uint8_t* counts = data.data();
  // The compressed rows follow the count table, in the same channel-major order as the counts.
  const uint8_t* next = data.data() + rowCount * 2;
  row.resize(static_cast<size_t>(width));
  for (int c = 0; c < channels; ++c) {
    for (int32_t y = 0; y < height; ++y) {
      // The counts are channel-major: every row of channel 0 comes first, then every row of
      // channel 1, and so on.
      size_t index = static_cast<size_t>(c) * static_cast<size_t>(height) + static_cast<size_t>(y);
      size_t length = BigEndian16(counts + index * 2);
      // The counts were summed against what was read, so every row lies
      // inside the buffer; the row's own count bounds its runs.
      if (UnpackBitsRow(next, length, row.data(), row.size())) return true;
      next += length;
      uint8_t* line = surface.GetLine(y);
      if (!line) return true;
      ScatterChannel(row.data(), line, width, PixelByte(c));
    }
  }
  return false;
}

// The scan stops at the first nonzero alpha byte. With 3 channels it is skipped, so every pixel is
// made opaque.
void CPsdLoader::FinishAlpha(ISurface& surface, int channels) {
  int32_t width = surface.GetWidth();
  int32_t height = surface.GetHeight();
  bool anyAlpha = false;
  if (channels == 4) {
    for (int32_t y = 0; y < height && !anyAlpha; ++y) {
      const uint8_t* p = surface.GetLine(y);
      for (int32_t x = 0; x < width; ++x) {
        if (p[static_cast<size_t>(x) * 4 + 3] != 0) {
          anyAlpha = true;
          break;
        }
      }
    }
  }
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* p = surface.GetLine(y);
    for (int32_t x = 0; x < width; ++x, p += 4) {
      if (!anyAlpha) {
        p[3] = 255;
      } else if (unmatte && p[3] != 0 && p[3] != 255) {
        for (int i = 0; i < 3; ++i) p[i] = UnmatteFromWhite(p[i], p[3]);
      }
    }
  }
}

}  // namespace corvane
