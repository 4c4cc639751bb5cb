// Image loaders against their bare libraries on the same bytes, PSD
// run-length decoding against a plain copy of the decoded size, and MJA
// frame decoding at 1280x720.
#include <benchmark/benchmark.h>

#include <csetjmp>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "base/clock.h"
#include "graphics/jpg.h"
#include "base/memory_file.h"
#include "graphics/mja.h"
#include "graphics/png.h"
#include "graphics/psd_loader.h"
#include "render/software_surface.h"

namespace {

using namespace corvane;

// A picture with smooth gradients and some noise, like a game background:
// neither trivially compressible nor pure noise.
void PaintPicture(CSurface& surface, int32_t width, int32_t height, int format, uint32_t seed) {
  surface.Init(width, height, format, 0);
  uint32_t state = seed * 2654435761u + 1;
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = surface.GetLine(y);
    for (int32_t x = 0; x < width; ++x) {
      state = state * 1664525u + 1013904223u;
      uint8_t noise = static_cast<uint8_t>((state >> 24) & 15);
      uint8_t* p = row + x * 4;
      p[0] = static_cast<uint8_t>((x + static_cast<int32_t>(seed) * 13) * 255 / width + noise);
      p[1] = static_cast<uint8_t>(y * 255 / height + noise);
      p[2] = static_cast<uint8_t>(((x ^ y) & 0x40) ? 200 : 40);
      p[3] = format == kPixelFormatArgb ? static_cast<uint8_t>(x * 255 / width) : 255;
    }
  }
}

std::string EncodeJpeg(CSurface& surface, bool grey) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr error;
  cinfo.err = jpeg_std_error(&error);
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &out, &size);
  cinfo.image_width = static_cast<JDIMENSION>(surface.GetWidth());
  cinfo.image_height = static_cast<JDIMENSION>(surface.GetHeight());
  cinfo.input_components = grey ? 1 : 4;
  cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGRX;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 85, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<uint8_t> greyRow(static_cast<size_t>(surface.GetWidth()));
  while (cinfo.next_scanline < cinfo.image_height) {
    uint8_t* line = surface.GetLine(static_cast<int32_t>(cinfo.next_scanline));
    if (grey) {
      for (size_t x = 0; x < greyRow.size(); ++x) greyRow[x] = line[x * 4 + 3];
      line = greyRow.data();
    }
    JSAMPROW row = line;
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::string bytes(reinterpret_cast<char*>(out), size);
  free(out);
  return bytes;
}

const std::string& PngFile() {
  static const std::string bytes = [] {
    CSurface surface;
    PaintPicture(surface, 1024, 768, kPixelFormatArgb, 1);
    std::string out;
    CPng().Save(surface, out, 6);
    return out;
  }();
  return bytes;
}

const std::string& JpegFile() {
  static const std::string bytes = [] {
    CSurface surface;
    PaintPicture(surface, 1280, 720, kPixelFormatRgb, 1);
    return EncodeJpeg(surface, false);
  }();
  return bytes;
}

void BM_PngLoader(benchmark::State& state) {
  auto bytes = std::make_shared<const std::string>(PngFile());
  CPng png;
  for (auto _ : state) {
    CMemoryFile file(bytes, "bench.png");
    CSurface surface;
    if (png.Load(surface, file)) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(surface.GetLine(0));
  }
  state.SetItemsProcessed(state.iterations() * 1024 * 768);
}
BENCHMARK(BM_PngLoader)->Unit(benchmark::kMillisecond);

struct CMemoryReader {
  const std::string* bytes;
  size_t position;
};

void ReadMemory(png_structp png, png_bytep data, size_t length) {
  auto* reader = static_cast<CMemoryReader*>(png_get_io_ptr(png));
  std::memcpy(data, reader->bytes->data() + reader->position, length);
  reader->position += length;
}

// libpng alone: same transformations, rows into a plain buffer.
void BM_PngBareLibpng(benchmark::State& state) {
  const std::string& bytes = PngFile();
  for (auto _ : state) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    CMemoryReader reader{&bytes, 0};
    png_set_read_fn(png, &reader, ReadMemory);
    png_read_info(png, info);
    png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    std::unique_ptr<uint8_t[]> pixels(new uint8_t[static_cast<size_t>(width) * height * 4]);
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = pixels.get() + static_cast<size_t>(y) * width * 4;
    png_read_image(png, rows.data());
    png_read_end(png, info);
    png_destroy_read_struct(&png, &info, nullptr);
    benchmark::DoNotOptimize(pixels.get());
  }
  state.SetItemsProcessed(state.iterations() * 1024 * 768);
}
BENCHMARK(BM_PngBareLibpng)->Unit(benchmark::kMillisecond);

void BM_JpegLoader(benchmark::State& state) {
  auto bytes = std::make_shared<const std::string>(JpegFile());
  CJpg jpg;
  for (auto _ : state) {
    CMemoryFile file(bytes, "bench.jpg");
    CSurface surface;
    if (jpg.Load(surface, file)) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(surface.GetLine(0));
  }
  state.SetItemsProcessed(state.iterations() * 1280 * 720);
}
BENCHMARK(BM_JpegLoader)->Unit(benchmark::kMillisecond);

