#pragma once
// The full-screen movie of the video tag: a decoder of the platform's media
// framework plays the file while its newest picture covers the screen,
// fitted into the game area. The interpreter waits in the video state
// until the movie ends or is skipped. The movie's sound is one more voice
// of the game's mixer, at full volume, so it reaches whatever output the
// game's sound goes to (a headless run's WAVE file too).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "display/layer.h"
#include "engine/video_decoder.h"
#include "engine/wait_sources.h"
#include "screen/graphics_core.h"
#include "sound/pushed_sound.h"
#include "sound/sound_mixer.h"

namespace corvane {

class CVideoPlayer : public IVideoPlayback {
 public:
  using DecoderMaker = std::function<std::unique_ptr<IVideoDecoder>()>;

  // graphics must outlive the player.
  explicit CVideoPlayer(CGraphicsCore& graphics) : graphics(graphics) {}
  ~CVideoPlayer() override { Stop(); }
  CVideoPlayer(const CVideoPlayer&) = delete;
  CVideoPlayer& operator=(const CVideoPlayer&) = delete;

  // Where decoders come from; without one, every movie ends at once.
  void SetDecoderMaker(DecoderMaker maker) { makeDecoder = std::move(maker); }
  // Where the movie's sound goes; without a mixer movies play silent.
  void SetSoundMixer(std::shared_ptr<CSoundMixer> soundMixer) { mixer = std::move(soundMixer); }

  // Stops a running movie, then plays nativePath from the engine time now.
  // An empty path, or a file the decoder cannot open, ends at the next
  // Update without a message: the script simply goes on.
  void Play(const std::string& nativePath, int32_t skipMode, uint64_t now);
  // The same for a movie read through an open file (a member of the game's
  // archives); null ends at the next Update like a file that cannot play.
  void Play(std::unique_ptr<CFile> file, int32_t skipMode, uint64_t now);
  // Once per frame, before the interpreter: takes the picture the movie has
  // reached and ends the movie when the decoder is done.
  void Update(uint64_t now);

  bool IsPlaying() override { return playing; }
  int32_t SkipMode() override { return skipMode; }
  void Stop() override;

  // The picture shown (empty before the first one arrives).
  const std::shared_ptr<ISurface>& Picture() const { return picture; }

 private:
  void Start(const std::function<bool(IVideoDecoder&)>& open, int32_t skipMode, uint64_t now);
  void FitToGame();
  void TakeSound();

  CGraphicsCore& graphics;
  DecoderMaker makeDecoder;
  std::unique_ptr<IVideoDecoder> decoder;
  std::shared_ptr<CSoundMixer> mixer;
  std::unique_ptr<CPushedSound> sound;
  // The end of the sound of a movie that ended by itself.
  std::unique_ptr<CPushedSound> soundTail;
  std::vector<int16_t> soundSamples;
  std::shared_ptr<ISurface> picture;
  std::shared_ptr<ILayer> layer;
  int32_t shownWidth = 0;
  int32_t shownHeight = 0;
  uint64_t startTime = 0;
  int32_t skipMode = 0;
  bool playing = false;
};

}  // namespace corvane
