#pragma once
// A loader that makes one kind of source for the file extensions it
// lists: the WAVE and Vorbis loaders differ only in these two things.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/charset.h"
#include "sound/sound_loader.h"

namespace corvane {

template <class TSound>
class CSourceLoader : public ISoundLoader {
 public:
  CSourceLoader(std::vector<std::string> extensions, std::shared_ptr<CFileFactory> files, int charset)
      : extensions(std::move(extensions)), files(std::move(files)), charset(charset) {}
  void GetExtensions(std::vector<std::string>& out) const override {
    out.insert(out.end(), extensions.begin(), extensions.end());
  }
  bool Load(std::shared_ptr<ISound>& out, CFile& file) override {
    auto sound = std::make_shared<TSound>(files, charset);
    if (sound->Open(file)) return true;
    out = std::move(sound);
    return false;
  }

 private:
  std::vector<std::string> extensions;
  std::shared_ptr<CFileFactory> files;
  int charset;
};

}  // namespace corvane
