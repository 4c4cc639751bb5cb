#pragma once
// One sound as the mixer sees it: a ring of PCM in the source's own format,
// a play cursor and a gain. The player writes the ring and the mixer reads
// it, possibly on the audio device's thread: every field below the ring is
// touched only under the mixer's lock. The player writes ring frames only at
// and beyond `written`, which the mixer never reads, and publishes them by
// moving `written` under the lock.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "sound/sound_volume.h"

namespace corvane {

inline constexpr uint64_t kNoVoiceEnd = std::numeric_limits<uint64_t>::max();

struct CVoiceFormat {
  uint32_t rate = 0;
  uint16_t bits = 0;      // 8 (unsigned) or 16 (signed)
  uint16_t channels = 0;  // 1 or 2
  uint32_t BlockAlign() const { return static_cast<uint32_t>(channels) * (bits / 8); }
  bool operator==(const CVoiceFormat&) const = default;
};

struct CMixerVoice {
  // Fixed while the voice is registered with a mixer.
  CVoiceFormat format;
  std::vector<uint8_t> ring;
  uint64_t ringFrames = 0;

  // Under the mixer's lock. Positions count frames since Play, so that the
  // ring index of frame f is f % ringFrames.
  bool playing = false;
  // The ring holds the whole loop and repeats by itself (a looping effect).
  bool repeat = false;
  // Set by the mixer when the cursor reached endFrame; playing is then off.
  bool ended = false;
  int32_t gain = kUnityGain;
  uint64_t written = 0;
  uint64_t endFrame = kNoVoiceEnd;
  uint64_t played = 0;
  // How far past `played` the cursor is, in 1/2^32 of a source frame.
  uint32_t phase = 0;
};

// Adds frames output frames of voice, converted to 16-bit stereo at
// outputRate and scaled by its gain, to acc (interleaved pairs) and moves its
// cursor. Stops early, leaving the rest silent, when the player has not yet
// written the frames needed. Call under the mixer's lock.
void MixVoiceInto(CMixerVoice& voice, uint32_t outputRate, int32_t* acc, size_t frames);

}  // namespace corvane
