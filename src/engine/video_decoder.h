#pragma once
// What the full-screen movie asks of the platform's media framework: play a
// native file, hand over its newest decoded picture and its sound, say when
// it is over.
// Backends register their decoders by name; a build or a machine without
// one plays every movie as if it had ended at once.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/file.h"
#include "base/named_factories.h"
#include "graphics/surface.h"
#include "sound/mixer_voice.h"

namespace corvane {

inline constexpr uint64_t kVideoSoundLeadMs = 100;

class IVideoDecoder {
 public:
  virtual ~IVideoDecoder() = default;
  // Starts decoding the file (a native path). Returns true when it cannot
  // start; the movie then counts as finished.
  virtual bool Open(const std::string& nativePath) = 0;
  // Starts decoding a movie read through file (open; a member of the game's
  // archives), which the decoder keeps until Stop and may read from its
  // own threads. Returns true when it cannot start; the movie then counts
  // as finished. A decoder that only plays native files cannot.
  virtual bool OpenFile(std::unique_ptr<CFile> /*file*/) { return true; }
  // Milliseconds since playback began on the engine clock. A decoder that
  // follows the engine clock makes the picture whose timestamp this time
  // has reached the newest one; a real-time decoder runs on its own clock
  // and may ignore it.
  virtual void Advance(uint64_t elapsedMs) = 0;
  // Copies the newest picture into target (re-made as a format-1 surface of
  // the picture's size when it differs) if it has not been taken yet.
  // Returns true when target received a new picture.
  virtual bool TakeFrame(ISurface& target) = 0;
  // Appends to samples (16-bit, interleaved, in format) the movie's sound
  // that has come since the last call. A decoder on the engine clock hands
  // over the sound up to kVideoSoundLeadMs past the time of the last
  // Advance, so that the mixer never runs out while the frame is mixed; a
  // real-time one what its clock has reached. Returns true when it appended
  // any; a movie without sound never does.
  virtual bool TakeSound(CVoiceFormat& /*format*/, std::vector<int16_t>& /*samples*/) { return false; }
  // Pictures may come already resized to fit into width x height with
  // their shape kept (0: as decoded); the caller fits whatever comes.
  // Before Open.
  virtual void FitInto(int32_t /*width*/, int32_t /*height*/) {}
  // The movie reached its end, or failed.
  virtual bool IsFinished() = 0;
  // Stops decoding and lets go of the file; idempotent.
  virtual void Stop() = 0;
};

struct CVideoDecoderSettings {
  // Headless runs: pictures and sound follow the elapsed time given to
  // Advance, so that every run shows the same pictures in the same frames
  // and mixes the same samples.
  bool followEngineClock = false;
};

// Plays nothing: every movie is over as soon as it starts.
class CNullVideoDecoder : public IVideoDecoder {
 public:
  bool Open(const std::string&) override { return true; }
  bool OpenFile(std::unique_ptr<CFile>) override { return true; }
  void Advance(uint64_t) override {}
  bool TakeFrame(ISurface&) override { return false; }
  bool IsFinished() override { return true; }
  void Stop() override {}
};

inline constexpr const char* kNullVideoDecoderName = "null";

class CVideoDecoderRegistry : public CNamedFactories<IVideoDecoder, const CVideoDecoderSettings&> {
 public:
  CVideoDecoderRegistry();
  // The first registered decoder other than "null" that can run here, else
  // the null decoder.
  std::unique_ptr<IVideoDecoder> CreatePreferred(const CVideoDecoderSettings& settings) const;
};

}  // namespace corvane
