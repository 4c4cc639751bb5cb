#pragma once
// One image format's decoder. Load reads an opened file from its current
// position (the dispatcher rewinds it first) and fills the given surface
// through Init, Lock, GetLine and Unlock.
#include <string>
#include <vector>

#include "base/file.h"
#include "graphics/surface.h"

namespace corvane {

class IGraphicLoader {
 public:
  virtual ~IGraphicLoader() = default;
  // File-name extensions handled, without the dot, compared case-sensitively.
  virtual void GetExtensions(std::vector<std::string>& out) const = 0;
  // Returns true (failed) for a file that is not of this kind or cannot be
  // decoded; no message is written.
  virtual bool Load(ISurface& surface, CFile& file) = 0;
};

}  // namespace corvane
