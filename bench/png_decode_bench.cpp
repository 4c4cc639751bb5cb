// PNG decoding paths on the same bytes, in megapixels per second: our
// loader, libspng into the same surface layout, bare libpng with each of its
// speed settings that leave the pixels alone, and zlib inflating the image
// data alone (the floor every zlib-based decoder stands on). Images: a
// 1280x720 plasma background and a 400x600 soft-edged plasma sprite made by
// ImageMagick at start, and every PNG fixture of the tests and fuzz seeds.
// Each path is checked once against the loader's surface before it is timed,
// so a faster path that decodes differently shows as an error, not a number.
//
// Why the loader stays on libpng: with Debian 12's libspng 0.7.3 and libpng
// 1.6.39, libspng decoded these images no faster than the loader (within
// noise on the big images, 10-30% slower on the fixtures) and ran 20-40%
// more instructions; zlib's inflate alone is about 70% of the loader's time
// on the big images, so no zlib-based decoder can gain much. libspng also
// drops tEXt keywords that libpng keeps (over 79 bytes, leading or doubled
// spaces), has no 16-bit to 8-bit grey output and no BGR order. Of libpng's
// own settings only skipping the CRC and Adler checks saves time (about 10%
// together), and both would let damaged files load.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <png.h>
#include <zlib.h>

#include "base/memory_file.h"
#include "base/regular_file.h"
#include "graphics/png.h"
#include "render/software_surface.h"

#ifdef CORVANE_BENCH_SPNG
#include <spng.h>
#endif

namespace {

using namespace corvane;
namespace fs = std::filesystem;

using CBytes = std::shared_ptr<const std::string>;

struct CImageSet {
  std::vector<CBytes> files;
  int64_t pixels = 0;
  std::string error;  // why the set is empty
};

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int64_t PixelsOf(const std::string& bytes) {
  if (bytes.size() < 24) return 0;
  auto word = [&](size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) << 24 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3]));
  };
  return static_cast<int64_t>(word(16)) * word(20);
}

std::string ConvertPath() {
  for (const char* path : {"/usr/bin/convert", "/usr/local/bin/convert"})
    if (access(path, X_OK) == 0) return path;
  return "";
}

// The two pictures a scene change typically loads, made once per run. The
// seeds keep them the same from run to run.
const CImageSet& Generated(bool sprite) {
  static const std::pair<CImageSet, CImageSet> sets = [] {
    std::pair<CImageSet, CImageSet> made;
    std::string convert = ConvertPath();
    if (convert.empty()) {
      made.first.error = made.second.error = "ImageMagick's convert is not installed; big images skipped";
      return made;
    }
    char pattern[] = "/tmp/corvane-png-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
      made.first.error = made.second.error = "no temporary folder";
      return made;
    }
    fs::path folder = pattern;
    std::string bg = (folder / "bg.png").string();
    std::string spr = (folder / "sprite.png").string();
    std::string makeBg = convert + " -size 1280x720 -seed 3 plasma:fractal -depth 8 PNG24:" + bg;
    std::string makeSprite = convert + " -size 400x600 -seed 5 plasma:fractal -depth 8 \\( -size 400x600 xc:black" +
                             " -fill white -draw 'ellipse 200,300 170,270 0,360' -blur 0x24 \\) -alpha off" +
                             " -compose CopyOpacity -composite PNG32:" + spr;
    bool failed = std::system((makeBg + " 2>/dev/null").c_str()) != 0 ||
                  std::system((makeSprite + " 2>/dev/null").c_str()) != 0;
    std::pair<std::string, std::string> bytes{Slurp(bg), Slurp(spr)};
    fs::remove_all(folder);
    if (failed || bytes.first.empty() || bytes.second.empty()) {
      made.first.error = made.second.error = "ImageMagick could not make the images";
      return made;
    }
    made.first.pixels = PixelsOf(bytes.first);
    made.first.files = {std::make_shared<const std::string>(std::move(bytes.first))};
    made.second.pixels = PixelsOf(bytes.second);
    made.second.files = {std::make_shared<const std::string>(std::move(bytes.second))};
    return made;
  }();
  return sprite ? sets.second : sets.first;
}

