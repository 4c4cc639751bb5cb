/*
 * Tests how the graphic loader registry chooses decoders and file names, over files kept in
 * memory. CTagLoader accepts only files that begin with its tag and appends each attempt (loader,
 * file name, position) to a log shared with the fixture, so tests can compare the exact order of
 * tries. The fixture registers an "AAA" loader before a "BBB" loader. The last two tests use the
 * standard loaders on a small PNG built in SetUp.
 */
#include <gtest/gtest.h>

#include <memory>

#include "graphics/graphic_loaders.h"
#include "graphics/image_tools.h"
#include "graphics/jpg.h"
#include "base/memory_file.h"
#include "graphics/png.h"
#include "graphics/psd_loader.h"
#include "render/software_surface.h"
#include "graphics/standard_loaders.h"
#include "support/temp_folder.h"

namespace corvane {
namespace {

struct CAttempt {
  std::string loader;
  std::string file;
  int64_t position;
  bool operator==(const CAttempt&) const = default;
};

// Accepts files that start with its tag; logs every attempt and moves the
// file position, so that a missing rewind shows in the next attempt.
class CTagLoader : public IGraphicLoader {
 public:
  CTagLoader(std::string tag, std::vector<std::string> extensions, std::vector<CAttempt>& log)
      : tag(std::move(tag)), extensions(std::move(extensions)), log(log) {}
  void GetExtensions(std::vector<std::string>& out) const override {
    out.insert(out.end(), extensions.begin(), extensions.end());
  }
  // Returns true on failure, as Register and LoadFile do; false means the surface was built.
  bool Load(ISurface& surface, CFile& file) override {
    // Records the position before reading, so a caller that skipped rewinding after an earlier
    // failed attempt would log a nonzero position.
    log.push_back({tag, file.Name(), file.Tell()});
    std::string head(tag.size(), '\0');
    // A short read or a wrong head is refused; either way the file position has already moved.
    if (file.Read(head.data(), head.size()) != head.size() || head != tag) return true;
    return surface.Init(1, 1, kPixelFormat8, 0);
  }

 private:
  std::string tag;
  std::vector<std::string> extensions;
  // The fixture's log, bound by reference, so it must outlive the loader.
  std::vector<CAttempt>& log;
};

class GraphicLoadersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(loaders.Register(first));
    ASSERT_FALSE(loaders.Register(second));
  }
  // Declared before first and second, so it is constructed before they bind to it.
  std::vector<CAttempt> log;
  std::shared_ptr<CMemoryFileFactory> files = std::make_shared<CMemoryFileFactory>();
  std::shared_ptr<CTagLoader> first = std::make_shared<CTagLoader>("AAA", std::vector<std::string>{"a", "A"}, log);
  std::shared_ptr<CTagLoader> second = std::make_shared<CTagLoader>("BBB", std::vector<std::string>{"b", "bb"}, log);
  CGraphicLoaders loaders{files};
  CSurface surface;
};

TEST_F(GraphicLoadersTest, RegisterRefusesNullAndIgnoresDuplicates) {
  EXPECT_TRUE(loaders.Register(nullptr));
  // A second registration of the same loader still reports success but adds nothing, so the count
  // stays 2.
  EXPECT_FALSE(loaders.Register(first));
  EXPECT_EQ(loaders.Loaders().size(), 2u);
}

TEST_F(GraphicLoadersTest, ExtensionLoaderFirstThenEveryLoaderFromTheStart) {
  files->Add("pic.b", "AAA content of the first kind");
  ASSERT_FALSE(loaders.LoadFile(surface, "pic.b"));
  // BBB owns extension b and is tried first, but the content starts with AAA; AAA, first in
  // registration order, then reads from position 0 and succeeds.
  std::vector<CAttempt> expected = {{"BBB", "pic.b", 0}, {"AAA", "pic.b", 0}};
  EXPECT_EQ(log, expected);
}

