/*
 * Tests CMixerSoundPlayer, which plays an ISound through a voice of a CSoundMixer. Open attaches
 * the voice and chooses between a whole buffer and a streaming ring, and Play starts playback.
 * Each frame's Update refills the ring in slices and runs the finish handler, and Close removes
 * the voice. Most tests drive a CSoundFrameLoop and compare the recorded output byte for byte with
 * SoxRaw of the same file. The later tests enable the mixer's worker. Wrapper sources and loaders
 * record the thread of each source call and can hold those calls until released.
 */
#include "sound/mixer_sound_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sound/sound_loaders.h"
#include "sound/sound_test_support.h"

namespace corvane {
namespace {

using testing::CSoundFrameLoop;
using testing::SamplesAsBytes;
using testing::SoundFiles;
using testing::SoxRaw;

// Loads through the standard loaders, where LoadByName returns false on success. A failed load
// marks the test and returns an empty pointer, which Open refuses.
std::shared_ptr<ISound> Load(const std::shared_ptr<CMemoryFileFactory>& files, const std::string& name) {
  std::shared_ptr<ISound> sound;
  EXPECT_FALSE(MakeStandardSoundLoaders(files)->LoadByName(sound, name)) << name;
  return sound;
}

// Repeats body up to size and cuts the last copy: "abc" repeated to 7 gives "abcabca". Builds the
// expected bytes of looped sounds.
std::string Repeat(const std::string& body, size_t size) {
  std::string out;
  while (out.size() < size) out += body;
  out.resize(size);
  return out;
}

// The silence check; an empty string also counts as silent.
bool AllZero(const std::string& bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == 0; });
}

TEST(MixerSoundPlayer, ATwelveSecondStreamComesOutExactlyAndFinishesOnce) {
  CORVANE_REQUIRE_SOUND_FIXTURES();
  CSoundFrameLoop loop;
  CMixerSoundPlayer player(loop.mixer);
  // Opened as something other than an effect, the source is streamed and not held whole.
  ASSERT_FALSE(player.Open(Load(SoundFiles({"long12.wav"}), "long12"), false));
  EXPECT_FALSE(player.HoldsWholeSound());
  int finished = 0;
  uint64_t finishedAt = 0;
  player.SetFinishHandler([&] {
    ++finished;
    finishedAt = loop.output.MixedFrames();
  });
  ASSERT_FALSE(player.Play(false));
  EXPECT_EQ(player.GetState(), kSoundPlayingOnce);
  // The 16 s run goes 4 s past the end, to show that silence follows and that the handler does not
  // run again.
  loop.RunFor(16.0, {&player});

  std::string expected = SoxRaw("long12.wav");
  // 16-bit stereo at 44100 Hz is 4 bytes per sample frame, so 12 s is 2,116,800 bytes.
  ASSERT_EQ(expected.size(), 12u * 44100 * 4);
  std::string heard = SamplesAsBytes(loop.output.Recorded());
  // The tail must exist, or the silence check below would pass on nothing.
  ASSERT_GT(heard.size(), expected.size());
  // Through the ring and two refills of each half, not a sample moved.
  EXPECT_EQ(testing::FirstDifference(heard.substr(0, expected.size()), expected), -1);
  EXPECT_TRUE(AllZero(heard.substr(expected.size())));
  EXPECT_EQ(finished, 1);
  // Within the frame after the last sample was taken.
  EXPECT_GE(finishedAt, 12u * 44100);
  // At 60 frames a second, which the +30 steps in the slow-frame test imply, one engine frame is
  // 735 sample frames. That fits under the 800 allowed.
  EXPECT_LT(finishedAt, 12u * 44100 + 800);
  EXPECT_EQ(player.GetState(), kSoundStopped);
}

TEST(MixerSoundPlayer, AnIntroPlaysOnceAndItsLoopRepeatsWithoutAGap) {
  CORVANE_REQUIRE_SOUND_FIXTURES();
  // By its full name and by its bare name.
  for (const char* name : {"music_a.wav", "music_a"}) {
    CSoundFrameLoop loop;
    CMixerSoundPlayer player(loop.mixer);
    // Both names must find music_a as the intro, with music_b looped after it, as the expected
    // bytes below show.
    ASSERT_FALSE(player.Open(Load(SoundFiles({"music_a.wav", "music_b.wav"}), name), false));
    ASSERT_FALSE(player.Play(true));
    loop.RunFor(12.5, {&player});
    std::string a = SoxRaw("music_a.wav");
    std::string b = SoxRaw("music_b.wav");
    std::string heard = SamplesAsBytes(loop.output.Recorded());
    // Expected output: a once, then b repeated to fill the rest of what was heard.
    std::string expected = a + Repeat(b, heard.size() - a.size());
    EXPECT_EQ(testing::FirstDifference(heard, expected), -1) << name;
    EXPECT_EQ(player.GetState(), kSoundLooping);
  }
}

