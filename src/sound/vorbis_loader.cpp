/*
 * Builds CVorbis sources with the loader's file factory and charset; if the file fails to open,
 * out is left as it was and true is returned.
 */
#include "sound/vorbis_loader.h"

#include "sound/vorbis.h"

namespace corvane {

void CVorbisLoader::GetExtensions(std::vector<std::string>& out) const {
  out.push_back("ogg");
  out.push_back("OGG");
}

bool CVorbisLoader::Load(std::shared_ptr<ISound>& out, CFile& file) {
  auto sound = std::make_shared<CVorbis>(files, charset);
  if (sound->Open(file)) return true;
  out = std::move(sound);
  return false;
}

}  // namespace corvane
