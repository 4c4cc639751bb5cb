// Links in text on a renderer with fake glyphs and a hand-driven pointer:
// which characters a link gets, clicks and the glow over broken lines,
// disabling, the hit layers of empty cells and the end of a link.
#include "text/linkable_text_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "display/pointer_source.h"
#include "render/software_surface.h"
#include "text/text_renderer_test_support.h"

namespace corvane {
namespace {

using CLinkChar = CLinkableTextRenderer::CLinkableOneChar;

// Size 24 with ruby size 8: a kana is 24 wide, its text row lies at y 8 to
// 32 of a 32-high line. Three kana to a line.
struct CLinkRig {
  CLinkRig() {
    text->SetCharset(kCharsetUtf8);
    CTextRendererProperty p = text->GetProperty();
    p.width = 72;
    text->SetProperty(p);
  }
  ~CLinkRig() { CTweenRegistry::Instance().DeleteAllTweens(); }

  // A frame of the update pass, the pointer at (x, y), pressed or not.
  void Frame(int32_t x, int32_t y, bool press = false) {
    pointer->MoveTo(x, y);
    if (press) pointer->Press();
    text->Update(CMatrix2D(), 255);
    pointer->Release();
  }
  void BeginCountingLink() {
    text->BeginLink([this] { ++fired; });
  }
  // The characters of the page in order, as the link renderer made them.
  std::vector<CLinkChar*> Chars() {
    std::vector<CLinkChar*> out;
    for (const auto& line : text->GetLines())
      for (const auto& block : line->blocks)
        for (const auto& c : block->chars) out.push_back(dynamic_cast<CLinkChar*>(c.get()));
    return out;
  }
  std::vector<int32_t> Alphas() {
    std::vector<int32_t> out;
    for (CLinkChar* c : Chars()) out.push_back(c->hitLayer ? c->hitLayer->GetAlpha() : -1);
    return out;
  }
  // The serial numbers of the characters a link holds.
  std::vector<int32_t> LinkIndexes(size_t link) {
    std::vector<int32_t> out;
    for (const auto& weak : text->GetLinks().at(link)->linkChars) out.push_back(weak.lock()->index);
    return out;
  }

