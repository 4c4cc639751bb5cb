#include "sound/mixer_voice.h"

#include <algorithm>

namespace corvane {
namespace {

// 8-bit samples are unsigned around 128; both widths come out as 16-bit
// signed values, mono copied to both sides.
template <int Bits, int Channels>
inline void Fetch(const uint8_t* p, int32_t& left, int32_t& right) {
  if constexpr (Bits == 16) {
    left = static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8));
    right = Channels == 2 ? static_cast<int16_t>(static_cast<uint16_t>(p[2] | p[3] << 8)) : left;
  } else {
    left = (static_cast<int32_t>(p[0]) - 128) * 256;
    right = Channels == 2 ? (static_cast<int32_t>(p[1]) - 128) * 256 : left;
  }
}

// Rounded; gains never pass kUnityGain, so the product fits 32 bits, and at
// kUnityGain the sample comes out unchanged.
inline int32_t Scale(int32_t sample, int32_t gain) { return (sample * gain + 0x8000) >> 16; }

template <int Bits, int Channels>
size_t MixFormat(CMixerVoice& voice, uint32_t outputRate, int32_t* acc, size_t frames) {
  constexpr size_t kBlock = static_cast<size_t>(Channels) * (Bits / 8);
  const uint8_t* ring = voice.ring.data();
  const uint64_t ringFrames = voice.ringFrames;
  const int32_t gain = voice.gain;
  const bool repeat = voice.repeat;
  const uint64_t limit = repeat ? kNoVoiceEnd : std::min(voice.written, voice.endFrame);
  uint64_t played = voice.played;
  uint32_t phase = voice.phase;
  size_t done = 0;

  if (voice.format.rate == outputRate && phase == 0) {
    // The common case: no rate conversion, one source frame per output frame.
    while (done < frames && played < limit) {
      uint64_t index = played % ringFrames;
      size_t run = static_cast<size_t>(std::min<uint64_t>(frames - done, ringFrames - index));
      if (!repeat) run = static_cast<size_t>(std::min<uint64_t>(run, limit - played));
      const uint8_t* p = ring + index * kBlock;
      int32_t* out = acc + done * 2;
      for (size_t i = 0; i < run; ++i, p += kBlock) {
        int32_t left;
        int32_t right;
        Fetch<Bits, Channels>(p, left, right);
        out[2 * i] += Scale(left, gain);
        out[2 * i + 1] += Scale(right, gain);
      }
      done += run;
      played += run;
    }
  } else {
    // Linear interpolation between the frame at the cursor and the next one.
    // Ring indices are stepped rather than divided out for every frame.
    const uint64_t step = (static_cast<uint64_t>(voice.format.rate) << 32) / outputRate;
    uint64_t index = played % ringFrames;
    while (done < frames && played < limit) {
      int32_t left0;
      int32_t right0;
      Fetch<Bits, Channels>(ring + index * kBlock, left0, right0);
      int32_t left = left0;
      int32_t right = right0;
      if (phase != 0) {
        uint64_t next = played + 1;
        if (next < limit) {
          uint64_t nextIndex = index + 1 == ringFrames ? 0 : index + 1;
          int32_t left1;
          int32_t right1;
          Fetch<Bits, Channels>(ring + nextIndex * kBlock, left1, right1);
          left += static_cast<int32_t>((static_cast<int64_t>(left1 - left0) * phase) >> 32);
          right += static_cast<int32_t>((static_cast<int64_t>(right1 - right0) * phase) >> 32);
        } else if (next < voice.endFrame) {
          break;  // the next frame is not written yet
        }
        // At the last frame of the sound the cursor holds its value.
      }
      acc[2 * done] += Scale(left, gain);
      acc[2 * done + 1] += Scale(right, gain);
      ++done;
      uint64_t advanced = static_cast<uint64_t>(phase) + step;
      uint64_t whole = advanced >> 32;
      phase = static_cast<uint32_t>(advanced);
      played += whole;
      index += whole;
      while (index >= ringFrames) index -= ringFrames;
    }
  }
  voice.played = played;
  voice.phase = phase;
  if (!repeat && played >= voice.endFrame) {
    voice.ended = true;
    voice.playing = false;
  }
  return done;
}

}  // namespace

void MixVoiceInto(CMixerVoice& voice, uint32_t outputRate, int32_t* acc, size_t frames) {
  if (!voice.playing || voice.ringFrames == 0 || outputRate == 0 || voice.format.rate == 0) return;
  if (voice.ring.size() < voice.ringFrames * voice.format.BlockAlign()) return;
  switch (voice.format.bits * 10 + voice.format.channels) {
    case 161:
      MixFormat<16, 1>(voice, outputRate, acc, frames);
      break;
    case 162:
      MixFormat<16, 2>(voice, outputRate, acc, frames);
      break;
    case 81:
      MixFormat<8, 1>(voice, outputRate, acc, frames);
      break;
    case 82:
      MixFormat<8, 2>(voice, outputRate, acc, frames);
      break;
    default:
      break;
  }
}

}  // namespace corvane
