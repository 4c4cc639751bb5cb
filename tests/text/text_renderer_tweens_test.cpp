// Typing in and clearing out: delays along the typing order, the recipes'
// directions, the old page kept while it clears, and tweens that end with
// their renderer.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "text/text_renderer.h"
#include "text/text_renderer_test_support.h"
#include "text/text_tween_info.h"

namespace corvane {
namespace {

using testing::CTextRig;
using CTweenInfo = CTextRenderer::CTweenInfo;

// Sets only the animated property, its distance from the resting value, the duration and the delay
// step per character. ease, loop, out, entire and randomdelay keep their defaults unless a test
// sets them afterwards.
CTweenInfo Recipe(int32_t param, int32_t diff, int32_t msec, int32_t delay) {
  CTweenInfo info;
  info.param = param;
  info.diff = diff;
  info.msec = msec;
  info.delay = delay;
  return info;
}

// An in-tween starts diff away from the rest, so alpha begins at 255 - 255 = 0 and rises back to
// 255. The delay step is added once per character in typing order.
CTweenInfo FadeIn(int32_t msec = 100, int32_t delay = 100) { return Recipe(CTweenInfo::kParamAlpha, -255, msec, delay); }

class TextTweenTest : public ::testing::Test {
 protected:
  // The registry is a process-wide singleton, so without this, tweens left by an earlier test
  // would turn up in lookups here.
  void SetUp() override { registry.DeleteAllTweens(); }
  // The renderer goes first, while the registry still holds its tweens, since destroying it
  // finishes them (see DestroyingTheRendererCancelsItsTweens). Only then is the registry emptied.
  void TearDown() override {
    rig.text.reset();
    registry.DeleteAllTweens();
  }
  // Delays of the tweens in the order they were made: line by line, block
  // by block, text characters before ruby characters.
  std::vector<int32_t> Delays(const CTextRenderer::CHandleSet& handles) const {
    std::vector<int32_t> delays;
    // GetTween's result is used directly, so every handle must still be in the registry; call this
    // before DeleteAllTweens.
    for (TweenHandle handle : handles) delays.push_back(registry.GetTween(handle)->delay);
    return delays;
  }
  const std::vector<std::shared_ptr<CTextRenderer::COneChar>>& CharsOf(size_t line, size_t block) const {
    // After Print("あいう") each kana sits in its own block, which is why tests reach the third one
    // as CharsOf(0, 2)[0].
    return rig.text->GetLines()[line]->blocks[block]->chars;
  }

