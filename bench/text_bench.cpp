// The text path with the real glyph source (the installed IPA Gothic through
// CSystemFont and CFontRenderer): a glyph that is already in the cache, a
// glyph drawn for the first time next to FreeType rendering the same glyph
// bare, a page of 1,000 characters updated and drawn by the software
// renderer, and 2,000 mixed characters printed and laid out.
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <memory>
#include <string>
#include <vector>

#include "base/charset.h"
#include "display/layer_factory.h"
#include "render/null_renderer.h"
#include "render/software_renderer.h"
#include "render/software_surface.h"
#include "text/font_renderer.h"
#include "text/glyph_cache.h"
#include "text/system_font.h"
#include "text/text_line.h"
#include "text/text_renderer.h"
#include "mixed_text.h"

namespace corvane {
namespace {

const char kIpaGothic[] = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
constexpr uint8_t kSize = 24;
constexpr int32_t kColor = 0xFFFFFF;

std::shared_ptr<CFontRenderer> IpaGlyphs(std::shared_ptr<ISurfaceFactory> surfaces, CGlyphCache* cache) {
  auto glyphs = std::make_shared<CFontRenderer>(std::vector<std::shared_ptr<CFont>>{std::make_shared<CSystemFont>()},
                                                std::move(surfaces), cache);
  glyphs->SetCharset(kCharsetUtf8);
  glyphs->SetFont("IPAGothic", kShiftJisFontCharset, kSize, false, false, false, false);
  return glyphs;
}

// Kanji from the start of the CJK block: every one of them has a glyph in
// IPA Gothic and none is a space.
std::vector<int> KanjiCodes(int count) {
  std::vector<int> codes;
  for (int i = 0; i < count; ++i) codes.push_back(0x4E00 + i);
  return codes;
}

// A glyph drawn before: one cache lookup.
void BM_GlyphWarm(benchmark::State& state) {
  CGlyphCache cache;
  auto glyphs = IpaGlyphs(std::make_shared<CSurfaceFactory>(), &cache);
  const std::vector<int> codes = KanjiCodes(64);
  for (int code : codes) glyphs->GetGlyph(code, kColor, 0, 0);
  size_t i = 0;
  for (auto _ : state) {
    CClippedSurface cell = glyphs->GetGlyph(codes[i++ & 63], kColor, 0, 0);
    benchmark::DoNotOptimize(cell.rect);
  }
  state.counters["glyphs/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GlyphWarm);

constexpr int kColdBatch = 256;

// Glyphs never drawn: each batch starts with an empty cache (its first atlas
// page already made), so every lookup rasterises and paints a cell.
void BM_GlyphCold(benchmark::State& state) {
  auto surfaces = std::make_shared<CSurfaceFactory>();
  const std::vector<int> codes = KanjiCodes(kColdBatch);
  for (auto _ : state) {
    state.PauseTiming();
    auto cache = std::make_unique<CGlyphCache>();
    auto glyphs = IpaGlyphs(surfaces, cache.get());
    cache->Atlas(surfaces, kSize >> 3);
    state.ResumeTiming();
    for (int code : codes) benchmark::DoNotOptimize(glyphs->GetGlyph(code, kColor, 0, 0).rect);
    state.PauseTiming();
    glyphs.reset();
    cache.reset();
    state.ResumeTiming();
  }
  state.counters["glyphs/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kColdBatch, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GlyphCold)->Unit(benchmark::kMicrosecond);

// IPA Gothic opened straight through FreeType at the cell-height size.
struct CBareFace {
  CBareFace() {
    if (FT_Init_FreeType(&library) != 0) library = nullptr;
    if (library && FT_New_Face(library, kIpaGothic, 0, &face) != 0) face = nullptr;
    const auto* os2 = face ? static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)) : nullptr;
    if (!os2) return;
    const int64_t cell = static_cast<int64_t>(os2->usWinAscent) + os2->usWinDescent;
    if (cell <= 0) return;
    const auto em = static_cast<FT_F26Dot6>(int64_t{kSize} * 64 * face->units_per_EM / cell);
    sized = FT_Set_Char_Size(face, 0, em, 72, 72) == 0;
  }
  ~CBareFace() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
  CBareFace(const CBareFace&) = delete;
  CBareFace& operator=(const CBareFace&) = delete;

  FT_Library library = nullptr;
  FT_Face face = nullptr;
  bool sized = false;
};

// The same glyphs at the same size, FreeType alone: load and render.
void BM_GlyphColdBareFreeType(benchmark::State& state) {
  CBareFace bare;
  if (!bare.sized) {
    state.SkipWithError("IPA Gothic does not open");
    return;
  }
  const std::vector<int> codes = KanjiCodes(kColdBatch);
  for (auto _ : state) {
    for (int code : codes) {
      FT_Load_Char(bare.face, static_cast<FT_ULong>(code), FT_LOAD_DEFAULT);
      FT_Render_Glyph(bare.face->glyph, FT_RENDER_MODE_NORMAL);
      benchmark::DoNotOptimize(bare.face->glyph->bitmap.buffer);
    }
  }
  state.counters["glyphs/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kColdBatch, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GlyphColdBareFreeType)->Unit(benchmark::kMicrosecond);

CTextRendererProperty IpaProperty() {
  CTextRendererProperty property;
  property.face = "IPAGothic";
  property.rubyface = "IPAGothic";
  property.size = kSize;
  return property;
}

// A page of 1,000 characters on a 1280x720 screen: one update pass and one
// draw pass of the text renderer per frame.
void BM_TextUpdateAndDraw1000(benchmark::State& state) {
  auto screen = std::make_shared<CSoftwareRenderer>(nullptr);
  screen->Init(1280, 720);
  auto glyphs = IpaGlyphs(std::make_shared<CSurfaceFactory>(), nullptr);
  CTextRenderer text(glyphs, std::make_shared<CLayerFactory>(screen, nullptr));
  text.SetCharset(kCharsetUtf8);
  CTextRendererProperty property = IpaProperty();
  property.left = 40;
  property.top = 40;
  property.width = 1200;
  property.height = 640;
  text.SetProperty(property);
  int characters = 0;
  const std::string page = MixedText(1000, characters);
  // Exactly 1,000 characters: the piece is cut at a character boundary.
  size_t bytes = 0;
  for (int n = 0; n < 1000; ++n) bytes += CharLength(page.data() + bytes, page.data() + page.size(), kCharsetUtf8);
  if (text.Print(std::string_view(page).substr(0, bytes)) != 1000) {
    state.SkipWithError("the page does not take 1,000 characters");
    return;
  }
  text.Layout();
  for (auto _ : state) {
    text.Update(CMatrix2D(), 255.0f);
    text.Draw(CMatrix2D(), 255.0f);
    benchmark::DoNotOptimize(screen->GetBackBuffer().GetLine(0));
  }
  state.counters["chars/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1000,
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TextUpdateAndDraw1000)->Unit(benchmark::kMicrosecond);

// Printing and laying out 2,000 mixed characters with every glyph cached.
void BM_PrintAndLayoutIpa(benchmark::State& state) {
  int characters = 0;
  const std::string text = MixedText(2000, characters);
  auto glyphs = IpaGlyphs(std::make_shared<CSurfaceFactory>(), nullptr);
  auto layers = std::make_shared<CLayerFactory>(std::make_shared<CNullRenderer>(), nullptr);
  CTextRendererProperty property = IpaProperty();
  property.height = 1 << 24;  // one page takes it all
  auto printOnce = [&] {
    CTextRenderer renderer(glyphs, layers);
    renderer.SetCharset(kCharsetUtf8);
    renderer.SetProperty(property);
    renderer.SetIndentPairs({{"「", "」"}}, false);
    benchmark::DoNotOptimize(renderer.Print(text));
    renderer.Layout();
    benchmark::DoNotOptimize(renderer.GetUsedHeight());
  };
  printOnce();  // fills the cache
  for (auto _ : state) printOnce();
  state.counters["chars/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * characters,
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PrintAndLayoutIpa)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corvane
