#pragma once
// Makes CWave sources of files named .wav or .WAV.
#include "sound/source_loader.h"
#include "sound/wave.h"

namespace corvane {

class CWaveLoader : public CSourceLoader<CWave> {
 public:
  explicit CWaveLoader(std::shared_ptr<CFileFactory> files = nullptr, int charset = kCharsetShiftJis)
      : CSourceLoader({"wav", "WAV"}, std::move(files), charset) {}
};

}  // namespace corvane
