// The sound tags through the interpreter, on the engine's own clock (sound
// plays silently there, so sounds last as long as they are).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine_fixture.h"
#include "motion/tween_registry.h"
#include "sound/sound_test_support.h"

namespace corvane {
namespace {

class SoundTagsTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (testing::SoundFixtureFolder().empty()) GTEST_SKIP() << "sox, ffmpeg or vorbis-tools is missing";
    CTweenRegistry::Instance().DeleteAllTweens();
    // stereo16 lasts 0.5 s (30 frames); long12 12 s.
    for (const char* name : {"stereo16.wav", "long12.wav"}) game.Write(name, testing::SoundFixture(name));
  }
  void TearDown() override {
    engine.reset();
    CTweenRegistry::Instance().DeleteAllTweens();
    EngineTest::TearDown();
  }
  // A frame as the program runs it: tweens first.
  void TweenFrame() {
    clock->NextFrame();
    CTweenRegistry::Instance().UpdateTweens(clock->Now());
    engine->Update(clock->Now());
  }
  void TweenFrames(int n) {
    for (int i = 0; i < n; ++i) TweenFrame();
  }
  void Boot(const std::string& script) {
    game.Write("main.iet", script);
    ASSERT_TRUE(Start());
  }
};

// wait se= holds the script while the effect plays: 30 frames of sound.
TEST_F(SoundTagsTest, WaitSeEndsWhenTheEffectEnds) {
  Boot("[seplay id=a file=stereo16]\n[wait se=a]\n[var name=t.done data=1]\n[stop]\n");
  TweenFrames(25);
  EXPECT_EQ(Var("t.done"), "");
  EXPECT_TRUE(engine->WaitSources().sound->IsChannelPlaying("a"));
  TweenFrames(15);
  EXPECT_EQ(Var("t.done"), "1");
  EXPECT_FALSE(engine->WaitSources().sound->IsChannelPlaying("a"));
}

// A sound-finish handler fires once when its sound ends: on an effect id,
// and on the music manager when no id is given. A looping sound never ends.
TEST_F(SoundTagsTest, FinishHandlersFireOnce) {
  struct Case {
    const char* start;
    const char* handler;
    const char* count;
  } cases[] = {
      {"[seplay id=a file=stereo16]", "[setonsoundfinish id=a label=fin call=1]", "1"},
      {"[splay file=stereo16 loop=0]", "[setonsoundfinish label=fin call=1]", "1"},
      {"[seplay id=a file=stereo16 loop=1]", "[setonsoundfinish id=a label=fin call=1]", ""},
      {"[seplay id=a file=stereo16]", "[setonsoundfinish id=b label=fin call=1]", ""},
      {"[seplay id=a file=stereo16]", "[setonsoundfinish id=a label=fin call=1][delonsoundfinish id=a]", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + c.handler);
    Boot(std::string(c.start) + c.handler + "\n[wait time=3000]\n[stop]\n*fin\n"
         "[var name=t.count data=\"$t.count+1\"]\n[return]\n");
    TweenFrames(150);
    EXPECT_EQ(Var("t.count"), c.count);
  }
}

// The file message of the music tags and seplay.
TEST_F(SoundTagsTest, AMissingFileIsLogged) {
  Boot("[splay file=nosuch]\n[sxfade file=gone.ogg time=100]\n[seplay id=x file=nothing]\n"
       "[voice id=v file=silent]\n[stop]\n");
  TweenFrames(2);
  const char* tail = "] 指定されたファイルは見つからないか、非対応形式です。";
  const std::vector<std::string> expected = {
      std::string("main.iet(1): [splay file=\"nosuch\"") + tail,
      std::string("main.iet(2): [sxfade file=\"gone.ogg\"") + tail,
      std::string("main.iet(3): [seplay file=\"nothing\"") + tail,
      std::string("main.iet(4): [voice file=\"silent\"") + tail,
  };
  EXPECT_EQ(log, expected);
}

// A file that is there but does not decode is found out off the frame: the
// same message comes once the sound has tried, with the tag's own place.
TEST_F(SoundTagsTest, AFileThatDoesNotDecodeIsLoggedOnceKnown) {
  game.Write("bad.ogg", "OggS but nothing after it");
  game.Write("bad.wav", std::string("RIFF\x04\0\0\0WAVE", 12));
  Boot("[splay file=bad.ogg]\n[wait time=10]\n[seplay id=x file=bad.wav]\n[seplay id=y file=stereo16]\n[stop]\n");
  TweenFrames(10);
  const char* tail = "] 指定されたファイルは見つからないか、非対応形式です。";
  const std::vector<std::string> expected = {
      std::string("main.iet(1): [splay file=\"bad.ogg\"") + tail,
      std::string("main.iet(3): [seplay file=\"bad.wav\"") + tail,
  };
  EXPECT_EQ(log, expected);
}