TEST(MixerSoundPlayer, ALoopingStreamShorterThanTheRingRepeats) {
  CORVANE_REQUIRE_SOUND_FIXTURES();
  CSoundFrameLoop loop;
  CMixerSoundPlayer player(loop.mixer);
  ASSERT_FALSE(player.Open(Load(SoundFiles({"loop2.wav"}), "loop2.wav"), false));
  int finished = 0;
  player.SetFinishHandler([&] { ++finished; });
  ASSERT_FALSE(player.Play(true));
  loop.RunFor(23.0, {&player});
  std::string heard = SamplesAsBytes(loop.output.Recorded());
  EXPECT_EQ(testing::FirstDifference(heard, Repeat(SoxRaw("loop2.wav"), heard.size())), -1);
  // A looping stream never ends, so the finish handler must not run.
  EXPECT_EQ(finished, 0);
}

TEST(MixerSoundPlayer, EffectsPlayFromOneWholeBuffer) {
  CORVANE_REQUIRE_SOUND_FIXTURES();
  std::string data = SoxRaw("stereo16.wav");
  for (bool looping : {false, true}) {
    CSoundFrameLoop loop;
    CMixerSoundPlayer player(loop.mixer);
    // Opened as an effect, stereo16 is held in one buffer. Both a single play and a loop are
    // checked from that buffer.
    ASSERT_FALSE(player.Open(Load(SoundFiles({"stereo16.wav"}), "stereo16"), true));
    EXPECT_TRUE(player.HoldsWholeSound());
    int finished = 0;
    player.SetFinishHandler([&] { ++finished; });
    ASSERT_FALSE(player.Play(looping));
    loop.RunFor(1.7, {&player});
    std::string heard = SamplesAsBytes(loop.output.Recorded());
    if (looping) {
      EXPECT_EQ(testing::FirstDifference(heard, Repeat(data, heard.size())), -1);
      EXPECT_EQ(finished, 0);
      EXPECT_EQ(player.GetState(), kSoundLooping);
    } else {
      EXPECT_EQ(heard.substr(0, data.size()), data);
      EXPECT_TRUE(AllZero(heard.substr(data.size())));
      EXPECT_EQ(finished, 1);
      EXPECT_EQ(player.GetState(), kSoundStopped);
    }
  }
}

// The cases match 2000·log10(v/1000) hundredths of a decibel, floored at -10000 for 0: 500 gives
// -602 and 100 gives -2000. Each sample must be a rounded fixed-point product: source times
// round(65536·10^(a/2000)), plus 0x8000, shifted right by 16. For -602 the gain is 32770, so a
// sample of 1000 becomes 500.
TEST(MixerSoundPlayer, VolumeAttenuatesInHundredthsOfADecibel) {
  CORVANE_REQUIRE_SOUND_FIXTURES();
  std::vector<int16_t> source;
  {
    std::string raw = SoxRaw("stereo16.wav");
    source.resize(raw.size() / 2);
    std::memcpy(source.data(), raw.data(), raw.size());
  }
  struct {
    int volume;
    int32_t attenuation;
  } cases[] = {{500, -602}, {100, -2000}, {0, -10000}, {1000, 0}};
  for (const auto& c : cases) {
    // Whole-buffer and streamed players must scale samples identically.
    for (bool isEffect : {true, false}) {
      CSoundFrameLoop loop;
      CMixerSoundPlayer player(loop.mixer);
      ASSERT_FALSE(player.Open(Load(SoundFiles({"stereo16.wav"}), "stereo16.wav"), isEffect));
      player.SetVolume(c.volume);
      EXPECT_EQ(player.GetAttenuation(), c.attenuation);
      EXPECT_EQ(player.GetVolume(), c.volume);
      ASSERT_FALSE(player.Play(false));
      loop.RunFor(0.4, {&player});
      const std::vector<int16_t>& heard = loop.output.Recorded();
      double gain = c.attenuation <= -10000 ? 0.0 : std::pow(10.0, c.attenuation / 2000.0);
      int32_t fixedGain = static_cast<int32_t>(std::lround(65536 * gain));
      for (size_t i = 0; i < heard.size(); ++i) {
        int32_t want = (source[i] * fixedGain + 0x8000) >> 16;
        ASSERT_EQ(heard[i], want) << c.volume << " at " << i;
        // The second check holds the fixed-point result within one step of the exact product.
        ASSERT_NEAR(heard[i], source[i] * gain, 1.0) << c.volume << " at " << i;
      }
    }
  }
}

