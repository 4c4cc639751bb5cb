#include "sound/sound_loaders.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/memory_file.h"
#include "sound/sound_test_support.h"

namespace corvane {
namespace {

// Records each attempt as "<tag>:<file name>" and checks how it got the
// file: open, and at its start. Reads a little before failing, as a real
// loader looking at a header does.
class CRecordingLoader : public ISoundLoader {
 public:
  CRecordingLoader(std::string tag, std::vector<std::string> extensions, std::vector<std::string>& log,
                   bool succeed = false)
      : tag(std::move(tag)), extensions(std::move(extensions)), log(log), succeed(succeed) {}
  void GetExtensions(std::vector<std::string>& out) const override {
    out.insert(out.end(), extensions.begin(), extensions.end());
  }
  bool Load(std::shared_ptr<ISound>& out, CFile& file) override {
    log.push_back(tag + ":" + file.Name());
    // Open (a closed file tells -1) and at its start.
    EXPECT_EQ(file.Tell(), 0) << tag;
    char header[8];
    file.Read(header, sizeof header);
    if (!succeed) return true;
    out = std::make_shared<CWaveStub>();
    return false;
  }

 private:
  struct CWaveStub : ISound {
    bool Open(CFile&) override { return false; }
    int64_t Read(void*, size_t) override { return 0; }
    void Rewind() override {}
    uint32_t GetSampleRate() const override { return 8000; }
    uint16_t GetBitsPerSample() const override { return 8; }
    uint16_t GetChannels() const override { return 1; }
    uint64_t GetDataSize() const override { return 0; }
  };
  std::string tag;
  std::vector<std::string> extensions;
  std::vector<std::string>& log;
  bool succeed;
};

struct CLoaderSetup {
  std::shared_ptr<CMemoryFileFactory> files = std::make_shared<CMemoryFileFactory>();
  std::vector<std::string> log;
  CSoundLoaders loaders{files};
  CLoaderSetup() {
    loaders.AddLoader(std::make_shared<CRecordingLoader>("vorbis", std::vector<std::string>{"ogg", "OGG"}, log));
    loaders.AddLoader(std::make_shared<CRecordingLoader>("wave", std::vector<std::string>{"wav", "WAV"}, log));
  }
};

TEST(SoundLoaders, ABareNameTriesEachLoaderWithEachOfItsExtensions) {
  CLoaderSetup setup;
  for (const char* name : {"bgm.ogg", "bgm.OGG", "bgm.wav", "bgm.WAV"}) setup.files->Add(name, "12345678");
  std::shared_ptr<ISound> sound;
  EXPECT_TRUE(setup.loaders.LoadByName(sound, "bgm"));
  EXPECT_EQ(setup.log, (std::vector<std::string>{"vorbis:bgm.ogg", "vorbis:bgm.OGG", "wave:bgm.wav", "wave:bgm.WAV"}));
  EXPECT_EQ(sound, nullptr);
}

TEST(SoundLoaders, AnExtensionPicksItsLoaderFirstCaseSensitively) {
  CLoaderSetup setup;
  setup.files->Add("se.OGG", "12345678");
  std::shared_ptr<ISound> sound;
  EXPECT_TRUE(setup.loaders.LoadByName(sound, "se.OGG"));
  // The named file: the loader listing "OGG", then every loader in order;
  // then nothing with an extension added opens.
  EXPECT_EQ(setup.log, (std::vector<std::string>{"vorbis:se.OGG", "vorbis:se.OGG", "wave:se.OGG"}));

  setup.log.clear();
  setup.files->Add("se.Ogg", "12345678");
  EXPECT_TRUE(setup.loaders.LoadByName(sound, "se.Ogg"));
  EXPECT_EQ(setup.log, (std::vector<std::string>{"vorbis:se.Ogg", "wave:se.Ogg"}));
}

TEST(SoundLoaders, TheFirstSuccessEndsTheSearch) {
  CLoaderSetup setup;
  setup.loaders.AddLoader(std::make_shared<CRecordingLoader>("any", std::vector<std::string>{"snd"}, setup.log, true));
  setup.files->Add("voice.wav", "12345678");
  std::shared_ptr<ISound> sound;
  EXPECT_FALSE(setup.loaders.LoadByName(sound, "voice.wav"));
  EXPECT_NE(sound, nullptr);
  EXPECT_EQ(setup.log, (std::vector<std::string>{"wave:voice.wav", "vorbis:voice.wav", "wave:voice.wav", "any:voice.wav"}));
}

TEST(SoundLoaders, NullAndRepeatedLoadersAreIgnored) {
  CLoaderSetup setup;
  setup.loaders.AddLoader(nullptr);
  setup.loaders.AddLoader(setup.loaders.Loaders().front());
  EXPECT_EQ(setup.loaders.Loaders().size(), 2u);
}

TEST(SoundLoaders, TheStandardListFindsRealFilesByBareName) {
  CORVANE_REQUIRE_SOUND_FIXTURES();
  auto files = testing::SoundFiles({"stereo16.wav", "short.ogg"});
  // A WAVE file behind an .ogg name: the Vorbis loader fails on it and the
  // WAVE loader, trying next, still finds it at its start.
  files->Add("liar.ogg", testing::SoundFixture("stereo16.wav"));
  auto loaders = MakeStandardSoundLoaders(files);
  struct {
    const char* name;
    uint32_t rate;
  } cases[] = {{"stereo16", 44100}, {"short", 44100}, {"liar.ogg", 44100}};
  for (const auto& c : cases) {
    std::shared_ptr<ISound> sound;
    ASSERT_FALSE(loaders->LoadByName(sound, c.name)) << c.name;
    EXPECT_EQ(sound->GetSampleRate(), c.rate) << c.name;
    EXPECT_GT(testing::ReadAllOf(*sound).size(), 40000u) << c.name;
  }
  std::shared_ptr<ISound> missing;
  EXPECT_TRUE(loaders->LoadByName(missing, "nothing"));
  // A bare name pairs each loader with its own extensions only: liar.ogg is
  // never given to the WAVE loader.
  EXPECT_TRUE(loaders->LoadByName(missing, "liar"));
}

}  // namespace
}  // namespace corvane