TEST_F(GraphicLoadersTest, ExtensionsAreCaseSensitive) {
  files->Add("pic.B", "BBB");
  ASSERT_FALSE(loaders.LoadFile(surface, "pic.B"));
  // AAA declares A but not B, so no loader owns B.
  std::vector<CAttempt> expected = {{"AAA", "pic.B", 0}, {"BBB", "pic.B", 0}};
  EXPECT_EQ(log, expected) << "no loader declares B, so all are tried in order";
}

TEST_F(GraphicLoadersTest, NameWithoutExtensionTriesEachDeclaredExtension) {
  files->Add("pic.bb", "BBB");
  files->Add("pic.A", "garbage");
  ASSERT_FALSE(loaders.LoadFile(surface, "pic"));
  // pic.A exists for AAA but holds garbage; pic.bb, declared by BBB, then loads.
  std::vector<CAttempt> expected = {{"AAA", "pic.A", 0}, {"BBB", "pic.bb", 0}};
  EXPECT_EQ(log, expected);
}

TEST_F(GraphicLoadersTest, UndecodableFileFallsBackToNamesWithExtensions) {
  files->Add("pic.a", "neither kind");
  files->Add("pic.a.b", "BBB");
  ASSERT_FALSE(loaders.LoadFile(surface, "pic.a"));
  std::vector<CAttempt> expected = {
      {"AAA", "pic.a", 0}, {"AAA", "pic.a", 0}, {"BBB", "pic.a", 0}, {"BBB", "pic.a.b", 0}};
  EXPECT_EQ(log, expected);
}

TEST_F(GraphicLoadersTest, FailsWhenNothingDecodes) {
  files->Add("pic.a", "neither kind");
  EXPECT_TRUE(loaders.LoadFile(surface, "pic.a"));
  EXPECT_TRUE(loaders.LoadFile(surface, "missing"));
  CGraphicLoaders empty(files);
  EXPECT_TRUE(empty.LoadFile(surface, "pic.a"));
}

// A dot in a folder name is no extension.
TEST_F(GraphicLoadersTest, ExtensionComesFromTheLastComponent) {
  files->Add("dir.b\\pic", "AAA");
  // The b belongs to the folder, so no loader is tried first; AAA, tried first by order, accepts
  // the file, leaving one attempt.
  ASSERT_FALSE(loaders.LoadFile(surface, "dir.b\\pic"));
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].loader, "AAA");
}

class RealLoadersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterStandardLoaders(loaders);
    CSurface small;
    ASSERT_FALSE(small.Init(3, 2, kPixelFormatRgb, 0));
    ASSERT_FALSE(CPng().Save(small, png, 6));
  }
  std::shared_ptr<CMemoryFileFactory> files = std::make_shared<CMemoryFileFactory>();
  CGraphicLoaders loaders{files};
  std::string png;
};

TEST_F(RealLoadersTest, PngNamedJpgStillLoads) {
  files->Add("photo.jpg", png);
  CSurface surface;
  ASSERT_FALSE(loaders.LoadFile(surface, "photo.jpg"));
  // The width of 3 shows that the PNG made in SetUp was decoded despite the .jpg name.
  EXPECT_EQ(surface.GetWidth(), 3);
}

TEST_F(RealLoadersTest, NameWithoutExtensionFindsPngBeforeJpeg) {
  CORVANE_REQUIRE_TOOL("convert");
  testing::CTempFolder folder;
  ASSERT_TRUE(testing::RunTool(testing::ToolPath("convert") + " rose: " + testing::Quote(folder / "rose.jpg")));
  files->Add("bg.jpg", testing::Slurp(folder / "rose.jpg"));
  files->Add("bg.png", png);
  CSurface surface;
  ASSERT_FALSE(loaders.LoadFile(surface, "bg"));
  EXPECT_EQ(surface.GetWidth(), 3);
  files->Remove("bg.png");
  ASSERT_FALSE(loaders.LoadFile(surface, "bg"));
  // Once bg.png is removed, the JPEG, 70 pixels wide, is the one found.
  EXPECT_EQ(surface.GetWidth(), 70);
}

}  // namespace
}  // namespace corvane