// Counts what each Update asks of the source.
class CCountingSound : public ISound {
 public:
  // Forwards every call to the wrapped source and adds each positive Read result to taken. A test
  // can therefore see how many bytes each Update pulled.
  explicit CCountingSound(std::shared_ptr<ISound> inner) : inner(std::move(inner)) {}
  bool Open(CFile& file) override { return inner->Open(file); }
  int64_t Read(void* buffer, size_t bytes) override {
    int64_t n = inner->Read(buffer, bytes);
    if (n > 0) taken += static_cast<uint64_t>(n);
    return n;
  }
  void Rewind() override { inner->Rewind(); }
  uint32_t GetSampleRate() const override { return inner->GetSampleRate(); }
  uint16_t GetBitsPerSample() const override { return inner->GetBitsPerSample(); }
  uint16_t GetChannels() const override { return inner->GetChannels(); }
  uint64_t GetDataSize() const override { return inner->GetDataSize(); }
  uint64_t taken = 0;

 private:
  std::shared_ptr<ISound> inner;
};

TEST(MixerSoundPlayer, RefillsAreSpreadOverFrames) {
  CORVANE_REQUIRE_SOUND_FIXTURES();
  CSoundFrameLoop loop;
  CMixerSoundPlayer player(loop.mixer);
  auto sound = std::make_shared<CCountingSound>(Load(SoundFiles({"loop2.wav"}), "loop2.wav"));
  ASSERT_FALSE(player.Open(sound, false));
  ASSERT_FALSE(player.Play(true));
  // A second before anything plays, not the whole 10 s ring: the rest comes
  // in slices like every refill.
  EXPECT_EQ(sound->taken, uint64_t{kFirstFillMs} * 44100 / 1000 * 4);
  // slice is the byte size of one refill slice, the most a single frame may read.
  const uint64_t slice = kRefillSliceMs * 44100 / 1000 * 4;
  uint64_t most = 0;
  uint64_t updates = 0;
  // before leaves out the first fill, so the totals below count refills only.
  uint64_t before = sound->taken;
  while (loop.output.MixedFrames() < 30u * 44100) {
    uint64_t start = sound->taken;
    loop.Frame({&player});
    most = std::max(most, sound->taken - start);
    if (sound->taken > start) ++updates;
  }
  EXPECT_LE(most, slice);
  // The ring's first fill and four halves refilled in 30 s, each over many
  // frames.
  EXPECT_GE(sound->taken - before, 4u * 5 * 44100 * 4);
  // Each 5000 ms half needs at least 5000 / kRefillSliceMs reads of at most one slice each. Four
  // halves therefore need four times as many updates that read something.
  EXPECT_GE(updates, 4u * 5000 / kRefillSliceMs);
}

TEST(MixerSoundPlayer, SlowFramesCatchUpRatherThanBreakUp) {
  CORVANE_REQUIRE_SOUND_FIXTURES();
  CSoundFrameLoop loop;
  CMixerSoundPlayer player(loop.mixer);
  ASSERT_FALSE(player.Open(Load(SoundFiles({"long12.wav"}), "long12.wav"), false));
  ASSERT_FALSE(player.Play(false));
  // Two frames a second: a 50 ms slice per frame could not keep up.
  while (loop.output.MixedFrames() < 14u * 44100) {
    // Each step advances the clock 30 frames, half a second, and makes a single Update. The output
    // still has to match byte for byte, so one Update must read more than one slice after a long
    // gap.
    loop.clock->SetFrame(loop.clock->Frame() + 30);
    loop.output.Pump();
    player.Update();
  }
  std::string expected = SoxRaw("long12.wav");
  std::string heard = SamplesAsBytes(loop.output.Recorded());
  EXPECT_EQ(testing::FirstDifference(heard.substr(0, expected.size()), expected), -1);
}