// Every PNG under tests/ and the PNG fuzz seeds: small images, all colour
// types, where per-file set-up dominates.
const CImageSet& Fixtures() {
  static const CImageSet set = [] {
    CImageSet made;
    std::vector<fs::path> paths;
    for (const char* folder : {"tests", "fuzz/corpus/png_loader"}) {
      std::error_code error;
      fs::path root = fs::path(CORVANE_SOURCE_DIR) / folder;
      for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file() && it->path().extension() == ".png") paths.push_back(it->path());
    }
    std::sort(paths.begin(), paths.end());
    for (const auto& path : paths) {
      auto bytes = std::make_shared<const std::string>(Slurp(path));
      CSurface surface;
      CMemoryFile file(bytes, "fixture.png");
      // Seeds the loader refuses (the huge text chunk) time failure paths,
      // not decoding; they stay out.
      if (CPng().Load(surface, file)) continue;
      made.pixels += static_cast<int64_t>(surface.GetWidth()) * surface.GetHeight();
      made.files.push_back(std::move(bytes));
    }
    if (made.files.empty()) made.error = "no PNG fixtures found under the source folder";
    return made;
  }();
  return set;
}

bool DecodeWithLoader(const CBytes& bytes, CSurface& surface) {
  static CPng png;
  CMemoryFile file(bytes, "bench.png");
  return png.Load(surface, file);
}

// --- bare libpng, with the loader's transformations -----------------------

// Settings that leave the pixels of a sound file alone. The first two also
// change what a damaged file does (a flipped bit loads instead of failing),
// so the loader cannot take them; they are measured to know what the
// checksums cost.
enum ELibpngKnob : int {
  kKnobNone = 0,
  kKnobSkipCrc = 1,     // no CRC-32 over chunk data
  kKnobSkipAdler = 2,   // no Adler-32 over the inflated image data
  kKnobBigReads = 4,    // 1 MiB IDAT reads instead of 8 KiB
  kKnobRowLoop = 8,     // png_read_row per row instead of png_read_image
  kKnobMaxWindow = 16,  // inflate with a 32 KiB window whatever the stream header says
};

struct CMemoryReader {
  const std::string* bytes;
  size_t position;
};

void ReadMemory(png_structp png, png_bytep data, size_t length) {
  auto* reader = static_cast<CMemoryReader*>(png_get_io_ptr(png));
  if (length > reader->bytes->size() - reader->position) png_error(png, "short read");
  std::memcpy(data, reader->bytes->data() + reader->position, length);
  reader->position += length;
}

void QuietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void QuietWarning(png_structp, png_const_charp) {}

struct CLibpngRun {
  png_structp png = nullptr;
  png_infop info = nullptr;
  CMemoryReader reader{};
  CSurface* surface = nullptr;
  png_bytep* rows = nullptr;
  int knobs = 0;
};

