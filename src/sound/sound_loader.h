#pragma once
// Turns an opened file into a sound source. Loaders are tried one after the
// other on the same file, so a loader that fails leaves the file open.
#include <memory>
#include <string>
#include <vector>

#include "base/file.h"
#include "sound/sound.h"

namespace corvane {

class ISoundLoader {
 public:
  virtual ~ISoundLoader() = default;
  // Appends the file extensions this loader reads, in the order to try them.
  virtual void GetExtensions(std::vector<std::string>& out) const = 0;
  // True on failure; out is set only on success.
  virtual bool Load(std::shared_ptr<ISound>& out, CFile& file) = 0;
};

}  // namespace corvane