TEST(MixerSoundPlayer, StopRewindsAndCloseLeavesTheMixer) {
  CORVANE_REQUIRE_SOUND_FIXTURES();
  CSoundFrameLoop loop;
  auto player = std::make_unique<CMixerSoundPlayer>(loop.mixer);
  ASSERT_FALSE(player->Open(Load(SoundFiles({"stereo16.wav"}), "stereo16.wav"), false));
  // The voice is added by Open, before Play is called.
  EXPECT_EQ(loop.mixer->VoiceCount(), 1u);
  ASSERT_FALSE(player->Play(false));
  loop.RunFor(0.2, {player.get()});
  player->Stop();
  EXPECT_EQ(player->GetState(), kSoundStopped);
  size_t stoppedAt = loop.output.Recorded().size();
  loop.RunFor(0.3, {player.get()});
  std::string silence = SamplesAsBytes(loop.output.Recorded(), stoppedAt);
  // After Stop, the voice plays nothing.
  EXPECT_TRUE(AllZero(silence));
  ASSERT_FALSE(player->Play(false));
  size_t restartedAt = loop.output.Recorded().size();
  loop.RunFor(0.4, {player.get()});
  std::string data = SoxRaw("stereo16.wav");
  std::string again = SamplesAsBytes(loop.output.Recorded(), restartedAt);
  // Play after Stop starts again from the first bytes; 4000 bytes are 1000 stereo 16-bit sample
  // frames.
  EXPECT_EQ(again.substr(0, 4000), data.substr(0, 4000));
  player->Close();
  EXPECT_EQ(loop.mixer->VoiceCount(), 0u);
  // After Close, Play fails and returns true.
  EXPECT_TRUE(player->Play(false));
  ASSERT_FALSE(player->Open(Load(SoundFiles({"stereo16.wav"}), "stereo16.wav"), true));
  // Destroying a player that was opened again also removes its voice.
  player.reset();
  EXPECT_EQ(loop.mixer->VoiceCount(), 0u);
}

TEST(MixerSoundPlayer, AFinishHandlerMayDestroyItsPlayer) {
  CORVANE_REQUIRE_SOUND_FIXTURES();
  CSoundFrameLoop loop;
  auto player = std::make_unique<CMixerSoundPlayer>(loop.mixer);
  ASSERT_FALSE(player->Open(Load(SoundFiles({"mono8.wav"}), "mono8.wav"), true));
  int calls = 0;
  player->SetFinishHandler([&] {
    ++calls;
    // Resetting the unique_ptr destroys the player from inside its own finish handler. The loop
    // then stops on the null pointer.
    player.reset();
  });
  ASSERT_FALSE(player->Play(false));
  for (int frame = 0; frame < 60 && player; ++frame) loop.Frame({player.get()});
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(player, nullptr);
  // The destroyed player leaves no voice behind.
  EXPECT_EQ(loop.mixer->VoiceCount(), 0u);
}

// A source with a header the players cannot take.
class CFakeSound : public ISound {
 public:
  // Open succeeds, and Read always gives 0 bytes. The header values come from the constructor.
  CFakeSound(uint32_t rate, uint16_t bits, uint16_t channels, uint64_t size)
      : rate(rate), bits(bits), channels(channels), size(size) {}
  bool Open(CFile&) override { return false; }
  int64_t Read(void*, size_t) override { return 0; }
  void Rewind() override {}
  uint32_t GetSampleRate() const override { return rate; }
  uint16_t GetBitsPerSample() const override { return bits; }
  uint16_t GetChannels() const override { return channels; }
  uint64_t GetDataSize() const override { return size; }

 private:
  uint32_t rate;
  uint16_t bits;
  uint16_t channels;
  uint64_t size;
};

