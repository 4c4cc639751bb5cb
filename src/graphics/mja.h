#pragma once
// MJA movies: "MJA", a flags byte (bit 0: every frame has an alpha image), a
// 32-bit little-endian frame rate, then frames of [size, colour JPEG] and,
// with the flag, [size, grey alpha JPEG]. Played frame by frame into one
// surface on the engine clock, optionally looping.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/clock.h"
#include "base/file.h"
#include "graphics/jpg.h"
#include "graphics/surface.h"

namespace corvane {

class CMja {
 public:
  explicit CMja(IClock& clock) : clock(clock) {}
  CMja(const CMja&) = delete;
  CMja& operator=(const CMja&) = delete;

  // Indexes the file once and decodes frame 0 into target (format 1, or 2
  // with alpha). Returns true for a wrong signature, a truncated header, a
  // frame rate of 0 or a file without frames. A frame truncated by the end
  // of the file is listed, but decoding it fails.
  bool Open(std::shared_ptr<ISurface> target, std::unique_ptr<CFile> file, bool loop);
  // Once per display frame: the first call takes the start time; later calls
  // show frame floor(elapsed x fps / 1000). At the last frame a looping movie
  // restarts its clock, any other stops and holds that frame. A frame is
  // decoded only when it differs from the one shown; one that fails to
  // decode is skipped without a message.
  void Update();
  bool IsPlaying() const { return interval != 0.0; }

  size_t GetFrameCount() const { return frames.size(); }
  // The frame last put into the surface (or attempted); -1 before Open.
  int64_t GetCurrentFrame() const { return currentFrame; }
  uint32_t GetFramesPerSecond() const { return fps; }
  bool HasAlpha() const { return (flags & 1) != 0; }
  // Decodes frame index into the target. Returns true on failure.
  bool DecodeFrame(size_t index);

 private:
  struct CFrame {
    int64_t offset = 0;  // of the colour image
    uint32_t colourSize = 0;
    uint32_t alphaSize = 0;
    bool complete = false;  // every byte of the frame is in the file
  };
  bool IndexFrames();

  IClock& clock;
  CJpg decoder;
  std::shared_ptr<ISurface> target;
  std::unique_ptr<CFile> file;
  uint8_t flags = 0;
  uint32_t fps = 0;
  std::vector<CFrame> frames;
  bool loop = false;
  bool started = false;
  uint64_t startTime = 0;
  double interval = 0.0;  // milliseconds per frame; 0 = stopped
  int64_t currentFrame = -1;
  std::vector<uint8_t> colourBuffer;
  std::vector<uint8_t> alphaBuffer;
};

}  // namespace corvane