// setjmp frame: trivially destructible locals only.
bool RunLibpng(CLibpngRun* run) {
  png_structp png = run->png;
  png_infop info = run->info;
  if (setjmp(png_jmpbuf(png))) return true;
  png_set_read_fn(png, &run->reader, ReadMemory);
  png_set_user_limits(png, kMaxSurfaceSide, kMaxSurfaceSide);
  if (run->knobs & kKnobSkipCrc) png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
  if (run->knobs & kKnobSkipAdler) png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
  if (run->knobs & kKnobBigReads) png_set_compression_buffer_size(png, 1u << 20);
  if (run->knobs & kKnobMaxWindow) png_set_option(png, PNG_MAXIMUM_INFLATE_WINDOW, PNG_OPTION_ON);
  png_read_info(png, info);
  int colorType = png_get_color_type(png, info);
  int depth = png_get_bit_depth(png, info);
  int format = kPixelFormatRgb;
  switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
      if (depth < 8) png_set_expand_gray_1_2_4_to_8(png);
      format = kPixelFormat8;
      break;
    case PNG_COLOR_TYPE_RGB:
      png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
      break;
    case PNG_COLOR_TYPE_PALETTE:
      png_set_palette_to_rgb(png);
      if (png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_set_tRNS_to_alpha(png);
        format = kPixelFormatArgb;
      } else {
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
      }
      break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      png_set_gray_to_rgb(png);
      format = kPixelFormatArgb;
      break;
    default:
      format = kPixelFormatArgb;
      break;
  }
  if (depth == 16) png_set_strip_16(png);
  png_set_bgr(png);
  int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  auto width = static_cast<int32_t>(png_get_image_width(png, info));
  auto height = static_cast<int32_t>(png_get_image_height(png, info));
  if (run->surface->Init(width, height, format, kSurfaceOverwrite)) return true;
  for (int32_t y = 0; y < height; ++y) run->rows[y] = run->surface->GetLine(y);
  if (run->knobs & kKnobRowLoop) {
    for (int pass = 0; pass < passes; ++pass)
      for (int32_t y = 0; y < height; ++y) png_read_row(png, run->rows[y], nullptr);
  } else {
    png_read_image(png, run->rows);
  }
  png_read_end(png, info);
  return false;
}

bool DecodeWithLibpng(const CBytes& bytes, CSurface& surface, int knobs) {
  static std::vector<png_bytep> rows(kMaxSurfaceSide);
  CLibpngRun run;
  run.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
  if (!run.png) return true;
  run.info = png_create_info_struct(run.png);
  run.reader = {bytes.get(), 0};
  run.surface = &surface;
  run.rows = rows.data();
  run.knobs = knobs;
  bool failed = !run.info || RunLibpng(&run);
  png_destroy_read_struct(&run.png, run.info ? &run.info : nullptr, nullptr);
  return failed;
}

// --- zlib alone over the concatenated image data --------------------------

uint32_t BigEndian(const std::string& bytes, size_t at) {
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + at);
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// Inflates every IDAT into one buffer the size of the filtered image (the
// work a decoder cannot skip). Not a decode: the surface stays untouched.
bool InflateOnly(const CBytes& file, std::vector<uint8_t>& out) {
  const std::string& bytes = *file;
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return true;
  int status = Z_OK;
  size_t produced = 0;
  for (size_t at = 8; at + 12 <= bytes.size() && status == Z_OK;) {
    uint32_t length = BigEndian(bytes, at);
    if (length > bytes.size() - at - 12) break;
    if (std::memcmp(bytes.data() + at + 4, "IDAT", 4) == 0) {
      stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + at + 8));
      stream.avail_in = length;
      while (stream.avail_in > 0 && status == Z_OK) {
        if (produced == out.size()) out.resize(out.size() * 2 + 65536);
        stream.next_out = out.data() + produced;
        stream.avail_out = static_cast<uInt>(out.size() - produced);
        status = inflate(&stream, Z_NO_FLUSH);
        produced = out.size() - stream.avail_out;
      }
    }
    at += 12 + static_cast<size_t>(length);
  }
  inflateEnd(&stream);
  return status != Z_STREAM_END;
}

// --- libspng into the loader's layout --------------------------------------

#ifdef CORVANE_BENCH_SPNG
struct CSpngContext {
  CSpngContext() : ctx(spng_ctx_new(0)) {}
  ~CSpngContext() {
    if (ctx) spng_ctx_free(ctx);
  }
  CSpngContext(const CSpngContext&) = delete;
  CSpngContext& operator=(const CSpngContext&) = delete;
  spng_ctx* ctx;
};

// RGBA byte order to the surface's BGRA, a word at a time so the compiler
// can vectorise it.
void SwapRedBlue(uint8_t* row, size_t pixels) {
  for (size_t i = 0; i < pixels; ++i) {
    uint32_t word;
    std::memcpy(&word, row + i * 4, 4);
    word = (word & 0xFF00FF00u) | ((word >> 16) & 0xFFu) | ((word & 0xFFu) << 16);
    std::memcpy(row + i * 4, &word, 4);
  }
}

