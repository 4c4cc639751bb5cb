// Decoding ahead on its own: what it decodes, what it hands out, what it
// keeps within its budget, and what it gives up.
#include "screen/decode_ahead.h"

#include <gtest/gtest.h>

#include "base/charset.h"
#include "base/file.h"
#include "base/path.h"
#include "graphics/png.h"
#include "render/software_surface.h"
#include "support/temp_folder.h"
#include "support/test_pictures.h"
#include "vars/dynamic_variables.h"

namespace corvane::testing {
namespace {

// A side x side ARGB picture whose pixels depend on seed.
void WritePicture(const CTempFolder& folder, const std::string& name, int32_t side, uint32_t seed) {
  WriteTestPicture(folder, name, side, side, kPixelFormatArgb, seed);
}

std::string Pixels(ISurface& surface) {
  std::string bytes;
  surface.Lock();
  for (int32_t y = 0; y < surface.GetHeight(); ++y)
    bytes.append(reinterpret_cast<const char*>(surface.GetLine(y)),
                 static_cast<size_t>(surface.GetWidth()) * static_cast<size_t>(surface.GetBytesPerPixel()));
  surface.Unlock();
  return bytes;
}

// Another kind of surface, as a renderer with its own surfaces makes them.
class COtherSurface : public CSurface {};
class COtherFactory : public ISurfaceFactory {
 public:
  std::shared_ptr<ISurface> Create() override { return std::make_shared<COtherSurface>(); }
};

class DecodeAheadTest : public ::testing::Test {
 protected:
  void SetUp() override { SetGameDataFolder(folder.Path()); }
  void TearDown() override { SetGameDataFolder(""); }

  std::string Direct(const std::string& name) {
    CPng png;
    CSurface surface;
    std::unique_ptr<CFile> file = std::make_shared<CFileFactory>()->Create();
    if (file->Open(name) || png.Load(surface, *file)) return "";
    return Pixels(surface);
  }

  CTempFolder folder;
  CSurfaceFactory inMemory;
};

TEST_F(DecodeAheadTest, ReadyPicturesAreTheDecodedPixelsAndFailuresAreLeftToTheCaller) {
  WritePicture(folder, "a.png", 16, 1);
  WritePicture(folder, "b.png", 8, 2);
  folder.Write("damaged.png", "\x89PNG\r\n\x1a\n not really");
  CDecodeAhead ahead(std::make_shared<CFileFactory>(), kCharsetUtf8, 1 << 20);
  ahead.Plan({"a.png", "missing.png", "damaged.png", "b.png", "a.png"});
  ahead.WaitForIdle();
  EXPECT_EQ(ahead.ReadyNames(), (std::vector<std::string>{"a.png", "b.png"}));
  EXPECT_EQ(ahead.DecodeCount(), 4u);

  std::shared_ptr<ISurface> a = ahead.Take("a.png", inMemory);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(Pixels(*a), Direct("a.png"));
  // Still planned, still ready: a picture that comes back is decoded once.
  EXPECT_EQ(ahead.Take("a.png", inMemory), a);
  EXPECT_EQ(ahead.Take("missing.png", inMemory), nullptr);
  EXPECT_EQ(ahead.Take("damaged.png", inMemory), nullptr);
  EXPECT_EQ(ahead.Take("never-planned.png", inMemory), nullptr);
  ahead.Plan({"a.png", "missing.png", "damaged.png", "b.png"});
  ahead.WaitForIdle();
  EXPECT_EQ(ahead.DecodeCount(), 4u);

  // Another kind of surface gets its own copy of the same pixels.
  COtherFactory other;
  std::shared_ptr<ISurface> copy = ahead.Take("b.png", other);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(dynamic_cast<COtherSurface*>(copy.get()), nullptr);
  EXPECT_EQ(Pixels(*copy), Direct("b.png"));

  // Leaving the plan drops it.
  ahead.Plan({"b.png"});
  EXPECT_EQ(ahead.ReadyNames(), (std::vector<std::string>{"b.png"}));
  EXPECT_EQ(ahead.Take("a.png", inMemory), nullptr);
}

TEST_F(DecodeAheadTest, TheBudgetBoundsWhatIsHeld) {
  // 16 x 16 ARGB: 1 KiB each; room for two.
  for (int i = 0; i < 4; ++i) WritePicture(folder, "p" + std::to_string(i) + ".png", 16, i);
  WritePicture(folder, "big.png", 64, 9);
  CDecodeAhead ahead(std::make_shared<CFileFactory>(), kCharsetUtf8, 2048);
  ahead.Plan({"p0.png", "big.png", "p1.png", "p2.png", "p3.png"});
  ahead.WaitForIdle();
  EXPECT_EQ(ahead.ReadyNames(), (std::vector<std::string>{"p0.png", "p1.png"}));
  EXPECT_EQ(ahead.ReadyBytes(), 2048u);
  // Taken pictures stay held while planned; the next come as room is made.
  ASSERT_NE(ahead.Take("p0.png", inMemory), nullptr);
  ahead.Plan({"p1.png", "big.png", "p2.png", "p3.png"});
  ahead.WaitForIdle();
  EXPECT_EQ(ahead.ReadyNames(), (std::vector<std::string>{"p1.png", "p2.png"}));
  EXPECT_EQ(ahead.Take("big.png", inMemory), nullptr);  // never fits: the caller decodes it
  EXPECT_LE(ahead.PeakBytes(), ahead.Budget());
}

TEST_F(DecodeAheadTest, ForgottenAndHeldPicturesAreNotServedStale) {
  WritePicture(folder, "a.png", 8, 1);
  WritePicture(folder, "held.png", 8, 3);
  CDecodeAhead ahead(std::make_shared<CFileFactory>(), kCharsetUtf8, 1 << 20);
  ahead.SetLoadedCheck([](const std::string& name) { return name == "held.png"; });
  ahead.Plan({"a.png", "held.png"});
  ahead.WaitForIdle();
  EXPECT_EQ(ahead.ReadyNames(), (std::vector<std::string>{"a.png"}));
  EXPECT_EQ(ahead.DecodeCount(), 1u);

  // The file is written again (a saved screenshot): the old pixels go.
  WritePicture(folder, "a.png", 8, 5);
  ahead.Forget("a.png");
  EXPECT_EQ(ahead.Take("a.png", inMemory), nullptr);
  ahead.Plan({"a.png"});
  ahead.WaitForIdle();
  std::shared_ptr<ISurface> fresh = ahead.Take("a.png", inMemory);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(Pixels(*fresh), Direct("a.png"));
}

TEST_F(DecodeAheadTest, BudgetAndOffSwitchFromTheConfiguration) {
  CDynamicVariables& config = CDynamicVariables::Instance();
  config.SetBool("ini.DecodeAhead", true);
  config.SetInt("ini.DecodeAheadSize", 1000);
  EXPECT_EQ(DecodeAheadSizeFromConfig(config), 1000u);
  config.SetInt("ini.DecodeAheadSize", -5);
  EXPECT_EQ(DecodeAheadSizeFromConfig(config), 0u);
  config.SetInt("ini.DecodeAheadSize", 1000);
  config.SetBool("ini.DecodeAhead", false);
  EXPECT_EQ(DecodeAheadSizeFromConfig(config), 0u);
  config.Clear();
}

}  // namespace
}  // namespace corvane::testing