  CTweenRegistry& registry = CTweenRegistry::Instance();
  CTextRig rig;
};

TEST_F(TextTweenTest, DelaysFollowTheTypingOrder) {
  struct Case {
    const char* name;
    std::function<void(CTextRig&)> write;
    CTweenInfo recipe;
    std::vector<int32_t> delays;
  } cases[] = {
      // Ruby of two over one character: half a step apart from the
      // character's own place.
      {"ruby over one character",
       [](CTextRig& r) {
         r.text->Print("あい");
         // あ, い and う get 0, 100 and 200; the ruby か and き share う's single 100 ms step, so they
         // start at 200 and at 200 + 100 / 2 = 250.
         r.text->AddBlock("う", "かき");
       },
       FadeIn(), {0, 100, 200, 200, 250}},
      // Two ruby characters over three: 1.5 steps apart.
      {"ruby over three characters",
       [](CTextRig& r) {
         r.text->Print("え");
         // え is 0 and あいう are 100 to 300; the ruby spans those three steps, 300 ms, so か starts at
         // 100 and き at 100 + 300 / 2 = 250.
         r.text->AddBlock("あいう", "かき");
       },
       FadeIn(), {0, 100, 200, 300, 100, 250}},
      // A character without a glyph gets no tween but keeps its place.
      {"a character without a glyph",
       [](CTextRig& r) {
         // The space still advances the count, which is why b starts at 200 and not at 100.
         r.glyphs->missing.insert(' ');
         r.text->Print("a b");
       },
       FadeIn(), {0, 200}},
      // Whole blocks: each waits for the characters of the blocks before it.
      {"whole blocks",
       [](CTextRig& r) { r.text->Print("Hello, world"); },
       [] {
         // With entire set, a block waits for the characters before it times the step: "Hello",
         // ",", " " and "world" start at 0, 5 x 100, 6 x 100 and 7 x 100.
         CTweenInfo info = FadeIn();
         info.entire = true;
         return info;
       }(),
       {0, 500, 600, 700}},
      // A spacer is a block of no characters.
      {"whole blocks after an indentation",
       [](CTextRig& r) {
         r.text->SetIndentPairs({{"「", "」"}}, false);
         r.text->Print("「あ\nい");
       },
       [] {
         CTweenInfo info = FadeIn();
         info.entire = true;
         return info;
       }(),
       {0, 100, 200, 200}},
      {"no property", [](CTextRig& r) { r.text->Print("あい"); }, Recipe(CTweenInfo::kParamNone, 5, 100, 100), {}},
  };
  // The last case uses kParamNone, which makes no tweens at all, hence its empty list.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Assigning a fresh rig destroys the previous case's renderer, so the missing glyphs and
    // indent pairs of one case never reach the next.
    rig = CTextRig();
    c.write(rig);
    rig.text->StartTweens({c.recipe}, false);
    EXPECT_EQ(Delays(rig.text->GetTypingHandles()), c.delays);
    registry.DeleteAllTweens();
  }
}

TEST_F(TextTweenTest, TypingInStartsAwayAndComesBackTypingOutLeaves) {
  struct Case {
    bool out;
    int32_t param, diff;
    int32_t atStart, halfway, atEnd;
  } cases[] = {
      {false, CTweenInfo::kParamAlpha, -255, 0, 127, 255},
      {true, CTweenInfo::kParamAlpha, -255, 255, 127, 0},
      {false, CTweenInfo::kParamLeft, 40, 40, 20, 0},  // a character rests at x 0 in its block
      {true, CTweenInfo::kParamTop, 10, 8, 13, 18},      // the text row rests at y 8
  };
  // An in-tween runs from rest + diff to rest, an out-tween from rest to rest + diff: left in goes
  // 40, 20, 0, and top out goes 8, 13, 18 from the row's y of 8. Both alpha directions pass 127.5
  // at the midpoint and report 127.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.out << " " << c.param);
    rig = CTextRig();
    rig.text->Print("あい");
    // Delay 0 puts both characters on the same clock, so い, checked below, moves exactly like the
    // first character.
    CTweenInfo info = Recipe(c.param, c.diff, 100, 0);
    info.out = c.out;
    rig.text->StartTweens({info}, false);
    const auto& ch = *CharsOf(0, 1)[0];
    auto value = [&] { return c.param == CTweenInfo::kParamAlpha ? ch.GetAlpha()
                              : c.param == CTweenInfo::kParamLeft ? ch.GetX()
                                                                  : ch.GetY(); };
    // StartTweens writes the starting value at once, before any UpdateTweens call.
    EXPECT_EQ(value(), c.atStart);  // before the first frame
    // The first update fixes the start time at 1000, so 1050 is halfway through the 100 ms and
    // 1100 is the end.
    registry.UpdateTweens(1000);
    registry.UpdateTweens(1050);
    EXPECT_EQ(value(), c.halfway);
    registry.UpdateTweens(1100);
    EXPECT_EQ(value(), c.atEnd);
    // Out-tweens started by StartTweens also count as typing.
    EXPECT_TRUE(rig.text->IsTypingDone());
    registry.DeleteAllTweens();
  }
}

TEST_F(TextTweenTest, RecipesTakeEaseAndLoopAndEveryOneMakesItsOwnTweens) {
  rig.text->Print("あい");
  CTweenInfo bounce = FadeIn();
  bounce.ease = kEaseOutBounce;
  bounce.loop = 2;
  CTweenInfo past = Recipe(CTweenInfo::kParamXScale, kScaleOne, 100, 0);
  past.ease = 40;  // beyond the named curves: linear
  // Each recipe makes one tween per character, recipe after recipe: two characters and two recipes
  // give four handles, the first two alpha and the last two scale.
  rig.text->StartTweens({bounce, past}, false);
  const auto& handles = rig.text->GetTypingHandles();
  ASSERT_EQ(handles.size(), 4u);
  auto it = handles.begin();
  const TTween<int32_t>* first = registry.GetTween(*it);
  EXPECT_EQ(first->ease, kEaseOutBounce);
  // loop becomes the tween's repeatCount.
  EXPECT_EQ(first->repeatCount, 2);
  EXPECT_EQ(first->from, 0);
  EXPECT_EQ(first->to, 255);
  std::advance(it, 2);
  const TTween<int32_t>* scale = registry.GetTween(*it);
  EXPECT_EQ(scale->ease, kEaseLinear);
  // An in-tween starts at rest + diff, so a scale resting at kScaleOne starts at 2 x kScaleOne.
  EXPECT_EQ(scale->from, 2 * kScaleOne);
  EXPECT_EQ(scale->to, kScaleOne);
}

