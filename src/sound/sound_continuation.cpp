#include "sound/sound_continuation.h"

#include "base/charset.h"

namespace corvane {

bool ContinuationName(const std::string& name, int charset, std::string& out) {
  // Cut on the original bytes: the path layer's own separators stay as the
  // script wrote them.
  std::string extension = CFileName(name, charset).Extension();
  std::string stem = extension.empty() ? name : name.substr(0, name.size() - extension.size() - 1);
  // Character starts of the stem, to know the last two are single bytes.
  size_t last = std::string::npos;
  size_t beforeLast = std::string::npos;
  const char* begin = stem.data();
  const char* end = begin + stem.size();
  for (const char* p = begin; p < end;) {
    beforeLast = last;
    last = static_cast<size_t>(p - begin);
    size_t n = CharLength(p, end, charset);
    p += n == 0 ? 1 : n;
  }
  if (last == std::string::npos || beforeLast == std::string::npos) return false;
  if (last != stem.size() - 1 || beforeLast != stem.size() - 2) return false;
  if (stem[beforeLast] != '_' || stem[last] != 'a') return false;
  out = stem;
  out.back() = 'b';
  if (!extension.empty()) out += "." + extension;
  return true;
}

std::unique_ptr<CFile> OpenContinuation(CFileFactory* files, const std::string& name, int charset) {
  std::string next;
  if (!files || !ContinuationName(name, charset, next)) return nullptr;
  std::unique_ptr<CFile> file = files->Create();
  if (!file || file->Open(next)) return nullptr;
  return file;
}

}  // namespace corvane
