#include "sound/mixer_voice.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define CORVANE_MIX_AVX2 1
#endif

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

// The interpolated sample between a and b, phase/2^32 of the way to b.
inline int32_t Between(int32_t a, int32_t b, uint32_t phase) {
  return a + static_cast<int32_t>((static_cast<int64_t>(b - a) * phase) >> 32);
}

#if defined(__SSE2__)
// Four lanes of the arithmetic above, exactly as the scalar code rounds.

// (int64(d) * phase) >> 32 for signed d and unsigned phase: the unsigned
// product of d's two's complement bits is d * phase + 2^32 * phase when d
// is negative, so its high half is one phase too large then.
inline __m128i HighProduct(__m128i d, __m128i phase) {
  const __m128i even = _mm_mul_epu32(d, phase);
  const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(d, 32), _mm_srli_epi64(phase, 32));
  const __m128i high = _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(3, 1, 3, 1)),
                                          _mm_shuffle_epi32(odd, _MM_SHUFFLE(3, 1, 3, 1)));
  return _mm_sub_epi32(high, _mm_and_si128(_mm_srai_epi32(d, 31), phase));
}

// The low 32 bits of a * b (the same for signed and unsigned lanes).
inline __m128i MultiplyLow(__m128i a, __m128i b) {
  const __m128i even = _mm_mul_epu32(a, b);
  const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
  return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(2, 0, 2, 0)),
                            _mm_shuffle_epi32(odd, _MM_SHUFFLE(2, 0, 2, 0)));
}

// A frame and the one after it as 32-bit lanes [left0, right0, left1,
// right1], valued as Fetch values them (mono: right = left).
template <int Bits, int Channels>
inline __m128i LoadPair(const uint8_t* p) {
  __m128i words;  // the four samples as 16-bit values in the low half
  if constexpr (Bits == 16 && Channels == 2) {
    words = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
  } else if constexpr (Bits == 16) {
    uint32_t two;
    std::memcpy(&two, p, 4);
    words = _mm_unpacklo_epi16(_mm_cvtsi32_si128(static_cast<int>(two)), _mm_cvtsi32_si128(static_cast<int>(two)));
  } else {
    // 8-bit samples: (u - 128) * 256 is u in the high byte with its top
    // bit flipped.
    uint32_t bytes = 0;
    std::memcpy(&bytes, p, Channels * 2);
    words = _mm_xor_si128(_mm_unpacklo_epi8(_mm_setzero_si128(), _mm_cvtsi32_si128(static_cast<int>(bytes))),
                          _mm_set1_epi16(static_cast<int16_t>(0x8000)));
    if constexpr (Channels == 1) words = _mm_unpacklo_epi16(words, words);
  }
  return _mm_srai_epi32(_mm_unpacklo_epi16(words, words), 16);
}

inline __m128i ScaleLanes(__m128i sample, __m128i gain) {
  return _mm_srai_epi32(_mm_add_epi32(MultiplyLow(sample, gain), _mm_set1_epi32(0x8000)), 16);
}
#endif

#if defined(CORVANE_MIX_AVX2)
// The run below eight frames at a time, where the processor has AVX2: the
// same arithmetic, with a real 32-bit multiply. Frames k and k + 4 share a
// vector, so the lane-wise unpacks leave the frames in order.
__attribute__((target("avx2"))) inline __m256i HighProductWide(__m256i d, __m256i phase) {
  const __m256i even = _mm256_mul_epu32(d, phase);
  const __m256i odd = _mm256_mul_epu32(_mm256_srli_epi64(d, 32), _mm256_srli_epi64(phase, 32));
  const __m256i top = _mm256_unpacklo_epi32(_mm256_shuffle_epi32(even, _MM_SHUFFLE(3, 1, 3, 1)),
                                            _mm256_shuffle_epi32(odd, _MM_SHUFFLE(3, 1, 3, 1)));
  return _mm256_sub_epi32(top, _mm256_and_si256(_mm256_srai_epi32(d, 31), phase));
}