TEST_F(TextTweenTest, RandomDelayShufflesOnceForEveryRecipeAndRepeatsWithTheSeed) {
  auto delaysWithSeed = [&](uint32_t seed, bool setSeed) {
    CTextRig r;
    if (setSeed) r.text->SetShuffleSeed(seed);
    r.text->Print("あいうえおかきくけこ");
    CTweenInfo alpha = FadeIn(100, 10);
    alpha.randomdelay = true;
    CTweenInfo left = Recipe(CTweenInfo::kParamLeft, 5, 100, 10);
    left.randomdelay = true;
    CTweenInfo plain = Recipe(CTweenInfo::kParamTop, 5, 100, 10);
    r.text->StartTweens({alpha, left, plain}, false);
    // Ten characters and three recipes give 30 handles in recipe order, so the tens below belong
    // to alpha, left and top.
    std::vector<int32_t> all = Delays(r.text->GetTypingHandles());
    // The renderer is destroyed before the registry is emptied, as in TearDown.
    r.text.reset();
    registry.DeleteAllTweens();
    return all;
  };
  const std::vector<int32_t> first = delaysWithSeed(0, false);
  ASSERT_EQ(first.size(), 30u);
  const std::vector<int32_t> alpha(first.begin(), first.begin() + 10);
  const std::vector<int32_t> left(first.begin() + 10, first.begin() + 20);
  const std::vector<int32_t> plain(first.begin() + 20, first.end());
  const std::vector<int32_t> ordered = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90};
  EXPECT_EQ(plain, ordered);
  // Both randomdelay recipes get the same permutation, so they share one shuffle; the plain recipe
  // keeps typing order.
  EXPECT_EQ(alpha, left);
  EXPECT_NE(alpha, ordered);
  std::vector<int32_t> sorted = alpha;
  std::sort(sorted.begin(), sorted.end());
  // Sorted, the shuffled delays equal the ordered ones, so the shuffle only reorders the steps.
  EXPECT_EQ(sorted, ordered);

  // Leaving the seed unset behaves like kDefaultShuffleSeed, and a given seed always reproduces
  // its order.
  EXPECT_EQ(delaysWithSeed(CTextRenderer::kDefaultShuffleSeed, true), first);
  EXPECT_EQ(delaysWithSeed(77, true), delaysWithSeed(77, true));
  EXPECT_NE(delaysWithSeed(77, true), first);
}

TEST_F(TextTweenTest, ContinuedTypingTweensOnlyTheNewText) {
  rig.text->Print("あい");
  rig.text->StartTweens({FadeIn()}, false);
  EXPECT_EQ(Delays(rig.text->GetTypingHandles()), (std::vector<int32_t>{0, 100}));
  rig.text->Print("うえ");
  // true tweens only the characters printed since the last start, and the earlier handles stay in
  // the set.
  rig.text->StartTweens({FadeIn()}, true);
  // The new characters count from the first of them.
  EXPECT_EQ(Delays(rig.text->GetTypingHandles()), (std::vector<int32_t>{0, 100, 0, 100}));
  // Started over, the whole page types again.
  rig.text->FinishTweens();
  // FinishTweens emptied the typing handles, so starting with false counts the whole page from あ,
  // 0 to 300.
  rig.text->StartTweens({FadeIn()}, false);
  EXPECT_EQ(Delays(rig.text->GetTypingHandles()), (std::vector<int32_t>{0, 100, 200, 300}));
}

TEST_F(TextTweenTest, TypingIsDoneOnceTheRegistryHasRunEveryTween) {
  rig.text->Print("あいう");
  // The three characters get delays 0, 50 and 100 and run 100 ms each.
  rig.text->StartTweens({FadeIn(100, 50)}, false);
  EXPECT_FALSE(rig.text->IsTypingDone());
  registry.UpdateTweens(1000);
  registry.UpdateTweens(1199);
  EXPECT_FALSE(rig.text->IsTypingDone());
  EXPECT_LT(CharsOf(0, 2)[0]->GetAlpha(), 255);
  registry.UpdateTweens(1200);  // the last one ends at 1000 + 2 x 50 + 100
  EXPECT_TRUE(rig.text->IsTypingDone());
  EXPECT_EQ(CharsOf(0, 2)[0]->GetAlpha(), 255);
}