TEST(MixerSoundPlayer, FormatsOutsideTheLimitsAndEmptySoundsAreRefused) {
  auto mixer = std::make_shared<CSoundMixer>();
  CMixerSoundPlayer player(mixer);
  EXPECT_TRUE(player.Open(nullptr, false));
  // Refused in turn: 24 bits, 3 channels, rate 0, rate 192001, and, as an effect, a 3-byte sound,
  // which is less than one 4-byte frame of 16-bit stereo. A refused Open adds no voice.
  EXPECT_TRUE(player.Open(std::make_shared<CFakeSound>(44100, 24, 2, 600), false));
  EXPECT_TRUE(player.Open(std::make_shared<CFakeSound>(44100, 16, 3, 600), false));
  EXPECT_TRUE(player.Open(std::make_shared<CFakeSound>(0, 16, 2, 600), false));
  EXPECT_TRUE(player.Open(std::make_shared<CFakeSound>(192001, 16, 2, 600), false));
  EXPECT_TRUE(player.Open(std::make_shared<CFakeSound>(44100, 16, 2, 3), true));
  EXPECT_EQ(mixer->VoiceCount(), 0u);
  // Opens, but a source with nothing in it cannot play.
  ASSERT_FALSE(player.Open(std::make_shared<CFakeSound>(44100, 16, 2, 600), false));
  // Both Play calls return true because Read yields no data, and the state stays stopped.
  EXPECT_TRUE(player.Play(true));
  EXPECT_TRUE(player.Play(false));
  EXPECT_EQ(player.GetState(), kSoundStopped);
  // A Vorbis length that lies about gigabytes streams instead of filling memory.
  ASSERT_FALSE(player.Open(std::make_shared<CFakeSound>(44100, 16, 2, uint64_t{1} << 40), true));
  EXPECT_FALSE(player.HoldsWholeSound());
}

// ---- with the mixer's sound worker ----

// Where and when sources are opened and read: each call notes its thread,
// and, while the test holds the door shut, waits at it.
struct CSourceWatch {
  std::mutex mutex;
  std::condition_variable opened;
  bool shut = false;
  std::vector<std::thread::id> threads;

  // Records the calling thread, then blocks while shut is true. The wait checks shut again under
  // the mutex after each wakeup.
  void Note() {
    std::unique_lock<std::mutex> lock(mutex);
    threads.push_back(std::this_thread::get_id());
    opened.wait(lock, [&] { return !shut; });
  }
  // Changes shut under the lock, then wakes every waiter, so calls held at Note continue once shut
  // is false.
  void SetShut(bool value) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      shut = value;
    }
    opened.notify_all();
  }
  // Counts the recorded calls that came from thread id.
  size_t OnThread(std::thread::id id) {
    std::lock_guard<std::mutex> lock(mutex);
    return static_cast<size_t>(std::count(threads.begin(), threads.end(), id));
  }
  size_t Calls() {
    std::lock_guard<std::mutex> lock(mutex);
    return threads.size();
  }
};

// Open, Read and Rewind are noted before they reach the wrapped source. The header getters are not
// noted, so they never block.
class CWatchedSound : public ISound {
 public:
  CWatchedSound(std::shared_ptr<ISound> inner, std::shared_ptr<CSourceWatch> watch)
      : inner(std::move(inner)), watch(std::move(watch)) {}
  bool Open(CFile& file) override {
    watch->Note();
    return inner->Open(file);
  }
  int64_t Read(void* buffer, size_t bytes) override {
    watch->Note();
    return inner->Read(buffer, bytes);
  }
  void Rewind() override {
    watch->Note();
    inner->Rewind();
  }
  uint32_t GetSampleRate() const override { return inner->GetSampleRate(); }
  uint16_t GetBitsPerSample() const override { return inner->GetBitsPerSample(); }
  uint16_t GetChannels() const override { return inner->GetChannels(); }
  uint64_t GetDataSize() const override { return inner->GetDataSize(); }

 private:
  std::shared_ptr<ISound> inner;
  std::shared_ptr<CSourceWatch> watch;
};

// The standard loaders, watched: opening a file counts as a source call.
class CWatchedLoader : public ISoundLoader {
 public:
  CWatchedLoader(std::shared_ptr<CFileFactory> files, std::shared_ptr<CSourceWatch> watch)
      : standard(MakeStandardSoundLoaders(std::move(files))), watch(std::move(watch)) {}
  void GetExtensions(std::vector<std::string>& out) const override {
    for (const auto& loader : standard->Loaders()) loader->GetExtensions(out);
  }
  // Notes the call, then delegates. If the standard load fails, it returns true and leaves out
  // untouched. Otherwise it wraps the source so that its later calls are noted too.
  bool Load(std::shared_ptr<ISound>& out, CFile& file) override {
    watch->Note();
    std::shared_ptr<ISound> inner;
    if (standard->Load(inner, file)) return true;
    out = std::make_shared<CWatchedSound>(std::move(inner), watch);
    return false;
  }

