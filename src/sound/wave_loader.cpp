/*
 * Builds CWave sources with the loader's file factory and charset; if the file fails to open, out
 * is left as it was and true is returned.
 */
#include "sound/wave_loader.h"

#include "sound/wave.h"

namespace corvane {

void CWaveLoader::GetExtensions(std::vector<std::string>& out) const {
  out.push_back("wav");
  out.push_back("WAV");
}

bool CWaveLoader::Load(std::shared_ptr<ISound>& out, CFile& file) {
  auto sound = std::make_shared<CWave>(files, charset);
  if (sound->Open(file)) return true;
  out = std::move(sound);
  return false;
}

}  // namespace corvane
