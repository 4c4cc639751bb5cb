#pragma once
// Photoshop documents: the merged (flattened) image of 8-bit RGB files with
// 3 or 4 channels, raw or PackBits-compressed. Layers, masks and resources
// are skipped.
#include <string>
#include <vector>

#include "graphics/graphic_loader.h"

namespace corvane {

class CPsdLoader : public IGraphicLoader {
 public:
  void GetExtensions(std::vector<std::string>& out) const override;
  // 3 channels -> format 1; 4 channels -> format 2, whose colour Photoshop
  // stored matted against white and is un-matted here (an all-zero alpha
  // channel means the document has no transparency: every pixel becomes
  // opaque). Refuses version 2 (large documents), other colour modes and
  // depths, and any count, length or run that the file does not back.
  bool Load(ISurface& surface, CFile& file) override;

  // Un-matting from white is on by default.
  void SetUnmatte(bool on) { unmatte = on; }

 private:
  bool DecodeRaw(ISurface& surface, int channels);
  bool DecodeRle(ISurface& surface, int channels);
  void FinishAlpha(ISurface& surface, int channels);

  bool unmatte = true;
  std::vector<uint8_t> data;  // image data as read from the file
  std::vector<uint8_t> row;   // one decoded channel row
};

}  // namespace corvane