 private:
  std::shared_ptr<CSoundLoaders> standard;
  std::shared_ptr<CSourceWatch> watch;
};

// A loader list holding only the watched loader, so every file found is loaded and read through
// the watch.
std::shared_ptr<CSoundLoaders> WatchedLoaders(const std::shared_ptr<CMemoryFileFactory>& files,
                                              const std::shared_ptr<CSourceWatch>& watch) {
  auto list = std::make_shared<CSoundLoaders>(files);
  list->AddLoader(std::make_shared<CWatchedLoader>(files, watch));
  return list;
}

// Plays name through PlayFile in a frame loop, with or without the worker,
// changing the volume on the way: everything heard, and the finish count.
struct CHeardRun {
  std::string heard;
  int finished = 0;
};
// The volume changes from 800 to 300 after seconds / 2, and the loop then runs seconds more, 1.5 ×
// seconds in all. Both runs of a case go through the same steps.
CHeardRun PlayThrough(const std::shared_ptr<CMemoryFileFactory>& files, const std::string& name, bool isEffect,
                      bool looping, double seconds, bool worker) {
  CSoundFrameLoop loop;
  if (worker) loop.mixer->EnableWorker();
  CHeardRun run;
  CMixerSoundPlayer player(loop.mixer);
  player.SetFinishHandler([&] { ++run.finished; });
  player.SetVolume(800);
  EXPECT_FALSE(player.PlayFile(MakeStandardSoundLoaders(files), name, isEffect, looping)) << name;
  loop.RunFor(seconds / 2, {&player});
  player.SetVolume(300);
  loop.RunFor(seconds, {&player});
  run.heard = SamplesAsBytes(loop.output.Recorded());
  return run;
}

