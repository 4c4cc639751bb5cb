#pragma once
// Makes CVorbis sources of files named .ogg or .OGG.
#include "sound/source_loader.h"
#include "sound/vorbis.h"

namespace corvane {

class CVorbisLoader : public CSourceLoader<CVorbis> {
 public:
  explicit CVorbisLoader(std::shared_ptr<CFileFactory> files = nullptr, int charset = kCharsetShiftJis)
      : CSourceLoader({"ogg", "OGG"}, std::move(files), charset) {}
};

}  // namespace corvane