TEST_F(TextTweenTest, FinishingTypingShowsEverythingAtOnce) {
  rig.text->Print("あいう");
  // A one-second step leaves every character at alpha 0 until updates run, so the full alpha below
  // can only come from FinishTweens.
  rig.text->StartTweens({FadeIn(1000, 1000)}, false);
  EXPECT_EQ(CharsOf(0, 2)[0]->GetAlpha(), 0);
  rig.text->FinishTweens();
  EXPECT_TRUE(rig.text->GetTypingHandles().empty());
  EXPECT_TRUE(rig.text->IsTypingDone());
  for (size_t b = 0; b < 3; ++b) EXPECT_EQ(CharsOf(0, b)[0]->GetAlpha(), 255);
  rig.text->Layout();
  // After an explicit Layout, FinishTweensAndRelayout leaves the page marked as not laid out.
  rig.text->FinishTweensAndRelayout();
  EXPECT_FALSE(rig.text->IsLaidOut());
}

TEST_F(TextTweenTest, ClearingWithoutRecipesDropsThePage) {
  rig.text->ClearPage();  // nothing printed: nothing to do
  const CTextRenderer::COneLine* first = rig.text->GetLines()[0].get();
  rig.text->ClearPage();
  // Clearing an empty page keeps the very same first line object.
  EXPECT_EQ(rig.text->GetLines()[0].get(), first);

  rig.text->Print("あい\nう");
  rig.text->StartTweens({FadeIn(1000, 1000)}, false);
  // Without recipes the page is dropped at once: typing tweens end, no old page is kept, and one
  // empty line remains, with line index and used height back at 0.
  rig.text->ClearPage();
  EXPECT_TRUE(rig.text->GetTypingHandles().empty());
  EXPECT_TRUE(rig.text->GetOldLines().empty());
  ASSERT_EQ(rig.text->GetLines().size(), 1u);
  EXPECT_TRUE(rig.text->GetLines()[0]->blocks.empty());
  EXPECT_EQ(rig.text->GetLineIndex(), 0);
  EXPECT_EQ(rig.text->GetUsedHeight(), 0);
  EXPECT_EQ(rig.text->Print("え"), 1);

  // Only a line break on the page still counts as something to clear.
  rig.text->ClearPage();
  // A page holding only a line break is cleared too, so the line index goes back to 0.
  rig.text->NewLine();
  rig.text->ClearPage();
  EXPECT_EQ(rig.text->GetLineIndex(), 0);
}

TEST_F(TextTweenTest, ClearingWithRecipesKeepsTheOldPageUntilTheNextClear) {
  rig.text->Print("あい\nう");
  rig.text->StartTweens({FadeIn(1000, 1000)}, false);
  const CTextRenderer::COneLine* oldFirst = rig.text->GetLines()[0].get();
  // Ten-millisecond steps over three characters of 100 ms each, so the last out-tween ends at 1000
  // + 20 + 100 = 1120.
  CTweenInfo fadeOut = FadeIn(100, 10);
  fadeOut.out = true;
  // ClearPage finishes the running one-second typing before it builds the out-tweens.
  rig.text->ClearPage({fadeOut});

  // Typing was finished first, so the clearing starts from full opacity;
  // its delays run along the whole old page.
  EXPECT_TRUE(rig.text->GetTypingHandles().empty());
  // Both lines, "あい" and "う", move to the old page as the same objects.
  ASSERT_EQ(rig.text->GetOldLines().size(), 2u);
  EXPECT_EQ(rig.text->GetOldLines()[0].get(), oldFirst);
  EXPECT_EQ(Delays(rig.text->GetClearingHandles()), (std::vector<int32_t>{0, 10, 20}));
  for (TweenHandle handle : rig.text->GetClearingHandles()) EXPECT_EQ(registry.GetTween(handle)->from, 255);
  EXPECT_FALSE(rig.text->IsClearDone());

  // The new page types over the old one, which is drawn underneath.
  ASSERT_EQ(rig.text->Print("え"), 1);
  rig.drawer->calls.clear();
  rig.text->Draw(CMatrix2D(), 255);
  // Three old glyphs come before the one new glyph: the old lines are drawn first, so the new page
  // lies on top.
  ASSERT_EQ(rig.drawer->calls.size(), 4u);
  EXPECT_EQ(rig.drawer->calls[0].layer, oldFirst->blocks[0]->chars[0]->Glyph().get());
  EXPECT_EQ(rig.drawer->calls[3].layer, rig.text->GetLines()[0]->blocks[0]->chars[0]->Glyph().get());

  registry.UpdateTweens(1000);
  registry.UpdateTweens(1120);
  EXPECT_TRUE(rig.text->IsClearDone());
  // Ending the out-tweens does not drop the old page; its glyphs stay at alpha 0 until the next
  // ClearPage.
  EXPECT_EQ(rig.text->GetOldLines().size(), 2u);
  EXPECT_EQ(oldFirst->blocks[0]->chars[0]->GetAlpha(), 0);

  // This clear without recipes releases the old lines and the clearing handles.
  rig.text->ClearPage();
  EXPECT_TRUE(rig.text->GetOldLines().empty());
  EXPECT_TRUE(rig.text->GetClearingHandles().empty());
}