template <int Bits, int Channels>
__attribute__((target("avx2"))) size_t MixRunWide(const uint8_t* base, uint64_t& position, uint64_t step,
                                                  int32_t gain, int32_t* out, size_t count) {
  constexpr size_t kBlock = static_cast<size_t>(Channels) * (Bits / 8);
  const __m256i gains = _mm256_set1_epi32(gain);
  const __m256i half = _mm256_set1_epi32(0x8000);
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    uint64_t at[8];
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k) at[k] = position + static_cast<uint64_t>(k) * step;
    position += 8 * step;
    __m128i pairs[8];
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k) pairs[k] = LoadPair<Bits, Channels>(base + static_cast<size_t>(at[k] >> 32) * kBlock);
    const __m256i v0 = _mm256_setr_m128i(pairs[0], pairs[4]);
    const __m256i v1 = _mm256_setr_m128i(pairs[1], pairs[5]);
    const __m256i v2 = _mm256_setr_m128i(pairs[2], pairs[6]);
    const __m256i v3 = _mm256_setr_m128i(pairs[3], pairs[7]);
    const __m256i phase = _mm256_setr_epi32(static_cast<int32_t>(at[0]), static_cast<int32_t>(at[1]),
                                            static_cast<int32_t>(at[2]), static_cast<int32_t>(at[3]),
                                            static_cast<int32_t>(at[4]), static_cast<int32_t>(at[5]),
                                            static_cast<int32_t>(at[6]), static_cast<int32_t>(at[7]));
    const __m256i low01 = _mm256_unpacklo_epi32(v0, v1);
    const __m256i low23 = _mm256_unpacklo_epi32(v2, v3);
    const __m256i high01 = _mm256_unpackhi_epi32(v0, v1);
    const __m256i high23 = _mm256_unpackhi_epi32(v2, v3);
    const __m256i l0 = _mm256_unpacklo_epi64(low01, low23);
    const __m256i l1 = _mm256_unpacklo_epi64(high01, high23);
    const __m256i left = _mm256_srai_epi32(
        _mm256_add_epi32(_mm256_mullo_epi32(_mm256_add_epi32(l0, HighProductWide(_mm256_sub_epi32(l1, l0), phase)), gains), half),
        16);
    __m256i right = left;
    if constexpr (Channels == 2) {
      const __m256i r0 = _mm256_unpackhi_epi64(low01, low23);
      const __m256i r1 = _mm256_unpackhi_epi64(high01, high23);
      right = _mm256_srai_epi32(
          _mm256_add_epi32(_mm256_mullo_epi32(_mm256_add_epi32(r0, HighProductWide(_mm256_sub_epi32(r1, r0), phase)), gains),
                           half),
          16);
    }
    const __m256i first = _mm256_unpacklo_epi32(left, right);   // frames 0 1 | 4 5
    const __m256i second = _mm256_unpackhi_epi32(left, right);  // frames 2 3 | 6 7
    auto* pair = reinterpret_cast<__m256i*>(out + 2 * i);
    _mm256_storeu_si256(pair, _mm256_add_epi32(_mm256_loadu_si256(pair), _mm256_permute2x128_si256(first, second, 0x20)));
    _mm256_storeu_si256(pair + 1,
                        _mm256_add_epi32(_mm256_loadu_si256(pair + 1), _mm256_permute2x128_si256(first, second, 0x31)));
  }
  return i;
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