bool DecodeWithSpng(const CBytes& file, CSurface& surface) {
  const std::string& bytes = *file;
  static std::vector<uint8_t> scratch;
  CSpngContext context;
  spng_ctx* ctx = context.ctx;
  if (!ctx) return true;
  spng_set_image_limits(ctx, kMaxSurfaceSide, kMaxSurfaceSide);
  spng_set_chunk_limits(ctx, 32u << 20, 64u << 20);
  if (spng_set_png_buffer(ctx, bytes.data(), bytes.size())) return true;
  spng_ihdr ihdr{};
  if (spng_get_ihdr(ctx, &ihdr)) return true;
  int format = kPixelFormatRgb;
  int fmt = SPNG_FMT_RGBA8;
  int flags = SPNG_DECODE_PROGRESSIVE;
  bool greyHighBytes = false;
  switch (ihdr.color_type) {
    case SPNG_COLOR_TYPE_GRAYSCALE:
      format = kPixelFormat8;
      // libspng has no 16-bit to 8-bit grey; the raw big-endian samples
      // carry the high byte first.
      greyHighBytes = ihdr.bit_depth == 16;
      fmt = greyHighBytes ? SPNG_FMT_RAW : SPNG_FMT_G8;
      break;
    case SPNG_COLOR_TYPE_INDEXED: {
      spng_trns trns{};
      if (spng_get_trns(ctx, &trns) == 0) {
        format = kPixelFormatArgb;
        flags |= SPNG_DECODE_TRNS;
      }
      break;
    }
    case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA:
    case SPNG_COLOR_TYPE_TRUECOLOR_ALPHA:
      format = kPixelFormatArgb;
      break;
    default:
      break;
  }
  size_t size = 0;
  if (spng_decoded_image_size(ctx, fmt, &size)) return true;
  size_t rowBytes = size / ihdr.height;
  if (surface.Init(static_cast<int32_t>(ihdr.width), static_cast<int32_t>(ihdr.height), format, kSurfaceOverwrite))
    return true;
  if (greyHighBytes) {
    // Whole image at once: interlaced rows are filled over several passes.
    scratch.resize(size);
    if (spng_decode_image(ctx, scratch.data(), size, fmt, 0)) return true;
    for (uint32_t y = 0; y < ihdr.height; ++y) {
      uint8_t* line = surface.GetLine(static_cast<int32_t>(y));
      for (uint32_t x = 0; x < ihdr.width; ++x) line[x] = scratch[y * rowBytes + x * 2];
    }
    return spng_decode_chunks(ctx) != 0;
  }
  if (spng_decode_image(ctx, nullptr, 0, fmt, flags)) return true;
  int status = 0;
  do {
    spng_row_info info{};
    status = spng_get_row_info(ctx, &info);
    if (status) break;
    uint8_t* line = surface.GetLine(static_cast<int32_t>(info.row_num));
    status = spng_decode_row(ctx, line, rowBytes);
    // Interlaced rows are revisited by later passes; they are swapped once
    // the image is complete.
    if (format != kPixelFormat8 && !ihdr.interlace_method && (status == 0 || status == SPNG_EOI))
      SwapRedBlue(line, ihdr.width);
  } while (status == 0);
  if (status != SPNG_EOI) return true;
  if (format != kPixelFormat8 && ihdr.interlace_method)
    for (uint32_t y = 0; y < ihdr.height; ++y) SwapRedBlue(surface.GetLine(static_cast<int32_t>(y)), ihdr.width);
  return spng_decode_chunks(ctx) != 0;
}

