#pragma once
// Makes CVorbis sources of files named .ogg or .OGG.
#include <memory>

#include "base/charset.h"
#include "sound/sound_loader.h"

namespace corvane {

class CVorbisLoader : public ISoundLoader {
 public:
  explicit CVorbisLoader(std::shared_ptr<CFileFactory> files = nullptr, int charset = kCharsetShiftJis)
      : files(std::move(files)), charset(charset) {}
  void GetExtensions(std::vector<std::string>& out) const override;
  bool Load(std::shared_ptr<ISound>& out, CFile& file) override;

 private:
  std::shared_ptr<CFileFactory> files;
  int charset;
};

}  // namespace corvane