// Mixes count output frames whose source frames, and the frame after each,
// all lie in the ring from base on without wrapping and below the voice's
// limit, so no frame needs a test. position: the cursor's fraction past
// base, in 1/2^32 of a frame. A zero fraction adds nothing to the first
// sample, which is what the cursor on a whole frame plays.
template <int Bits, int Channels>
void MixRun(const uint8_t* base, uint64_t position, uint64_t step, int32_t gain, int32_t* out, size_t count) {
  constexpr size_t kBlock = static_cast<size_t>(Channels) * (Bits / 8);
  size_t i = 0;
#if defined(CORVANE_MIX_AVX2)
  if (HasAvx2()) {
    i = MixRunWide<Bits, Channels>(base, position, step, gain, out, count);
  }
#endif
#if defined(__SSE2__)
  // Each frame and the next come in one load, widened to
  // [left0, right0, left1, right1]; four frames are turned into one vector
  // per sample position and the arithmetic runs on all four at once.
  const __m128i gains = _mm_set1_epi32(gain);
  for (; i + 4 <= count; i += 4) {
    // Written out four times: through an array the compiler keeps the
    // lanes in memory and every vector load waits for the stores.
    const uint8_t* p0 = base + static_cast<size_t>(position >> 32) * kBlock;
    const auto phase0 = static_cast<int32_t>(static_cast<uint32_t>(position));
    position += step;
    const uint8_t* p1 = base + static_cast<size_t>(position >> 32) * kBlock;
    const auto phase1 = static_cast<int32_t>(static_cast<uint32_t>(position));
    position += step;
    const uint8_t* p2 = base + static_cast<size_t>(position >> 32) * kBlock;
    const auto phase2 = static_cast<int32_t>(static_cast<uint32_t>(position));
    position += step;
    const uint8_t* p3 = base + static_cast<size_t>(position >> 32) * kBlock;
    const auto phase3 = static_cast<int32_t>(static_cast<uint32_t>(position));
    position += step;
    const __m128i pairs[4] = {LoadPair<Bits, Channels>(p0), LoadPair<Bits, Channels>(p1),
                              LoadPair<Bits, Channels>(p2), LoadPair<Bits, Channels>(p3)};
    const __m128i phase = _mm_setr_epi32(phase0, phase1, phase2, phase3);
    const __m128i low01 = _mm_unpacklo_epi32(pairs[0], pairs[1]);
    const __m128i low23 = _mm_unpacklo_epi32(pairs[2], pairs[3]);
    const __m128i high01 = _mm_unpackhi_epi32(pairs[0], pairs[1]);
    const __m128i high23 = _mm_unpackhi_epi32(pairs[2], pairs[3]);
    const __m128i l0 = _mm_unpacklo_epi64(low01, low23);
    const __m128i l1 = _mm_unpacklo_epi64(high01, high23);
    const __m128i left = ScaleLanes(_mm_add_epi32(l0, HighProduct(_mm_sub_epi32(l1, l0), phase)), gains);
    __m128i right = left;
    if constexpr (Channels == 2) {
      const __m128i r0 = _mm_unpackhi_epi64(low01, low23);
      const __m128i r1 = _mm_unpackhi_epi64(high01, high23);
      right = ScaleLanes(_mm_add_epi32(r0, HighProduct(_mm_sub_epi32(r1, r0), phase)), gains);
    }
    auto* pair = reinterpret_cast<__m128i*>(out + 2 * i);
    _mm_storeu_si128(pair, _mm_add_epi32(_mm_loadu_si128(pair), _mm_unpacklo_epi32(left, right)));
    _mm_storeu_si128(pair + 1, _mm_add_epi32(_mm_loadu_si128(pair + 1), _mm_unpackhi_epi32(left, right)));
  }
#endif
  for (; i < count; ++i) {
    const uint8_t* p = base + static_cast<size_t>(position >> 32) * kBlock;
    int32_t left0;
    int32_t right0;
    int32_t left1;
    int32_t right1;
    Fetch<Bits, Channels>(p, left0, right0);
    Fetch<Bits, Channels>(p + kBlock, left1, right1);
    const auto phase = static_cast<uint32_t>(position);
    out[2 * i] += Scale(Between(left0, left1, phase), gain);
    out[2 * i + 1] += Scale(Between(right0, right1, phase), gain);
    position += step;
  }
}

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
      // Frames after the cursor's that the ring holds before it wraps and
      // the voice has written: while the cursor's next frame stays among
      // them, the frames go through the run without a test each.
      const uint64_t room = std::min({ringFrames - 1 - index, limit - 1 - played, uint64_t{1} << 30});
      if (room > 0) {
        const uint64_t reach = ((room << 32) - phase + step - 1) / step;
        const size_t run = static_cast<size_t>(std::min<uint64_t>(reach, frames - done));
        MixRun<Bits, Channels>(ring + index * kBlock, phase, step, gain, acc + 2 * done, run);
        const uint64_t advanced = static_cast<uint64_t>(phase) + run * step;
        const uint64_t whole = advanced >> 32;
        phase = static_cast<uint32_t>(advanced);
        played += whole;
        index += whole;
        while (index >= ringFrames) index -= ringFrames;
        done += run;
        continue;
      }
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
          left = Between(left0, left1, phase);
          right = Between(right0, right1, phase);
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