// libspng's own best case: the whole image at once in its RGBA byte order,
// no surface. Not comparable byte for byte with the loader (other channel
// order, always four channels); it bounds what any wrapper could reach.
bool DecodeWithSpngNative(const CBytes& file, std::vector<uint8_t>& out) {
  const std::string& bytes = *file;
  CSpngContext context;
  spng_ctx* ctx = context.ctx;
  if (!ctx) return true;
  spng_set_image_limits(ctx, kMaxSurfaceSide, kMaxSurfaceSide);
  spng_set_chunk_limits(ctx, 32u << 20, 64u << 20);
  size_t size = 0;
  if (spng_set_png_buffer(ctx, bytes.data(), bytes.size()) || spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size))
    return true;
  out.resize(size);
  return spng_decode_image(ctx, out.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) != 0;
}
#endif

// --- the benchmarks --------------------------------------------------------

using CDecoder = std::function<bool(const CBytes&, CSurface&)>;

// The first difference from the loader's surface, or empty when equal.
std::string CompareWithLoader(const CImageSet& set, const CDecoder& decode) {
  for (size_t i = 0; i < set.files.size(); ++i) {
    CSurface expected, actual;
    if (DecodeWithLoader(set.files[i], expected)) return "the loader refused file " + std::to_string(i);
    if (decode(set.files[i], actual)) return "refused file " + std::to_string(i) + " that the loader decodes";
    if (actual.GetFormat() != expected.GetFormat() || actual.GetWidth() != expected.GetWidth() ||
        actual.GetHeight() != expected.GetHeight())
      return "other format or size than the loader for file " + std::to_string(i);
    for (int32_t y = 0; y < expected.GetHeight(); ++y)
      if (std::memcmp(actual.GetLine(y), expected.GetLine(y), expected.GetPitch()) != 0)
        return "pixels differ from the loader's in file " + std::to_string(i) + " row " + std::to_string(y);
  }
  return "";
}

void RunDecoder(benchmark::State& state, const CImageSet& set, const CDecoder& decode) {
  if (set.files.empty()) {
    state.SkipWithError(set.error.c_str());
    return;
  }
  std::string difference = CompareWithLoader(set, decode);
  if (!difference.empty()) {
    state.SkipWithError(difference.c_str());
    return;
  }
  CSurface surface;
  for (auto _ : state) {
    for (const auto& file : set.files) {
      if (decode(file, surface)) state.SkipWithError("decode failed");
      benchmark::DoNotOptimize(surface.GetLine(0));
    }
  }
  state.counters["Mpx/s"] = benchmark::Counter(static_cast<double>(set.pixels) * 1e-6 * state.iterations(),
                                               benchmark::Counter::kIsRate);
}

using CBufferDecoder = bool (*)(const CBytes&, std::vector<uint8_t>&);