// The records a save keeps follow the tags, stale ones cleared.
TEST_F(SoundTagsTest, RecordsFollowTheTags) {
  struct Case {
    const char* script;
    bool hasMusic;
    std::vector<std::string> effects;
  } cases[] = {
      {"[splay file=long12]", true, {}},
      {"[splay file=long12][splay file=stereo16 loop=0]", false, {}},
      {"[splay file=long12][sfadeout time=100]", false, {}},
      {"[splay file=long12][sstop]", false, {}},
      {"[splay file=long12][splay file=nosuch]", false, {}},
      {"[splay file=long12][sxfade file=stereo16 loop=0 time=100]", false, {}},
      {"[sxfade file=long12 time=100]", true, {}},
      {"[seplay id=a file=long12 loop=1][seplay id=b file=stereo16]", false, {"a"}},
      {"[seplay id=a file=long12 loop=1][seplay id=a file=stereo16]", false, {}},
      {"[seplay id=a file=long12 loop=1][sestop id=a]", false, {}},
      {"[seplay id=a file=long12 loop=1][sefadeout id=a time=200]", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Boot(std::string(c.script) + "\n[stop]\n");
    TweenFrames(2);
    const CSoundRecords& records = engine->Sound().Records();
    EXPECT_EQ(records.hasMusic, c.hasMusic);
    std::vector<std::string> ids;
    for (const auto& [id, block] : records.otherTags) ids.push_back(id);
    EXPECT_EQ(ids, c.effects);
  }
}

// sfade writes its gain into the music record, so a restored track plays
// at the new gain.
TEST_F(SoundTagsTest, SfadeKeepsTheGainInTheRecord) {
  Boot("[splay file=long12 gain=900]\n[sfade gain=300 time=100]\n[stop]\n");
  TweenFrames(20);
  EXPECT_EQ(engine->Sound().Records().musicTag.Get("gain"), "300");
  EXPECT_EQ(engine->Sound().Music().GetVolume(engine->Sound().MusicChannel()), 300);
}

// s.segain.<id> sets an effect's gain as it starts and, changed while it
// plays, in the next frame; s.sevol is the effects' master volume.
TEST_F(SoundTagsTest, GainVariablesReachTheChannels) {
  Boot("[var name=s.segain.a data=500]\n[seplay id=a file=long12]\n[wait time=100]\n"
       "[var name=s.segain.a data=250]\n[var name=s.sevol data=400]\n[stop]\n");
  TweenFrame();
  CGameSound& sound = engine->Sound();
  EXPECT_EQ(sound.Effects().GetVolume(sound.EffectChannel("a")), 500);
  TweenFrames(12);
  EXPECT_EQ(sound.Effects().GetVolume(sound.EffectChannel("a")), 250);
  EXPECT_EQ(sound.Effects().GetMasterVolume(), 400);
  EXPECT_EQ(sound.Effects().Player(sound.EffectChannel("a"))->GetVolume(), 100);
}

// skippable: while skipping, the id's old sound stops and nothing plays.
TEST_F(SoundTagsTest, SkippableEffectsAreNotPlayedWhileSkipping) {
  Boot("[skip unread=1]\n[seplay id=a file=long12]\n[wait time=100]\n[seplay id=a file=long12 skippable=1]\n[stop]\n");
  TweenFrame();
  ASSERT_TRUE(engine->Sound().IsEffectPlaying("a"));
  engine->SetCommandSkip(true, true);
  TweenFrames(10);
  EXPECT_FALSE(engine->Sound().IsEffectPlaying("a"));
  EXPECT_EQ(engine->Sound().EffectChannel("a"), 0);
}

// A reset stops the sound and forgets ids and records.
TEST_F(SoundTagsTest, ResetStopsEverything) {
  Boot("[splay file=long12 time=500]\n[seplay id=a file=long12 loop=1 time=500]\n[stop]\n");
  TweenFrames(3);
  ASSERT_TRUE(engine->Sound().IsEffectPlaying("a"));
  ASSERT_FALSE(engine->Reset());
  EXPECT_FALSE(engine->Sound().IsEffectPlaying("a"));
  EXPECT_EQ(engine->Sound().Music().ChannelCount(), 0u);
  EXPECT_FALSE(engine->Sound().Records().hasMusic);
  EXPECT_TRUE(engine->Sound().Records().otherTags.empty());
  TweenFrames(60);
}

// var system=get_sound_info reads the channels the tags made: the music,
// each effect id with its own gain, and an id whose effect ended or never was.
TEST_F(SoundTagsTest, SoundInfoReadsTheChannels) {
  Boot("[splay file=long12][seplay id=a file=stereo16][var name=s.segain.b data=500]"
       "[seplay id=b file=long12 loop=1]\n[wait time=100]\n"
       "[var name=i system=get_sound_info][var name=ia system=get_sound_info id=a]"
       "[var name=ib system=get_sound_info id=b][var name=in system=get_sound_info id=none]\n"
       "[sstop][wait time=1000]\n"
       "[var name=j system=get_sound_info][var name=ja system=get_sound_info id=a]\n[stop]\n");
  TweenFrames(90);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"i.playing", "1"}, {"i.size", "2"},      {"i.0.id", "a"},    {"i.0.playing", "1"}, {"i.0.gain", "1000"},
      {"i.1.id", "b"},    {"i.1.playing", "1"}, {"i.1.gain", "500"}, {"ia.playing", "1"}, {"ia.gain", "1000"},
      {"ib.playing", "1"}, {"ib.gain", "500"},  {"in.playing", "0"}, {"in.gain", ""},     {"j.playing", "0"},
      {"j.size", "1"},    {"j.0.id", "b"},      {"ja.playing", "0"}, {"ja.gain", ""}};
  for (const auto& [name, value] : expected) EXPECT_EQ(Var(name), value) << name;
}

}  // namespace
}  // namespace corvane
