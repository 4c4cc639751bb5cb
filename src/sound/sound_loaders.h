#pragma once
// Finds and decodes a sound by the name a script gives: by its extension
// first, then by every loader, then by the name with each extension added.
#include <memory>
#include <string>
#include <vector>

#include "base/charset.h"
#include "base/file.h"
#include "sound/sound_loader.h"

namespace corvane {

class CSoundLoaders : public ISoundLoader {
 public:
  explicit CSoundLoaders(std::shared_ptr<CFileFactory> files, int charset = kCharsetShiftJis)
      : files(std::move(files)), charset(charset) {}

  // The list declares no extensions of its own.
  void GetExtensions(std::vector<std::string>& out) const override {}
  // Tries each loader in list order, each on the file from its start.
  bool Load(std::shared_ptr<ISound>& out, CFile& file) override;
  // Ignores a null loader and one already in the list.
  void AddLoader(std::shared_ptr<ISoundLoader> loader);
  // When name opens as it is: the loaders listing its extension exactly
  // (case matters), then every loader. Then, for every loader and each of
  // its extensions in order, name + "." + extension. So a bare name looks
  // for name.ogg, name.OGG, name.wav and name.WAV when the Vorbis loader is
  // listed first. True on failure.
  bool LoadByName(std::shared_ptr<ISound>& out, const std::string& name);
  // Whether LoadByName would find a file to try at all: name itself or name
  // with one of the loaders' extensions opens. Nothing is decoded. True when
  // there is none.
  bool LacksFile(const std::string& name) const;

  const std::vector<std::shared_ptr<ISoundLoader>>& Loaders() const { return loaders; }

 private:
  static bool LoadFromStart(ISoundLoader& loader, std::shared_ptr<ISound>& out, CFile& file);

  std::shared_ptr<CFileFactory> files;
  int charset;
  std::vector<std::shared_ptr<ISoundLoader>> loaders;
};

// The engine's list: Vorbis first, then WAVE, both continuing ..._a files
// with ..._b ones opened through files.
std::shared_ptr<CSoundLoaders> MakeStandardSoundLoaders(std::shared_ptr<CFileFactory> files,
                                                        int charset = kCharsetShiftJis);

}  // namespace corvane