// libjpeg alone: same settings, BGRA rows into a plain buffer.
void BM_JpegBareLibjpeg(benchmark::State& state) {
  const std::string& bytes = JpegFile();
  for (auto _ : state) {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr error;
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_EXT_BGRA;
    cinfo.dct_method = JDCT_IFAST;
    cinfo.do_fancy_upsampling = FALSE;
    jpeg_start_decompress(&cinfo);
    size_t pitch = static_cast<size_t>(cinfo.output_width) * 4;
    std::unique_ptr<uint8_t[]> pixels(new uint8_t[pitch * cinfo.output_height]);
    while (cinfo.output_scanline < cinfo.output_height) {
      JSAMPROW row = pixels.get() + pitch * cinfo.output_scanline;
      jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    benchmark::DoNotOptimize(pixels.get());
  }
  state.SetItemsProcessed(state.iterations() * 1280 * 720);
}
BENCHMARK(BM_JpegBareLibjpeg)->Unit(benchmark::kMillisecond);

void Put16(std::string& out, unsigned v) {
  out.push_back(static_cast<char>(v >> 8));
  out.push_back(static_cast<char>(v));
}

// PackBits of one row: runs where bytes repeat, literals elsewhere.
std::string PackRow(const uint8_t* row, size_t width) {
  std::string out;
  size_t x = 0;
  while (x < width) {
    size_t run = 1;
    while (x + run < width && run < 128 && row[x + run] == row[x]) ++run;
    if (run >= 3) {
      out.push_back(static_cast<char>(257 - run));
      out.push_back(static_cast<char>(row[x]));
      x += run;
      continue;
    }
    size_t start = x;
    while (x < width && x - start < 128) {
      if (x + 2 < width && row[x] == row[x + 1] && row[x] == row[x + 2]) break;
      ++x;
    }
    out.push_back(static_cast<char>(x - start - 1));
    out.append(reinterpret_cast<const char*>(row + start), x - start);
  }
  return out;
}

constexpr int32_t kPsdWidth = 1920;
constexpr int32_t kPsdHeight = 1080;

// A 4-channel RLE document whose alpha is opaque except for a soft band, as
// a character sprite exported from Photoshop would be.
const std::string& PsdFile() {
  static const std::string bytes = [] {
    CSurface surface;
    PaintPicture(surface, kPsdWidth, kPsdHeight, kPixelFormatArgb, 3);
    std::string out = "8BPS";
    Put16(out, 1);
    out.append(6, '\0');
    Put16(out, 4);
    out += {0, 0, static_cast<char>(kPsdHeight >> 8), static_cast<char>(kPsdHeight & 0xFF)};
    out += {0, 0, static_cast<char>(kPsdWidth >> 8), static_cast<char>(kPsdWidth & 0xFF)};
    Put16(out, 8);
    Put16(out, 3);
    out.append(12, '\0');  // three empty sections
    Put16(out, 1);
    std::vector<std::string> rows;
    std::vector<uint8_t> plane(kPsdWidth);
    for (int c = 0; c < 4; ++c) {
      int byte = c < 3 ? 2 - c : 3;
      for (int32_t y = 0; y < kPsdHeight; ++y) {
        const uint8_t* line = surface.GetLine(y);
        for (int32_t x = 0; x < kPsdWidth; ++x) plane[x] = c == 3 ? (x < kPsdWidth / 8 ? static_cast<uint8_t>(x) : 255) : line[x * 4 + byte];
        rows.push_back(PackRow(plane.data(), plane.size()));
      }
    }
    for (const auto& row : rows) Put16(out, static_cast<unsigned>(row.size()));
    for (const auto& row : rows) out += row;
    return out;
  }();
  return bytes;
}

void BM_PsdRleLoader(benchmark::State& state) {
  auto bytes = std::make_shared<const std::string>(PsdFile());
  CPsdLoader loader;
  for (auto _ : state) {
    CMemoryFile file(bytes, "bench.psd");
    CSurface surface;
    if (loader.Load(surface, file)) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(surface.GetLine(0));
  }
  state.SetBytesProcessed(state.iterations() * kPsdWidth * kPsdHeight * 4);
}
BENCHMARK(BM_PsdRleLoader)->Unit(benchmark::kMillisecond);

// The floor: copying the decoded image's bytes into fresh memory.
void BM_PsdMemcpyFloor(benchmark::State& state) {
  size_t size = static_cast<size_t>(kPsdWidth) * kPsdHeight * 4;
  std::vector<uint8_t> source(size, 0x5A);
  for (auto _ : state) {
    std::unique_ptr<uint8_t[]> target(new uint8_t[size]);
    std::memcpy(target.get(), source.data(), size);
    benchmark::DoNotOptimize(target.get());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}
BENCHMARK(BM_PsdMemcpyFloor)->Unit(benchmark::kMillisecond);

void Put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

std::string MjaFile(bool alpha) {
  std::string out = "MJA";
  out.push_back(alpha ? '\1' : '\0');
  Put32(out, 30);
  for (uint32_t i = 0; i < 8; ++i) {
    CSurface frame;
    PaintPicture(frame, 1280, 720, kPixelFormatArgb, i + 1);
    std::string colour = EncodeJpeg(frame, false);
    Put32(out, static_cast<uint32_t>(colour.size()));
    out += colour;
    if (alpha) {
      std::string grey = EncodeJpeg(frame, true);
      Put32(out, static_cast<uint32_t>(grey.size()));
      out += grey;
    }
  }
  return out;
}

// Frames per second of MJA decoding at 1280x720 (items per second).
void BM_MjaFrames720p(benchmark::State& state) {
  bool alpha = state.range(0) != 0;
  auto bytes = std::make_shared<const std::string>(MjaFile(alpha));
  CFixedStepClock clock;
  CMja mja(clock);
  auto target = std::make_shared<CSurface>();
  if (mja.Open(target, std::make_unique<CMemoryFile>(bytes, "bench.mja"), true)) state.SkipWithError("open failed");
  size_t frame = 0;
  for (auto _ : state) {
    frame = (frame + 1) % mja.GetFrameCount();
    if (mja.DecodeFrame(frame)) state.SkipWithError("decode failed");
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(alpha ? "colour+alpha" : "colour");
}
BENCHMARK(BM_MjaFrames720p)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
