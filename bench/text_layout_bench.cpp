// Printing and laying out a page of 2,000 mixed characters (Japanese,
// ASCII words, punctuation that hangs, carries and pulls back) with a glyph
// source that hands out cached cells, so only the layout itself is measured.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "base/charset.h"
#include "display/layer_factory.h"
#include "render/null_renderer.h"
#include "render/software_surface.h"
#include "text/char_code.h"
#include "text/text_line.h"
#include "text/text_renderer.h"
#include "mixed_text.h"

namespace corvane {
namespace {

// A glyph source that never rasterises: the first request for a code and size gets a cell in one
// shared 1024x1024 atlas, and every later request returns that same CClippedSurface, so the
// benchmark times layout rather than glyph drawing. The face and size are only stored, and every
// style query answers false.
class CCachedGlyphSource : public IGlyphSource {
 public:
  CCachedGlyphSource() { atlas->Init(1024, 1024, kPixelFormatArgb, 0); }
  int GetCharset() const override { return charset; }
  void SetCharset(int value) override { charset = value; }
  int CharCode(std::string_view bytes) const override { return CharCodeOf(bytes, charset); }
  // Only the face and size are kept; the charset and style arguments are dropped, and the call
  // always returns false.
  bool SetFont(const std::string& newFace, int, uint8_t newSize, bool, bool, bool, bool) override {
    face = newFace;
    size = newSize;
    return false;
  }
  void SetShadow(bool) override {}
  void SetOutline(bool) override {}
  const std::string& GetFace() const override { return face; }
  uint8_t GetSize() const override { return size; }
  bool IsBold() const override { return false; }
  bool IsItalic() const override { return false; }
  bool IsUnderline() const override { return false; }
  bool IsStrikeout() const override { return false; }
  CClippedSurface GetGlyph(int code, int32_t, int32_t, int32_t) override {
    // The size sits in the low 8 bits under the code, so one code at two sizes gets two cells;
    // code 0x3042 at size 24 gives key 0x304218.
    const int key = code << 8 | size;
    auto it = cells.find(key);
    if (it == cells.end()) {
      // Codes below 0x100 are half width: at size 24 they advance 12, all others 24.
      const int32_t advance = code < 0x100 ? size / 2 : size;
      // The slot is the count of cells made so far, placed 32 to a row in 32-pixel squares; slot
      // 33 lands at (32, 32), and slot 1024 wraps back to (0, 0).
      const int32_t slot = static_cast<int32_t>(cells.size());
      CRect rect((slot % 32) * 32, (slot / 32 % 32) * 32, advance, size, true);
      it = cells.emplace(key, CClippedSurface{atlas, rect}).first;
    }
    return it->second;
  }

 private:
  int charset = 0;
  std::string face;
  uint8_t size = 0;
  std::shared_ptr<CSurface> atlas = std::make_shared<CSurface>();
  std::map<int, CClippedSurface> cells;
};

// Each iteration builds a new renderer, so nothing from the last print carries over, while the
// glyph source keeps its cells across iterations. The rate uses the character count MixedText
// reports.
void BM_PrintAndLayout(benchmark::State& state) {
  int characters = 0;
  const std::string text = MixedText(2000, characters);
  auto glyphs = std::make_shared<CCachedGlyphSource>();
  auto layers = std::make_shared<CLayerFactory>(std::make_shared<CNullRenderer>(), nullptr);
  CTextRendererProperty property;
  property.height = 1 << 24;  // one page takes it all
  property.hung = state.range(0) != 0;
  for (auto _ : state) {
    CTextRenderer renderer(glyphs, layers);
    renderer.SetCharset(kCharsetUtf8);
    renderer.SetProperty(property);
    renderer.SetIndentPairs({{"「", "」"}}, false);
    benchmark::DoNotOptimize(renderer.Print(text));
    renderer.Layout();
    benchmark::DoNotOptimize(renderer.GetUsedHeight());
  }
  state.counters["chars/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * characters,
                                                  benchmark::Counter::kIsRate);
}
// Runs once with hung set and once without.
BENCHMARK(BM_PrintAndLayout)->ArgName("hung")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corvane
