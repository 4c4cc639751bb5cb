/*
 * Plays an MJA movie into one surface. Open resets the player, checks the 8-byte header, indexes
 * each frame's offset and sizes, sizes two read buffers for the largest complete frame and decodes
 * frame 0 at once. Update, called once per display frame, turns elapsed clock time into a frame
 * number and decodes that frame through DecodeFrame, which reads the frame's bytes again and hands
 * them to the JPEG decoder. interval doubles as the playing flag: a failed Open or the end of a
 * non-looping movie leaves it at 0.
 */
#include "graphics/mja.h"

#include <algorithm>

namespace corvane {
namespace {

// Lowest byte first: 1E 00 00 00 gives 30.
uint32_t LittleEndian32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

bool CMja::Open(std::shared_ptr<ISurface> newTarget, std::unique_ptr<CFile> newFile, bool newLoop) {
  // Every field is reset before the checks, so a failed Open leaves no frames, a current frame of
  // -1 and a stopped player.
  target = std::move(newTarget);
  file = std::move(newFile);
  loop = newLoop;
  started = false;
  startTime = 0;
  interval = 0.0;
  fps = 0;
  currentFrame = -1;
  frames.clear();
  if (!target || !file) return true;

  uint8_t header[8];
  if (file->Read(header, 8) != 8) return true;
  if (header[0] != 'M' || header[1] != 'J' || header[2] != 'A') return true;
  flags = header[3];
  fps = LittleEndian32(header + 4);
  if (fps == 0) return true;
  if (IndexFrames() || frames.empty()) {
    frames.clear();
    return true;
  }
  interval = 1000.0 / fps;
  currentFrame = 0;
  DecodeFrame(0);
  return false;
}

bool CMja::IndexFrames() {
  int64_t size = file->Size();
  if (size < 0) return true;
  size_t largestColour = 0;
  size_t largestAlpha = 0;
  for (;;) {
    uint8_t field[4];
    if (file->Read(field, 4) != 4) break;  // the end (a partial size field lists nothing)
    CFrame frame;
    frame.colourSize = LittleEndian32(field);
    frame.offset = file->Tell();
    if (frame.offset < 0) return true;
    // Sizes are capped at the bytes that remain: a lying size lists one
    // truncated frame and ends the index instead of allocating for it.
    if (frame.colourSize > size - frame.offset || file->Seek(frame.colourSize, 1) != 0) {
      frames.push_back(frame);
      break;
    }
    // With the alpha flag, a 4-byte alpha size and the alpha image follow each colour image; a
    // frame cut off anywhere in them is listed but not complete.
    if (HasAlpha()) {
      if (file->Read(field, 4) != 4) {
        frames.push_back(frame);
        break;
      }
      frame.alphaSize = LittleEndian32(field);
      int64_t here = file->Tell();
      if (here < 0 || frame.alphaSize > size - here || file->Seek(frame.alphaSize, 1) != 0) {
        frames.push_back(frame);
        break;
      }
    }
    frame.complete = true;
    largestColour = std::max<size_t>(largestColour, frame.colourSize);
    largestAlpha = std::max<size_t>(largestAlpha, frame.alphaSize);
    frames.push_back(frame);
  }
  // Sized for complete frames only; DecodeFrame refuses incomplete ones before any read.
  colourBuffer.assign(largestColour, 0);
  alphaBuffer.assign(largestAlpha, 0);
  return false;
}

bool CMja::DecodeFrame(size_t index) {
  if (index >= frames.size() || !target || !file) return true;
  const CFrame& frame = frames[index];
  if (!frame.complete || file->Seek(frame.offset, 0) != 0) return true;
  if (file->Read(colourBuffer.data(), frame.colourSize) != frame.colourSize) return true;
  const uint8_t* alpha = nullptr;
  if (HasAlpha()) {
    // Skips the alpha size field that IndexFrames already read.
    if (file->Seek(4, 1) != 0) return true;
    if (file->Read(alphaBuffer.data(), frame.alphaSize) != frame.alphaSize) return true;
    alpha = alphaBuffer.data();
  }
  return decoder.Decode(*target, colourBuffer.data(), frame.colourSize, alpha, frame.alphaSize);
}

void CMja::Update() {
  if (!IsPlaying()) return;
  uint64_t now = clock.Now();
  // The first call only takes the start time, since Open already decoded frame 0.
  if (!started) {
    started = true;
    startTime = now;
    return;
  }
  uint64_t elapsed = now > startTime ? now - startTime : 0;
  uint64_t last = frames.size() - 1;
  // Integer arithmetic, so frame k starts exactly at k x 1000 / fps ms;
  // split by whole seconds so that the product cannot overflow.
  uint64_t seconds = elapsed / 1000;
  // seconds * fps is computed only when seconds <= last / fps, so it stays at or below last. With
  // fps 30, elapsed 2500 gives 2 x 30 + 500 x 30 / 1000 = 75; with 50 frames, last is 49 and 49 /
  // 30 = 1 < 2, so the result is frame 49.
  uint64_t frame = seconds > last / fps ? last : seconds * fps + (elapsed % 1000) * fps / 1000;
  if (frame >= last) {
    frame = last;
    // Looping restarts the clock as the last frame is shown, so the next updates count from frame
    // 0 again.
    if (loop)
      startTime = now;
    else
      interval = 0.0;
  }
  // An unchanged frame is not decoded again.
  if (static_cast<int64_t>(frame) == currentFrame) return;
  currentFrame = static_cast<int64_t>(frame);
  DecodeFrame(static_cast<size_t>(frame));
}

}  // namespace corvane
