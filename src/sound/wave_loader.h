#pragma once
// Makes CWave sources of files named .wav or .WAV.
#include <memory>

#include "base/charset.h"
#include "sound/sound_loader.h"

namespace corvane {

class CWaveLoader : public ISoundLoader {
 public:
  explicit CWaveLoader(std::shared_ptr<CFileFactory> files = nullptr, int charset = kCharsetShiftJis)
      : files(std::move(files)), charset(charset) {}
  void GetExtensions(std::vector<std::string>& out) const override;
  bool Load(std::shared_ptr<ISound>& out, CFile& file) override;

 private:
  std::shared_ptr<CFileFactory> files;
  int charset;
};

}  // namespace corvane