TEST_F(TextTweenTest, AnotherClearFinishesTheRunningClear) {
  rig.text->Print("あ");
  CTweenInfo fadeOut = FadeIn(1000, 0);
  fadeOut.out = true;
  rig.text->ClearPage({fadeOut});
  // A copy, so the first clear's handles stay readable after the second ClearPage.
  const CTextRenderer::CHandleSet running = rig.text->GetClearingHandles();
  ASSERT_EQ(running.size(), 1u);
  rig.text->Print("い");
  rig.text->ClearPage({fadeOut});
  // The first clear jumped to its end before its page was dropped.
  const ITween* first = registry.FindTween(*running.begin());
  // The tween is still in the registry, ended, and the old page now holds only the line with い.
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->IsDone());
  EXPECT_EQ(rig.text->GetOldLines().size(), 1u);
}

TEST_F(TextTweenTest, AnOpenBracketCarriesItsIndentationToTheNextPage) {
  rig.text->SetIndentPairs({{"「", "」"}}, false);
  rig.text->Print("あ「い");
  // The printed text is gone, but the open 「 leaves a spacer of width 48 as the only block of the
  // new first line.
  rig.text->ClearPage();
  ASSERT_EQ(rig.text->GetLines()[0]->blocks.size(), 1u);
  EXPECT_TRUE(rig.text->GetLines()[0]->blocks[0]->IsSpacer());
  EXPECT_EQ(rig.text->GetLines()[0]->blocks[0]->width, 48);
  // The bracket closes on the new page.
  EXPECT_EQ(rig.text->Print("う」"), 2);
  EXPECT_EQ(rig.text->GetLines()[0]->width, 96);
}

TEST_F(TextTweenTest, DestroyingTheRendererCancelsItsTweens) {
  rig.text->Print("あい");
  CTweenInfo fadeOut = FadeIn(1000, 0);
  fadeOut.out = true;
  rig.text->ClearPage({fadeOut});
  rig.text->Print("うえ");
  rig.text->StartTweens({FadeIn(1000, 1000)}, false);
  // Two typing tweens for うえ and two clearing tweens for あい.
  std::vector<TweenHandle> handles(rig.text->GetTypingHandles().begin(), rig.text->GetTypingHandles().end());
  handles.insert(handles.end(), rig.text->GetClearingHandles().begin(), rig.text->GetClearingHandles().end());
  ASSERT_EQ(handles.size(), 4u);
  registry.UpdateTweens(1000);

  // Destroying the renderer ends each of its tweens but leaves them in the registry, so GetTween
  // still finds them.
  rig.text.reset();
  for (TweenHandle handle : handles) {
    const auto* tween = registry.GetTween(handle);
    ASSERT_NE(tween, nullptr);
    EXPECT_TRUE(tween->IsDone());
  }
  // After the next update none of them is running.
  registry.UpdateTweens(1500);
  for (TweenHandle handle : handles) EXPECT_FALSE(registry.IsTweenRunning(handle));
}

TEST_F(TextTweenTest, ATweenOutlivingItsTargetWritesNothing) {
  auto target = std::make_shared<CDisplayObject>();
  CTweenInfo info = Recipe(CTweenInfo::kParamRotate, 90, 100, 0);
  // The in-tween writes its start at once: rest 0 plus diff 90.
  TweenHandle handle = info.MakeTween(target, 0);
  EXPECT_EQ(target->GetRotate(), 90);
  std::weak_ptr<CDisplayObject> watch = target;
  target.reset();
  EXPECT_TRUE(watch.expired());  // the tween does not keep it alive
  // With its target gone, the update leaves the tween not running.
  registry.UpdateTweens(1000);
  EXPECT_FALSE(registry.IsTweenRunning(handle));
}

}  // namespace
}  // namespace corvane