  std::shared_ptr<testing::CFakeGlyphSource> glyphs = std::make_shared<testing::CFakeGlyphSource>();
  std::shared_ptr<CPointerState> pointer = std::make_shared<CPointerState>();
  std::shared_ptr<CLayerFactory> layers =
      std::make_shared<CLayerFactory>(std::make_shared<CRecordingRenderer>(), pointer);
  std::unique_ptr<CLinkableTextRenderer> text =
      std::make_unique<CLinkableTextRenderer>(glyphs, layers, std::make_shared<CSurfaceFactory>());
  int fired = 0;
};

// あい[うえお]か: the link is う at the end of line 0 and えお on line 1.
void PrintBrokenLink(CLinkRig& rig) {
  rig.text->Print("あい");
  rig.BeginCountingLink();
  rig.text->Print("うえお");
  rig.text->EndLink();
  rig.text->Print("か");
}

struct CClickCase {
  const char* name;
  int32_t x, y;
  int fired;
};

TEST(LinkableTextRenderer, AClickOnEitherLineFiresTheLinkOnceAndDisablesIt) {
  const CClickCase cases[] = {
      {"う at the end of line 0", 60, 20, 1},
      {"お at the start of line 1", 36, 52, 1},
      {"い before the link", 36, 20, 0},
      {"か after the link", 60, 52, 0},
      {"the ruby row above う, outside its cell", 60, 4, 0},
  };
  for (const CClickCase& c : cases) {
    SCOPED_TRACE(c.name);
    CLinkRig rig;
    PrintBrokenLink(rig);
    rig.Frame(c.x, c.y);
    rig.Frame(c.x, c.y, true);
    rig.Frame(c.x, c.y);
    EXPECT_EQ(rig.fired, c.fired);
    // A fired link takes no second click until enabled again.
    rig.Frame(c.x, c.y, true);
    EXPECT_EQ(rig.fired, c.fired);
    rig.text->EnableLinks();
    rig.Frame(60, 20, true);
    EXPECT_EQ(rig.fired, c.fired + 1);
  }
}

TEST(LinkableTextRenderer, PointingAtOneLineGlowsTheWholeRunAndLeavingFadesItOut) {
  CLinkRig rig;
  PrintBrokenLink(rig);
  CTweenRegistry& tweens = CTweenRegistry::Instance();
  rig.Frame(12, 52);  // on え, line 1
  tweens.UpdateTweens(1000);
  tweens.UpdateTweens(1250);
  // -1: no hit layer outside the link.
  EXPECT_EQ(rig.Alphas(), (std::vector<int32_t>{-1, -1, 64, 64, 64, -1}));
  rig.Frame(200, 200);
  tweens.UpdateTweens(1500);
  EXPECT_EQ(rig.Alphas(), (std::vector<int32_t>{-1, -1, 128, 128, 128, -1})) << "the swing up finishes";
  tweens.UpdateTweens(1750);
  EXPECT_EQ(rig.Alphas(), (std::vector<int32_t>{-1, -1, 64, 64, 64, -1})) << "then fades rather than vanishes";
  tweens.UpdateTweens(2000);
  tweens.UpdateTweens(2250);
  EXPECT_EQ(rig.Alphas(), (std::vector<int32_t>{-1, -1, 0, 0, 0, -1})) << "and stays out";
  EXPECT_EQ(rig.fired, 0);
}

TEST(LinkableTextRenderer, AClickCutsTheGlowOfEveryLink) {
  CLinkRig rig;
  PrintBrokenLink(rig);
  rig.Frame(60, 20);
  CTweenRegistry::Instance().UpdateTweens(1000);
  CTweenRegistry::Instance().UpdateTweens(1250);
  rig.Frame(60, 20, true);
  CTweenRegistry::Instance().UpdateTweens(1300);
  EXPECT_EQ(rig.fired, 1);
  EXPECT_EQ(rig.Alphas(), (std::vector<int32_t>{-1, -1, 0, 0, 0, -1}));
  rig.Frame(12, 52);
  CTweenRegistry::Instance().UpdateTweens(1600);
  EXPECT_EQ(rig.Alphas(), (std::vector<int32_t>{-1, -1, 0, 0, 0, -1})) << "disabled links do not glow";
}

struct CPlaceCase {
  const char* name;
  bool hung;
  std::string before;
  std::string linked;
};

// Wrapping, carrying and pulling back place a block by calling PlaceBlock
// again; the link must still hold every character once.
TEST(LinkableTextRenderer, ReplacedBlocksJoinTheLinkOnce) {
  const CPlaceCase cases[] = {
      {"a plain wrap", true, "あい", "うえおかき"},
      {"a carried opening bracket", true, "あ", "い「う"},
      {"a full stop pulled back with its neighbour", false, "あい", "う。"},
      {"a hanging full stop", true, "あいう", "。え"},
  };
  for (const CPlaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    CLinkRig rig;
    CTextRendererProperty p = rig.text->GetProperty();
    p.hung = c.hung;
    rig.text->SetProperty(p);
    rig.text->Print(c.before);
    rig.BeginCountingLink();
    const int32_t first = rig.text->GetCharCount();
    rig.text->Print(c.linked);
    std::vector<int32_t> expected;
    for (int32_t i = first; i < rig.text->GetCharCount(); ++i) expected.push_back(i);
    std::vector<int32_t> held = rig.LinkIndexes(0);
    std::sort(held.begin(), held.end());
    EXPECT_EQ(held, expected);
  }
}

TEST(LinkableTextRenderer, ABlockRefusedByAFullPageIsNotInTheLink) {
  CLinkRig rig;
  CTextRendererProperty p = rig.text->GetProperty();
  p.height = 32;  // one line
  rig.text->SetProperty(p);
  rig.BeginCountingLink();
  EXPECT_EQ(rig.text->Print("あいうえ"), CTextRenderer::kPageFull);
  EXPECT_EQ(rig.LinkIndexes(0), (std::vector<int32_t>{0, 1, 2}));
}

struct CEmptyCellCase {
  const char* name;
  int32_t kerning;
  bool missing;
};

TEST(LinkableTextRenderer, CellsWithoutRoomGetNoHitLayer) {
  const CEmptyCellCase cases[] = {
      {"no glyph", 0, true},
      {"kerning eats the advance", -24, false},
      {"kerning past the advance", -30, false},
  };
  for (const CEmptyCellCase& c : cases) {
    SCOPED_TRACE(c.name);
    CLinkRig rig;
    if (c.missing) rig.glyphs->missing.insert(0x3044);  // い
    CTextRendererProperty p = rig.text->GetProperty();
    rig.BeginCountingLink();
    rig.text->Print("あ");
    p.kerning = c.kerning;
    rig.text->SetProperty(p);
    rig.text->Print("い");
    std::vector<CLinkChar*> chars = rig.Chars();
    ASSERT_EQ(chars.size(), 2u);
    EXPECT_NE(chars[0]->hitLayer, nullptr);
    EXPECT_EQ(chars[1]->hitLayer, nullptr);
    rig.Frame(12, 20, true);
    EXPECT_EQ(rig.fired, 1) << "the rest of the link still works";
  }
}

TEST(LinkableTextRenderer, ALinkEndsAtTheNextLayoutAndWithThePage) {
  CLinkRig rig;
  rig.BeginCountingLink();
  rig.text->Print("あ");
  rig.Frame(200, 200);  // lays the page out
  rig.text->Print("い");
  EXPECT_FALSE(rig.text->IsInLink());
  EXPECT_EQ(rig.LinkIndexes(0), (std::vector<int32_t>{0}));
  EXPECT_EQ(rig.Chars().at(1)->hitLayer, nullptr);

  rig.BeginCountingLink();
  rig.text->Print("う");
  rig.text->ClearPage();
  EXPECT_FALSE(rig.text->IsInLink());
  EXPECT_TRUE(rig.text->GetLinks().empty());
  rig.text->Print("え");
  EXPECT_EQ(rig.Chars().at(0)->hitLayer, nullptr);
}

TEST(LinkableTextRenderer, ClearingFromInsideTheActionIsSafe) {
  CLinkRig rig;
  rig.text->BeginLink([&rig] {
    ++rig.fired;
    rig.text->ClearPage();
  });
  rig.text->Print("あ");
  rig.text->BeginLink([&rig] { ++rig.fired; });
  rig.text->Print("い");
  rig.Frame(12, 20);
  rig.Frame(12, 20, true);
  EXPECT_EQ(rig.fired, 1);
  EXPECT_TRUE(rig.text->GetLinks().empty());
}

}  // namespace
}  // namespace corvane