// Paths that fill a plain buffer rather than a surface.
void RunIntoBuffer(benchmark::State& state, const CImageSet& set, CBufferDecoder decode) {
  if (set.files.empty()) {
    state.SkipWithError(set.error.c_str());
    return;
  }
  std::vector<uint8_t> out;
  for (auto _ : state) {
    for (const auto& file : set.files) {
      if (decode(file, out)) state.SkipWithError("decode failed");
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.counters["Mpx/s"] = benchmark::Counter(static_cast<double>(set.pixels) * 1e-6 * state.iterations(),
                                               benchmark::Counter::kIsRate);
}

// The loader on files in the page cache: straight from the stdio stream,
// or read whole into memory first and decoded from there.
void RunFromDisk(benchmark::State& state, const CImageSet& set, bool wholeFileFirst) {
  if (set.files.empty()) {
    state.SkipWithError(set.error.c_str());
    return;
  }
  char pattern[] = "/tmp/corvane-png-bench-XXXXXX";
  if (!mkdtemp(pattern)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  std::vector<std::string> paths;
  for (size_t i = 0; i < set.files.size(); ++i) {
    paths.push_back((fs::path(pattern) / (std::to_string(i) + ".png")).string());
    std::ofstream(paths.back(), std::ios::binary) << *set.files[i];
  }
  CPng png;
  CSurface surface;
  for (auto _ : state) {
    for (const auto& path : paths) {
      CRegularFile file;
      bool failed = file.Open(path);
      if (!failed && wholeFileFirst) {
        auto bytes = std::make_shared<std::string>();
        failed = file.ReadAll(*bytes);
        CMemoryFile memory(std::move(bytes), path);
        failed = failed || png.Load(surface, memory);
      } else if (!failed) {
        failed = png.Load(surface, file);
      }
      if (failed) state.SkipWithError("decode failed");
      benchmark::DoNotOptimize(surface.GetLine(0));
    }
  }
  fs::remove_all(pattern);
  state.counters["Mpx/s"] = benchmark::Counter(static_cast<double>(set.pixels) * 1e-6 * state.iterations(),
                                               benchmark::Counter::kIsRate);
}

struct CImageChoice {
  const char* name;
  std::function<const CImageSet&()> set;
};

struct CDecoderChoice {
  const char* name;
  CDecoder decode;
};

const int kRegistered = [] {
  const CImageChoice images[] = {
      {"Background1280x720", []() -> const CImageSet& { return Generated(false); }},
      {"Sprite400x600", []() -> const CImageSet& { return Generated(true); }},
      {"Fixtures", []() -> const CImageSet& { return Fixtures(); }},
  };
  std::vector<CDecoderChoice> decoders = {
      {"Loader", DecodeWithLoader},
#ifdef CORVANE_BENCH_SPNG
      {"Libspng", DecodeWithSpng},
#endif
      {"Libpng", [](const CBytes& b, CSurface& s) { return DecodeWithLibpng(b, s, kKnobNone); }},
      {"LibpngNoCrc", [](const CBytes& b, CSurface& s) { return DecodeWithLibpng(b, s, kKnobSkipCrc); }},
      {"LibpngNoAdler", [](const CBytes& b, CSurface& s) { return DecodeWithLibpng(b, s, kKnobSkipAdler); }},
      {"LibpngBigReads", [](const CBytes& b, CSurface& s) { return DecodeWithLibpng(b, s, kKnobBigReads); }},
      {"LibpngRowLoop", [](const CBytes& b, CSurface& s) { return DecodeWithLibpng(b, s, kKnobRowLoop); }},
      {"LibpngMaxWindow", [](const CBytes& b, CSurface& s) { return DecodeWithLibpng(b, s, kKnobMaxWindow); }},
      {"LibpngAllKnobs",
       [](const CBytes& b, CSurface& s) {
         return DecodeWithLibpng(b, s, kKnobSkipCrc | kKnobSkipAdler | kKnobBigReads);
       }},
  };
  for (const auto& image : images) {
    for (const auto& decoder : decoders) {
      std::string name = std::string("BM_PngDecode/") + image.name + "/" + decoder.name;
      auto set = image.set;
      auto decode = decoder.decode;
      benchmark::RegisterBenchmark(name.c_str(), [set, decode](benchmark::State& state) {
        RunDecoder(state, set(), decode);
      })->Unit(benchmark::kMillisecond);
    }
    for (bool wholeFileFirst : {false, true}) {
      std::string name = std::string("BM_PngDecode/") + image.name +
                         (wholeFileFirst ? "/LoaderDiskWholeFileFirst" : "/LoaderDiskStream");
      auto set = image.set;
      benchmark::RegisterBenchmark(name.c_str(), [set, wholeFileFirst](benchmark::State& state) {
        RunFromDisk(state, set(), wholeFileFirst);
      })->Unit(benchmark::kMillisecond);
    }
    const std::pair<const char*, CBufferDecoder> buffered[] = {
#ifdef CORVANE_BENCH_SPNG
        {"LibspngNativeRgba", DecodeWithSpngNative},
#endif
        {"ZlibInflateOnly", InflateOnly},
    };
    for (const auto& [decoderName, decode] : buffered) {
      std::string name = std::string("BM_PngDecode/") + image.name + "/" + decoderName;
      auto set = image.set;
      benchmark::RegisterBenchmark(name.c_str(), [set, decode = decode](benchmark::State& state) {
        RunIntoBuffer(state, set(), decode);
      })->Unit(benchmark::kMillisecond);
    }
  }
  return 0;
}();

}  // namespace
