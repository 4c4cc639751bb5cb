// The sound managers and the game's music and effect ids, on a fixed clock:
// each frame the tweens advance, then the output mixes and the channels
// refill, as in the engine's frame.
#include "sound/game_sound.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "motion/tween_registry.h"
#include "sound/sound_fade.h"
#include "sound/sound_output.h"
#include "sound/sound_test_support.h"
#include "sound/virtual_audio_output.h"

namespace corvane {
namespace {

using testing::SoundFiles;

class GameSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (testing::SoundFixtureFolder().empty()) GTEST_SKIP() << "sox, ffmpeg or vorbis-tools is missing";
    CTweenRegistry::Instance().DeleteAllTweens();
    sound = std::make_unique<CGameSound>(
        MakeStandardSoundLoaders(SoundFiles({"stereo16.wav", "long12.wav", "loop2.wav", "short.ogg"})),
        audio.Mixer());
    auto virtualOutput = std::make_unique<CVirtualAudioOutput>(clock, true);
    std::string error;
    ASSERT_FALSE(virtualOutput->Open(audio.Mixer(), error)) << error;
    output = virtualOutput.get();
    audio.SetOutput(std::move(virtualOutput));
  }
  void TearDown() override {
    sound.reset();
    CTweenRegistry::Instance().DeleteAllTweens();
  }
  // One frame of the engine: tweens, then the sound.
  void Frame() {
    clock->NextFrame();
    CTweenRegistry::Instance().UpdateTweens(clock->Now());
    audio.Pump();
    sound->Update();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Tweens at an exact time after the start of the fade.
  void TweensAt(uint64_t ms) { CTweenRegistry::Instance().UpdateTweens(start + ms); }

  std::shared_ptr<CFixedStepClock> clock = std::make_shared<CFixedStepClock>();
  CSoundOutput audio;
  std::unique_ptr<CGameSound> sound;
  CVirtualAudioOutput* output = nullptr;
  uint64_t start = 100000;
};

// A fade of 2000 ms to 800 along the ease of each kind of fade, read at
// 0, 500, 1000 and 2000 ms: music and effect fades ease in along a sine
// (1, 61, 235, 800), cross-fades ease out along one.
TEST_F(GameSoundTest, FadeVolumesFollowTheirCurves) {
  auto musicVolume = [](CGameSound& s) { return s.Music().GetVolume(s.MusicChannel()); };
  auto effectVolume = [](CGameSound& s) { return s.Effects().GetVolume(s.EffectChannel("a")); };
  struct Row {
    const char* name;
    std::function<bool(CGameSound&)> begin;
    std::function<int32_t(CGameSound&)> volume;
    std::vector<int32_t> expected;
  } rows[] = {
      {"splay", [](CGameSound& s) { return s.PlayMusic("long12", true, 2000, 800); }, musicVolume,
       {1, 61, 235, 800}},
      {"sxfade", [](CGameSound& s) { return s.CrossFadeMusic("long12", true, 2000, 800); }, musicVolume,
       {1, 306, 565, 800}},
      {"seplay", [](CGameSound& s) { return s.PlayEffect("a", "long12", false, 2000, 800); }, effectVolume,
       {1, 61, 235, 800}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    sound->Reset();
    ASSERT_FALSE(row.begin(*sound));
    const uint64_t at[] = {0, 500, 1000, 2000};
    for (size_t i = 0; i < 4; ++i) {
      TweensAt(at[i]);
      EXPECT_EQ(row.volume(*sound), row.expected[i]) << at[i] << " ms";
    }
    start += 10000;
  }
}

// Cross-fading twice: the second cuts the older track of the first at once
// and fades out the track the first brought in, which is removed when its
// fade ends.
TEST_F(GameSoundTest, CrossFadeDuringACrossFadeCutsTheOlderTrack) {
  ASSERT_FALSE(sound->PlayMusic("long12", true, 0, 1000));
  const int32_t first = sound->MusicChannel();
  ASSERT_FALSE(sound->CrossFadeMusic("loop2", true, 1000, 1000));
  const int32_t second = sound->MusicChannel();
  EXPECT_EQ(sound->OldMusicChannel(), first);
  Frames(10);
  ASSERT_FALSE(sound->CrossFadeMusic("short", true, 1000, 1000));
  EXPECT_FALSE(sound->Music().Has(first));
  EXPECT_EQ(sound->OldMusicChannel(), second);
  EXPECT_TRUE(sound->Music().IsPlaying(second));
  Frames(70);
  EXPECT_FALSE(sound->Music().Has(second));
  EXPECT_EQ(sound->OldMusicChannel(), 0);
  EXPECT_EQ(sound->Music().GetVolume(sound->MusicChannel()), 1000);
}

// A reset while fades run: they are cancelled, so they never reach the new
// managers, whose channel numbers start again at 1.
TEST_F(GameSoundTest, ResetCancelsFadesBeforeTheManagersGo) {
  ASSERT_FALSE(sound->PlayEffect("a", "long12", true, 0, 1000));
  ASSERT_FALSE(sound->PlayMusic("long12", true, 0, 1000));
  Frame();
  sound->StopEffect("a", 300);
  sound->StopMusic(300);
  const TweenHandle fades[] = {sound->EffectFade("a"), sound->MusicFadeIn()};
  sound->Reset();
  for (TweenHandle fade : fades) EXPECT_FALSE(CTweenRegistry::Instance().IsTweenRunning(fade) &&
                                              !CTweenRegistry::Instance().FindTween(fade)->IsDone());
  ASSERT_FALSE(sound->PlayEffect("b", "long12", true, 0, 700));
  ASSERT_FALSE(sound->PlayMusic("long12", true, 0, 900));
  EXPECT_EQ(sound->EffectChannel("b"), 1);
  EXPECT_EQ(sound->MusicChannel(), 1);
  Frames(40);
  EXPECT_TRUE(sound->IsEffectPlaying("b"));
  EXPECT_EQ(sound->Effects().GetVolume(1), 700);
  EXPECT_EQ(sound->Music().GetVolume(1), 900);
}

// A new seplay on an id cancels the id's running fade-out: the fade would
// otherwise end on the removed channel and drop the id from under the new
// sound.
TEST_F(GameSoundTest, SeplayCancelsTheOldFadeOfItsId) {
  ASSERT_FALSE(sound->PlayEffect("a", "long12", true, 0, 1000));
  sound->StopEffect("a", 500);
  const TweenHandle fade = sound->EffectFade("a");
  ASSERT_NE(fade, 0u);
  Frame();
  ASSERT_FALSE(sound->PlayEffect("a", "loop2", true, 0, 1000));
  const ITween* old = CTweenRegistry::Instance().FindTween(fade);
  EXPECT_TRUE(old == nullptr || old->IsDone());
  EXPECT_EQ(sound->EffectFade("a"), 0u);
  const int32_t now = sound->EffectChannel("a");
  Frames(60);
  EXPECT_EQ(sound->EffectChannel("a"), now);
  EXPECT_TRUE(sound->Effects().IsPlaying(now));
  EXPECT_EQ(sound->Effects().GetVolume(now), 1000);
}

// A fade-out that ends removes its channel and drops its id; a sestop with
// time 0 does both at once.
TEST_F(GameSoundTest, StoppingAnEffectDropsItsId) {
  struct Case {
    int32_t time;
    int frames;
  } cases[] = {{0, 0}, {300, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    sound->Reset();
    ASSERT_FALSE(sound->PlayEffect("a", "long12", true, 0, 1000));
    const int32_t channel = sound->EffectChannel("a");
    sound->StopEffect("a", c.time);
    if (c.time > 0) {
      Frames(5);
      EXPECT_LT(sound->Effects().GetVolume(channel), 1000);
      EXPECT_EQ(sound->EffectChannel("a"), channel);
    }
    Frames(c.frames);
    EXPECT_EQ(sound->EffectChannel("a"), 0);
    EXPECT_FALSE(sound->Effects().Has(channel));
  }
}

// The per-frame volumes: master volumes, and an id's gain unless its fade
// runs; ids whose sound ended are forgotten.
TEST_F(GameSoundTest, ApplyVolumesSetsGainsButNotDuringAFade) {
  int32_t gainA = 500;
  auto gains = [&](const std::string& id, int32_t& gain) {
    if (id != "a") return false;
    gain = gainA;
    return true;
  };
  ASSERT_FALSE(sound->PlayEffect("a", "long12", true, 0, 500));
  ASSERT_FALSE(sound->PlayEffect("b", "stereo16", false, 400, 1000));
  sound->ApplyVolumes(600, 800, gains);
  EXPECT_EQ(sound->Music().GetMasterVolume(), 600);
  EXPECT_EQ(sound->Effects().GetMasterVolume(), 800);
  EXPECT_EQ(sound->Effects().Player(sound->EffectChannel("a"))->GetVolume(), 400);
  gainA = 250;
  sound->ApplyVolumes(600, 800, gains);
  EXPECT_EQ(sound->Effects().GetVolume(sound->EffectChannel("a")), 250);
  Frames(60);
  sound->ApplyVolumes(600, 800, gains);
  EXPECT_EQ(sound->EffectChannel("b"), 0) << "ended: forgotten";
  EXPECT_NE(sound->EffectChannel("a"), 0);
}

// Finish handlers run once, after every channel was updated: a handler that
// removes other channels and plays a new one does not upset the loop.
TEST_F(GameSoundTest, FinishHandlersRunOnceAfterTheChannelLoop) {
  ASSERT_FALSE(sound->PlayEffect("a", "stereo16", false, 0, 1000));
  ASSERT_FALSE(sound->PlayEffect("b", "stereo16", false, 0, 1000));
  ASSERT_FALSE(sound->PlayEffect("c", "long12", true, 0, 1000));
  int calls = 0;
  sound->SetEffectFinishHandler("a", [&] {
    ++calls;
    sound->DropEffect("b");
    sound->DropEffect("c");
    EXPECT_FALSE(sound->PlayEffect("d", "stereo16", false, 0, 1000));
  });
  Frames(60);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(sound->EffectChannel("c"), 0);
  EXPECT_NE(sound->EffectChannel("d"), 0);
  Frames(60);
  EXPECT_EQ(calls, 1);
}

// The manager on its own: channel numbers, volumes under the master, and
// the answers for numbers that name nothing.
TEST_F(GameSoundTest, ManagerVolumesAndUnknownChannels) {
  CSoundManager& m = sound->Effects();
  const int32_t a = m.Play("stereo16", true, false, 500);
  const int32_t b = m.Play("long12", false, true, 1000);
  EXPECT_EQ(m.Play("missing", true, false, 1000), 0);
  EXPECT_EQ(b, a + 1);
  m.SetMasterVolume(500);
  EXPECT_EQ(m.Player(a)->GetVolume(), 250);
  EXPECT_EQ(m.Player(b)->GetVolume(), 500);
  m.SetVolume(a, 800);
  EXPECT_EQ(m.Player(a)->GetVolume(), 400);
  EXPECT_EQ(m.GetVolume(a), 800);
  EXPECT_EQ(m.GetVolume(999), -1);
  EXPECT_FALSE(m.IsPlaying(999));
  m.Remove(999);
  m.SetVolume(999, 10);
  m.Remove(a);
  EXPECT_FALSE(m.Has(a));
  EXPECT_EQ(m.ChannelCount(), 1u);
}

}  // namespace
}  // namespace corvane
