#pragma once
// An output without a device: each Pump mixes exactly the frames the engine
// clock has advanced since the last one, and can keep everything it mixed
// (for writing a run's sound to a WAVE file, and for tests). Headless runs
// use it, so their sound is the same from run to run.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "sound/audio_output.h"
#include "sound/clock_frame_counter.h"

namespace corvane {

class CVirtualAudioOutput : public IAudioOutput {
 public:
  explicit CVirtualAudioOutput(std::shared_ptr<IClock> clock, bool record = false)
      : clock(std::move(clock)), record(record) {}

  // The clock's reading now is the start of the output.
  bool Open(std::shared_ptr<CSoundMixer> mixer, std::string& error) override;
  void Close() override;
  void Pump() override;
  bool IsOpen() const override { return mixer != nullptr; }

  // Mixes frames frames now, whatever the clock says (the next Pump still
  // mixes only what the clock adds).
  void MixFrames(uint64_t frames);
  void SetRecording(bool on) { record = on; }
  // Interleaved 16-bit stereo samples of everything mixed while recording.
  const std::vector<int16_t>& Recorded() const { return recorded; }
  std::vector<int16_t> TakeRecorded() { return std::move(recorded); }
  uint64_t MixedFrames() const { return mixed; }
  uint32_t OutputRate() const { return mixer ? mixer->OutputRate() : 0; }

 private:
  std::shared_ptr<IClock> clock;
  std::shared_ptr<CSoundMixer> mixer;
  CClockFrameCounter counter;
  bool record;
  std::vector<int16_t> recorded;
  std::vector<int16_t> scratch;
  uint64_t mixed = 0;
};

}  // namespace corvane