// On an output that mixes on the engine clock, a sound decoded on the worker
// comes out sample for sample as one decoded on the frame thread, at the
// same output frames, and ends at the same time.
TEST(MixerSoundPlayer, TheWorkerChangesNothingHeardOnTheEngineClock) {
  CORVANE_REQUIRE_SOUND_FIXTURES();
  auto files = SoundFiles({"long12.wav", "loop2.wav", "music_a.wav", "music_b.wav", "stereo16.wav", "mono8.wav",
                           "short.ogg", "song_a.ogg", "song_b.ogg", "mono22k.ogg"});
  struct Case {
    const char* name;
    bool isEffect;
    bool looping;
    double seconds;
  } cases[] = {
      {"long12", false, false, 14},   {"loop2", false, true, 12},     {"music_a", false, true, 11},
      {"song_a", false, true, 11},    {"stereo16", true, false, 1},   {"mono8", true, true, 2},
      {"short.ogg", true, false, 2},  {"mono22k", false, false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CHeardRun inPlace = PlayThrough(files, c.name, c.isEffect, c.looping, c.seconds, false);
    CHeardRun onWorker = PlayThrough(files, c.name, c.isEffect, c.looping, c.seconds, true);
    // Keeps two silent runs from comparing equal.
    ASSERT_FALSE(AllZero(inPlace.heard));
    EXPECT_EQ(onWorker.heard.size(), inPlace.heard.size());
    EXPECT_EQ(testing::FirstDifference(onWorker.heard, inPlace.heard), -1);
    EXPECT_EQ(onWorker.finished, inPlace.finished);
  }
}

// With the worker, the frame thread only looks for the file: every open,
// read and rewind of the source happens on the worker, and what is heard
// is still the whole file.
TEST(MixerSoundPlayer, WithTheWorkerTheFrameThreadNeverReadsTheSource) {
  CORVANE_REQUIRE_SOUND_FIXTURES();
  auto watch = std::make_shared<CSourceWatch>();
  CSoundFrameLoop loop;
  loop.mixer->EnableWorker();
  CMixerSoundPlayer player(loop.mixer);
  int finished = 0;
  player.SetFinishHandler([&] { ++finished; });
  ASSERT_FALSE(player.PlayFile(WatchedLoaders(SoundFiles({"long12.wav"}), watch), "long12", false, false));
  EXPECT_EQ(player.GetState(), kSoundPlayingOnce) << "playing as far as the script can tell";
  loop.RunFor(13.0, {&player});
  // The floor is half of 12000 / kRefillSliceMs, the number of slices in 12 s of audio.
  EXPECT_GT(watch->Calls(), 12u * 1000 / kRefillSliceMs / 2) << "refilled in slices";
  // No call was noted on the test's own thread, which is the thread that runs the frames.
  EXPECT_EQ(watch->OnThread(std::this_thread::get_id()), 0u);
  std::string expected = SoxRaw("long12.wav");
  std::string heard = SamplesAsBytes(loop.output.Recorded());
  EXPECT_EQ(testing::FirstDifference(heard.substr(0, expected.size()), expected), -1);
  EXPECT_EQ(finished, 1);
}

// A device's mix never waits for the worker: while a source is held up its
// voice is simply not there yet. A player closed meanwhile lets go at once,
// and its job, when it gets through, adds nothing to the mixer.
TEST(MixerSoundPlayer, ADeviceMixNeverWaitsAndAClosedPlayerLeavesNoVoice) {
  CORVANE_REQUIRE_SOUND_FIXTURES();
  auto watch = std::make_shared<CSourceWatch>();
  auto mixer = std::make_shared<CSoundMixer>();
  mixer->EnableWorker();
  // The mix no longer waits for pending worker jobs.
  mixer->SetWaitForWorker(false);
  auto loaders = WatchedLoaders(SoundFiles({"stereo16.wav"}), watch);
  // Both passes share the mixer. The closing pass runs first and leaves no voice, so the count of
  // 1 in the second pass is that pass's own.
  for (bool close : {true, false}) {
    SCOPED_TRACE(close);
    auto player = std::make_unique<CMixerSoundPlayer>(mixer);
    // The first noted call, the loader's Load, now blocks on the worker until SetShut(false).
    watch->SetShut(true);
    ASSERT_FALSE(player->PlayFile(loaders, "stereo16", true, false));
    // Filled with 1, so the zeros checked next must have been written by Mix: 1024 stereo frames
    // of silence.
    std::vector<int16_t> out(2 * 1024, 1);
    mixer->Mix(out.data(), 1024);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](int16_t v) { return v == 0; }));
    EXPECT_EQ(mixer->VoiceCount(), 0u);
    player->Update();
    EXPECT_EQ(player->GetState(), kSoundPlayingOnce) << "Update does not wait either";
    // The player is destroyed while its job is still held.
    if (close) player.reset();
    watch->SetShut(false);
    mixer->Worker()->WaitIdle();
    // WaitIdle returns once the released job has run. A closed player's job added no voice; an
    // open player's job added one.
    EXPECT_EQ(mixer->VoiceCount(), close ? 0u : 1u);
    if (!close) {
      mixer->Mix(out.data(), 1024);
      // The first 1024 stereo frames are 4096 bytes of the source.
      EXPECT_EQ(SamplesAsBytes(out), SoxRaw("stereo16.wav").substr(0, 4096));
    }
  }
}

// The look for the file is made at once; a file that is there but does not
// decode ends the sound at the first Update after the worker tried it.
TEST(MixerSoundPlayer, AFileThatDoesNotDecodeEndsLikeASoundThatEnded) {
  CORVANE_REQUIRE_SOUND_FIXTURES();
  auto files = SoundFiles({"float.wav"});
  // 5000 bytes of 'x' under an Ogg name: found by name but undecodable, like float.wav.
  files->Add("noise.ogg", std::string(5000, 'x'));
  for (const char* name : {"float", "noise"}) {
    SCOPED_TRACE(name);
    CSoundFrameLoop loop;
    loop.mixer->EnableWorker();
    CMixerSoundPlayer player(loop.mixer);
    int finished = 0;
    player.SetFinishHandler([&] { ++finished; });
    // A missing file is reported at once by a true return, with the player stopped.
    EXPECT_TRUE(player.PlayFile(MakeStandardSoundLoaders(files), "missing", false, false));
    EXPECT_EQ(player.GetState(), kSoundStopped);
    ASSERT_FALSE(player.PlayFile(MakeStandardSoundLoaders(files), name, false, false));
    loop.mixer->Worker()->WaitIdle();
    // After the worker has tried the file, one frame's Update stops the player and runs the finish
    // handler once.
    loop.Frame({&player});
    EXPECT_EQ(player.GetState(), kSoundStopped);
    EXPECT_EQ(finished, 1);
    loop.RunFor(0.5, {&player});
    // Later frames do not call the handler again, and no voice remains.
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(loop.mixer->VoiceCount(), 0u);
  }
}

}  // namespace
}  // namespace corvane
