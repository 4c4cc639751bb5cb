/*
 * Resolves a sound by name across a list of loaders: the name itself with loaders matching its
 * extension, then all loaders through Load, then the name with each loader's extensions as
 * separate files. Every attempt goes through LoadFromStart, so several loaders can be tried one
 * after another on one open file. Each method returns true on failure, and the first loader that
 * succeeds ends the search.
 */
#include "sound/sound_loaders.h"

#include <algorithm>

#include "sound/vorbis_loader.h"
#include "sound/wave_loader.h"

namespace corvane {

// A seek that fails counts as this loader failing, so Load simply moves on to the next loader.
bool CSoundLoaders::LoadFromStart(ISoundLoader& loader, std::shared_ptr<ISound>& out, CFile& file) {
  // The loader before may have left the file anywhere.
  if (file.Seek(0, 0) != 0) return true;
  return loader.Load(out, file);
}

bool CSoundLoaders::Load(std::shared_ptr<ISound>& out, CFile& file) {
  for (const auto& loader : loaders)
    if (!LoadFromStart(*loader, out, file)) return false;
  return true;
}

void CSoundLoaders::AddLoader(std::shared_ptr<ISoundLoader> loader) {
  // Duplicates are compared by pointer, so two distinct loaders of the same type are both kept.
  if (!loader || std::find(loaders.begin(), loaders.end(), loader) != loaders.end()) return;
  loaders.push_back(std::move(loader));
}

bool CSoundLoaders::LoadByName(std::shared_ptr<ISound>& out, const std::string& name) {
  if (!files) return true;
  std::vector<std::string> extensions;
  std::unique_ptr<CFile> file = files->Create();
  // A name that does not open as given skips both passes over it and goes straight to the
  // extension pass.
  if (file && !file->Open(name)) {
    std::string extension = CFileName(name, charset).Extension();
    if (!extension.empty()) {
      for (const auto& loader : loaders) {
        extensions.clear();
        loader->GetExtensions(extensions);
        if (std::find(extensions.begin(), extensions.end(), extension) == extensions.end()) continue;
        if (!LoadFromStart(*loader, out, *file)) return false;
      }
    }
    // Reached only when no matching loader succeeded, and it tries those loaders again along with
    // the rest.
    if (!Load(out, *file)) return false;
  }
  for (const auto& loader : loaders) {
    extensions.clear();
    loader->GetExtensions(extensions);
    for (const auto& extension : extensions) {
      std::unique_ptr<CFile> candidate = files->Create();
      if (!candidate || candidate->Open(name + "." + extension)) continue;
      if (!LoadFromStart(*loader, out, *candidate)) return false;
    }
  }
  return true;
}

bool CSoundLoaders::LacksFile(const std::string& name) const {
  if (!files) return true;
  std::unique_ptr<CFile> file = files->Create();
  if (file && !file->Open(name)) return false;
  std::vector<std::string> extensions;
  for (const auto& loader : loaders) {
    extensions.clear();
    loader->GetExtensions(extensions);
    for (const auto& extension : extensions) {
      std::unique_ptr<CFile> candidate = files->Create();
      if (candidate && !candidate->Open(name + "." + extension)) return false;
    }
  }
  return true;
}

std::shared_ptr<CSoundLoaders> MakeStandardSoundLoaders(std::shared_ptr<CFileFactory> files, int charset) {
  auto list = std::make_shared<CSoundLoaders>(files, charset);
  list->AddLoader(std::make_shared<CVorbisLoader>(files, charset));
  list->AddLoader(std::make_shared<CWaveLoader>(files, charset));
  return list;
}

}  // namespace corvane
