// Sound: decoding Ogg Vorbis through CVorbis against bare libvorbisfile on
// the same bytes; mixing 32 voices into the output (ns per output frame);
// and the worst time of one stream player's Update while it refills its
// ring, frame by frame, on a virtual output. The Vorbis file (30 s of
// stereo 44100 Hz music-like sweeps) is made by sox and oggenc at start.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <vorbis/vorbisfile.h>

#include "base/clock.h"
#include "base/memory_file.h"
#include "motion/tween_registry.h"
#include "sound/game_sound.h"
#include "sound/mixer_sound_player.h"
#include "sound/sound_loaders.h"
#include "sound/sound_output.h"
#include "sound/sound_mixer.h"
#include "sound/virtual_audio_output.h"
#include "sound/vorbis.h"

namespace {

using namespace corvane;

// 30 s of Vorbis, made once; empty when sox or oggenc is missing.
const std::shared_ptr<const std::string>& MusicFile() {
  static const std::shared_ptr<const std::string> bytes = [] {
    std::string folder = (std::filesystem::temp_directory_path() / "corvane-sound-bench").string();
    std::filesystem::create_directories(folder);
    std::string wav = folder + "/music.wav";
    std::string ogg = folder + "/music.ogg";
    if (!std::filesystem::exists(ogg)) {
      std::string command = "sox -D -n -r 44100 -c 2 -b 16 '" + wav +
                            "' synth 30 sine 100-3000 sine 5000-200 tremolo 3 50 2>/dev/null && oggenc -Q -q 4 -o '" +
                            ogg + "' '" + wav + "' 2>/dev/null";
      if (std::system(command.c_str()) != 0) return std::make_shared<const std::string>();
    }
    std::ifstream in(ogg, std::ios::binary);
    return std::make_shared<const std::string>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }();
  return bytes;
}

void DecodeWithCVorbis(benchmark::State& state) {
  auto bytes = MusicFile();
  if (bytes->empty()) return state.SkipWithError("sox or oggenc is missing");
  std::vector<char> buffer(64 * 1024);
  int64_t total = 0;
  for (auto _ : state) {
    CMemoryFile file(bytes, "music.ogg");
    CVorbis vorbis;
    if (vorbis.Open(file)) return state.SkipWithError("CVorbis refused the file");
    for (;;) {
      int64_t n = vorbis.Read(buffer.data(), buffer.size());
      if (n <= 0) break;
      total += n;
    }
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(total);
}
BENCHMARK(DecodeWithCVorbis)->Unit(benchmark::kMillisecond);

struct CMemorySource {
  const std::string* bytes;
  size_t position = 0;
};

void DecodeWithBareVorbisfile(benchmark::State& state) {
  auto bytes = MusicFile();
  if (bytes->empty()) return state.SkipWithError("sox or oggenc is missing");
  ov_callbacks callbacks{
      [](void* out, size_t size, size_t count, void* opaque) -> size_t {
        auto* source = static_cast<CMemorySource*>(opaque);
        size_t items = std::min(count, (source->bytes->size() - source->position) / size);
        std::memcpy(out, source->bytes->data() + source->position, items * size);
        source->position += items * size;
        return items;
      },
      [](void* opaque, ogg_int64_t offset, int whence) -> int {
        auto* source = static_cast<CMemorySource*>(opaque);
        int64_t base = whence == SEEK_CUR ? static_cast<int64_t>(source->position)
                       : whence == SEEK_END ? static_cast<int64_t>(source->bytes->size())
                                            : 0;
        source->position = static_cast<size_t>(base + offset);
        return 0;
      },
      [](void*) -> int { return 0; },
      [](void* opaque) -> long { return static_cast<long>(static_cast<CMemorySource*>(opaque)->position); }};
  std::vector<char> buffer(64 * 1024);
  int64_t total = 0;
  for (auto _ : state) {
    CMemorySource source{bytes.get()};
    OggVorbis_File file;
    if (ov_open_callbacks(&source, &file, nullptr, 0, callbacks) != 0) return state.SkipWithError("libvorbisfile");
    int link = 0;
    for (;;) {
      long n = ov_read(&file, buffer.data(), static_cast<int>(buffer.size()), 0, 2, 1, &link);
      if (n <= 0) break;
      total += n;
    }
    ov_clear(&file);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(total);
}
BENCHMARK(DecodeWithBareVorbisfile)->Unit(benchmark::kMillisecond);

// 32 looping whole-sound voices of 2 s each. Argument 0: all in the output
// format (16-bit stereo 44100); 1: a mix of rates, widths and channel counts
// that all need converting; all at a gain below unity.
void MixThirtyTwoVoices(benchmark::State& state) {
  constexpr size_t kFrames = 1024;
  CSoundMixer mixer(44100);
  std::vector<std::shared_ptr<CMixerVoice>> voices;
  const CVoiceFormat mixed[] = {{22050, 16, 2}, {48000, 16, 1}, {22050, 8, 1}, {32000, 16, 2}};
  for (int i = 0; i < 32; ++i) {
    auto voice = std::make_shared<CMixerVoice>();
    voice->format = state.range(0) == 0 ? CVoiceFormat{44100, 16, 2} : mixed[i % 4];
    voice->ringFrames = 2 * voice->format.rate;
    voice->ring.resize(voice->ringFrames * voice->format.BlockAlign());
    for (size_t b = 0; b < voice->ring.size(); ++b) voice->ring[b] = static_cast<uint8_t>(b * 31 + i);
    voice->written = voice->ringFrames;
    voice->repeat = true;
    voice->playing = true;
    voice->gain = AttenuationToGain(-300 - i * 10);
    mixer.AddVoice(voice);
    voices.push_back(voice);
  }
  std::vector<int16_t> out(kFrames * 2);
  for (auto _ : state) {
    mixer.Mix(out.data(), kFrames);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["ns_per_frame"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kFrames) / 1e9,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(MixThirtyTwoVoices)->Arg(0)->Arg(1);

// One stream player on the Vorbis file, played frame by frame for 60 s of
// sound at 60 frames per second: the worst and the mean Update. Argument 0:
// the player decodes in Update, on the frame thread; 1: on the sound
// worker, with a mixer that, like a device's, never waits for it.
void StreamUpdateWorstCase(benchmark::State& state) {
  const bool onWorker = state.range(0) == 1;
  auto bytes = MusicFile();
  if (bytes->empty()) return state.SkipWithError("sox or oggenc is missing");
  double worst = 0;
  double sum = 0;
  int64_t updates = 0;
  std::vector<double> times;
  for (auto _ : state) {
    CMemoryFile file(bytes, "music.ogg");
    auto vorbis = std::make_shared<CVorbis>();
    if (vorbis->Open(file)) return state.SkipWithError("CVorbis refused the file");
    auto clock = std::make_shared<CFixedStepClock>();
    auto mixer = std::make_shared<CSoundMixer>();
    if (onWorker) {
      mixer->EnableWorker();
      mixer->SetWaitForWorker(false);
    }
    CVirtualAudioOutput output(clock);
    std::string error;
    output.Open(mixer, error);
    CMixerSoundPlayer player(mixer);
    player.Open(vorbis, false);
    player.Play(true);
    for (int frame = 0; frame < 60 * 60; ++frame) {
      clock->NextFrame();
      output.Pump();
      auto start = std::chrono::steady_clock::now();
      player.Update();
      double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
      worst = std::max(worst, us);
      times.push_back(us);
      sum += us;
      ++updates;
      // The rest of a frame (the worker catches up in it).
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  }
  state.counters["worst_update_us"] = worst;
  // The worst is one Update in thousands; on a machine shared with other work
  // it is often the scheduler's, so the 99.9th percentile is shown beside it.
  std::sort(times.begin(), times.end());
  state.counters["p999_update_us"] = times.empty() ? 0 : times[times.size() * 999 / 1000];
  state.counters["mean_update_us"] = updates ? sum / static_cast<double>(updates) : 0;
}
BENCHMARK(StreamUpdateWorstCase)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

// The sound part of an engine frame (the tweens, then the output's mix and
// both managers' refills) while two 30 s Vorbis tracks cross-fade over 4 s,
// again and again: the worst frame over 60 s of play. Each cross-fade opens
// a new stream: its file is read, its decoder set up and its first second
// decoded. Argument 0: all of that and every refill on the frame thread, as
// a game did before the sound worker; 1: on the worker, with a mixer that
// never waits for it, as a device's output mixes (the frame thread then
// only looks for the file and hands over requests).
void CrossFadeFrameWorstCase(benchmark::State& state) {
  const bool onWorker = state.range(0) == 1;
  auto bytes = MusicFile();
  if (bytes->empty()) return state.SkipWithError("sox or oggenc is missing");
  auto files = std::make_shared<CMemoryFileFactory>();
  files->Add("one.ogg", *bytes);
  files->Add("two.ogg", *bytes);
  double worst = 0;
  double sum = 0;
  int64_t frames = 0;
  std::vector<double> times;
  for (auto _ : state) {
    CTweenRegistry::Instance().DeleteAllTweens();
    auto clock = std::make_shared<CFixedStepClock>();
    CSoundOutput audio(std::make_shared<CSoundMixer>(), onWorker);
    audio.Mixer()->SetWaitForWorker(false);
    CGameSound sound(MakeStandardSoundLoaders(files), audio.Mixer());
    auto output = std::make_unique<CVirtualAudioOutput>(clock);
    std::string error;
    output->Open(audio.Mixer(), error);
    audio.SetOutput(std::move(output));
    sound.PlayMusic("one", true, 0, 1000);
    for (int frame = 0; frame < 60 * 60; ++frame) {
      clock->NextFrame();
      auto start = std::chrono::steady_clock::now();
      // A cross-fade starts every 5 s; it is the tag's work, timed with the frame.
      if (frame % 300 == 150) sound.CrossFadeMusic(frame % 600 == 150 ? "two" : "one", true, 4000, 1000);
      CTweenRegistry::Instance().UpdateTweens(clock->Now());
      audio.Pump();
      sound.Update();
      double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
      worst = std::max(worst, us);
      sum += us;
      ++frames;
      times.push_back(us);
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  }
  CTweenRegistry::Instance().DeleteAllTweens();
  std::sort(times.begin(), times.end());
  state.counters["worst_frame_us"] = worst;
  state.counters["mean_frame_us"] = frames ? sum / frames : 0;
  state.counters["p999_frame_us"] = times.empty() ? 0 : times[times.size() * 999 / 1000];
}
BENCHMARK(CrossFadeFrameWorstCase)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
