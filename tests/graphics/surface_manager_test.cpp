/*
 * Tests CSurfaceManager's sharing, caching and eviction with CCountingLoader, which decodes tiny
 * text files into 10 by 10 ARGB surfaces of 400 bytes and counts decodes per name. Load returns
 * the shared surface for a name and adds a holder. Release drops a holder; the last Release either
 * caches the surface or, when the total held exceeds the budget, drops it. GetTotal counts
 * surfaces both in use and cached, and loading a new image first evicts cached ones, oldest
 * release first, until the total is within budget.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "base/parse_int.h"
#include "base/memory_file.h"
#include "render/software_surface.h"
#include "graphics/surface_manager.h"

namespace corvane {
namespace {

// Files hold "width height"; each decode is counted by file name.
class CCountingLoader : public IGraphicLoader {
 public:
  void GetExtensions(std::vector<std::string>& out) const override { out.push_back("img"); }
  bool Load(ISurface& surface, CFile& file) override {
    std::string text;
    // ReadAll returns true on failure, and so does Load, so a missing file or text without a space
    // is refused before any decode is counted.
    if (file.ReadAll(text)) return true;
    size_t space = text.find(' ');
    if (space == std::string::npos) return true;
    // The decode is counted before Init, so it counts even if Init rejects the size.
    ++decodes[file.Name()];
    // "10 10" at four bytes per pixel gives 400 bytes.
    return surface.Init(Atoi32(text.substr(0, space)), Atoi32(text.substr(space + 1)), kPixelFormatArgb, 0);
  }
  std::map<std::string, int> decodes;
};

class SurfaceManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The loader is registered for the "img" extension.
    loaders->Register(counter);
    for (const char* name : {"a", "b", "c", "d", "e"}) files->Add(name, "10 10");  // 400 bytes each
  }
  // Each test picks its own budget in bytes, and each manager gets a fresh surface factory.
  std::unique_ptr<CSurfaceManager> Manager(int64_t budget) {
    return std::make_unique<CSurfaceManager>(std::make_shared<CSurfaceFactory>(), loaders, budget);
  }
  std::vector<std::string> CachedNames(const CSurfaceManager& manager) {
    std::vector<std::string> names;
    for (const auto& [name, surface] : manager.GetCached()) names.push_back(name);
    return names;
  }

  std::shared_ptr<CMemoryFileFactory> files = std::make_shared<CMemoryFileFactory>();
  std::shared_ptr<CGraphicLoaders> loaders = std::make_shared<CGraphicLoaders>(files);
  std::shared_ptr<CCountingLoader> counter = std::make_shared<CCountingLoader>();
};

TEST_F(SurfaceManagerTest, HoldersShareOneDecodedSurface) {
  auto manager = Manager(10000);
  auto first = manager->Load("a");
  auto second = manager->Load("a");
  ASSERT_TRUE(first);
  EXPECT_EQ(first, second);
  EXPECT_EQ(counter->decodes["a"], 1);
  EXPECT_EQ(manager->GetTotal(), 400u);

  // The first Release leaves one holder, so the surface stays in use and out of the cache.
  manager->Release(first);
  EXPECT_EQ(manager->GetInUse().count("a"), 1u) << "one holder is left";
  EXPECT_TRUE(manager->GetCached().empty());
  manager->Release(second);
  EXPECT_EQ(manager->GetInUse().count("a"), 0u);
  EXPECT_EQ(manager->GetCached().count("a"), 1u);
  EXPECT_EQ(manager->GetTotal(), 400u);

  // Loading a cached name moves it back into use without a second decode.
  auto again = manager->Load("a");
  EXPECT_EQ(again, first) << "the cached surface comes back";
  EXPECT_EQ(counter->decodes["a"], 1);
  EXPECT_TRUE(manager->GetCached().empty());
}

TEST_F(SurfaceManagerTest, BudgetZeroKeepsNothing) {
  auto manager = Manager(0);
  auto surface = manager->Load("a");
  // With budget 0, any last release drops the surface at once.
  manager->Release(surface);
  EXPECT_TRUE(manager->GetCached().empty());
  EXPECT_EQ(manager->GetTotal(), 0u);
  manager->Load("a");
  EXPECT_EQ(counter->decodes["a"], 2);
}

TEST_F(SurfaceManagerTest, ReleaseOverBudgetDropsAtOnce) {
  auto manager = Manager(500);
  auto a = manager->Load("a");
  auto b = manager->Load("b");
  manager->Release(a);  // 800 held > 500
  EXPECT_TRUE(manager->GetCached().empty());
  EXPECT_EQ(manager->GetTotal(), 400u);
  manager->Release(b);  // 400 held <= 500
  EXPECT_EQ(CachedNames(*manager), std::vector<std::string>{"b"});
}

// Loading a new image first evicts the oldest releases until the total is
// within the budget again; the image itself may push it over until the next
// load.
TEST_F(SurfaceManagerTest, EvictsOldestReleasesFirst) {
  auto manager = Manager(1200);
  auto a = manager->Load("a");
  auto b = manager->Load("b");
  auto c = manager->Load("c");
  manager->Release(b);
  manager->Release(a);
  manager->Release(c);
  EXPECT_EQ(manager->GetCached().size(), 3u);

  auto d = manager->Load("d");  // 1200 held before: nothing evicted, 1600 after
  EXPECT_EQ(manager->GetCached().size(), 3u);
  EXPECT_EQ(manager->GetTotal(), 1600u);
  auto e = manager->Load("e");  // evicts b, the oldest release: 1200 held, then 1600
  EXPECT_EQ(CachedNames(*manager), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(manager->GetTotal(), 1600u);

  // The total is 1600, above 1200, so a, now the oldest release, is evicted to reach 1200, and b's
  // reload brings the total back to 1600.
  manager->Load("b");
  EXPECT_EQ(counter->decodes["b"], 2);
  EXPECT_EQ(counter->decodes["a"], 1);
  // b's reload trimmed a (the next oldest) but not c.
  EXPECT_EQ(CachedNames(*manager), std::vector<std::string>{"c"});
}

TEST_F(SurfaceManagerTest, ReloadedImageLeavesTheEvictionQueue) {
  auto manager = Manager(800);
  auto a = manager->Load("a");
  auto b = manager->Load("b");
  manager->Release(a);
  manager->Release(b);
  a = manager->Load("a");  // back in use: no longer a candidate for eviction
  manager->Release(a);     // now the newest release
  // The pointers returned for c and d are discarded without Release, so both stay in use.
  manager->Load("c");      // 800 held: nothing evicted
  manager->Load("d");      // 1200 held: b goes first, then 800
  EXPECT_EQ(CachedNames(*manager), std::vector<std::string>{"a"});
}

TEST_F(SurfaceManagerTest, ForgetMakesTheNextLoadReadTheNewFile) {
  auto manager = Manager(10000);
  auto held = manager->Load("a");
  auto other = manager->Load("b");
  manager->Release(held);
  // Replacing the file's text alone changes nothing while a decoded copy is cached.
  files->Add("a", "20 5");
  // Forget drops the cached copy of a, so the total falls to b's 400.
  manager->Forget("a");
  manager->Forget("b");  // in use: unaffected
  EXPECT_EQ(manager->GetTotal(), 400u);
  auto fresh = manager->Load("a");
  EXPECT_EQ(fresh->GetWidth(), 20);
  EXPECT_EQ(counter->decodes["a"], 2);
  // The in-use surface for b is still the one handed out earlier.
  EXPECT_EQ(manager->Load("b"), other);
}

TEST_F(SurfaceManagerTest, ClearCacheDropsOnlyReleasedImages) {
  auto manager = Manager(10000);
  auto a = manager->Load("a");
  auto b = manager->Load("b");
  manager->Release(a);
  manager->ClearCache();
  EXPECT_TRUE(manager->GetCached().empty());
  EXPECT_EQ(manager->GetTotal(), 400u);
  EXPECT_EQ(manager->GetInUse().count("b"), 1u);
}

TEST_F(SurfaceManagerTest, FailuresAndStrangersChangeNothing) {
  auto manager = Manager(10000);
  // Both failures return nullptr and leave no entry and no bytes behind.
  EXPECT_EQ(manager->Load("missing"), nullptr);
  files->Add("broken", "no size");
  EXPECT_EQ(manager->Load("broken"), nullptr);
  EXPECT_TRUE(manager->GetInUse().empty());
  EXPECT_EQ(manager->GetTotal(), 0u);

  auto a = manager->Load("a");
  // Releasing a surface the manager never handed out, or nullptr, is ignored.
  manager->Release(std::make_shared<CSurface>());
  manager->Release(nullptr);
  EXPECT_EQ(manager->GetInUse().count("a"), 1u);
  manager->Release(a);
  manager->Release(a);  // no holder left: ignored
  EXPECT_EQ(manager->GetCached().size(), 1u);
  EXPECT_EQ(manager->GetTotal(), 400u);
}

// Names are exact strings: with and without extension are two images.
TEST_F(SurfaceManagerTest, NamesAreExactStrings) {
  files->Add("pic.img", "10 10");
  auto manager = Manager(10000);
  // Only "pic.img" was added, yet both names decode. The manager keys by the exact string, so the
  // same file is held twice.
  auto plain = manager->Load("pic");
  auto dotted = manager->Load("pic.img");
  ASSERT_TRUE(plain && dotted);
  EXPECT_NE(plain, dotted);
  EXPECT_EQ(manager->GetTotal(), 800u);
}

// A holder that re-initialises its surface cannot unbalance the total.
TEST_F(SurfaceManagerTest, TotalCountsTheSizeAtDecode) {
  auto manager = Manager(0);
  auto a = manager->Load("a");
  // Shrinks the surface to one byte while it is held.
  ASSERT_FALSE(a->Init(1, 1, kPixelFormat8, 0));
  manager->Release(a);
  // Release subtracts the 400 bytes recorded at decode, not the current size, so the total returns
  // to 0.
  EXPECT_EQ(manager->GetTotal(), 0u);
}

}  // namespace
}  // namespace corvane
