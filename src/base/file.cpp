/*
 * Reads game files through a shared stdio stream, opened once the path layer has resolved a game
 * path under the game-data folder, and splits file names by scanning them character by character.
 * CFile holds the stream and the game path; Seek computes an absolute target itself and Size seeks
 * to the end and back, so both move the stream only through fseeko. CFileName rescans its path
 * with FindSplitPoints on every query.
 */
#include "base/file.h"

#include "base/os_calls.h"
#include "base/path.h"

namespace corvane {
namespace {

// How a byte scan of a file name steps: the engine's default character set,
// in which a trail byte can look like '\' or '/'.
struct CSplitPoints {
  size_t lastSeparator = std::string::npos;
  // Reset at each separator, so a dot in a folder name is never taken for the start of the
  // extension.
  size_t lastDot = std::string::npos;  // within the last component only
};

CSplitPoints FindSplitPoints(const std::string& path, int charset) {
  CSplitPoints points;
  const char* begin = path.data();
  const char* end = begin + path.size();
  const char* p = begin;
  while (p < end) {
    size_t n = CharLength(p, end, charset);
    // Testing n == 1 skips a 0x5C or 0x2F that is a trail byte of a multibyte character.
    if (n == 1 && (*p == '\\' || *p == '/')) {
      points.lastSeparator = static_cast<size_t>(p - begin);
      points.lastDot = std::string::npos;
    } else if (n == 1 && *p == '.') {
      points.lastDot = static_cast<size_t>(p - begin);
    }
    p += n;
  }
  return points;
}

}  // namespace

CFile::~CFile() = default;

std::unique_ptr<CFile> CFile::Clone(bool copyState) const {
  auto copy = std::make_unique<CFile>();
  if (copyState) {
    // Both objects then use one FILE, so a read through either moves the position seen by the
    // other.
    copy->stream = stream;
    copy->name = name;
  }
  return copy;
}

bool CFile::Open(const std::string& path) {
  Close();
  std::string native;
  if (ResolveExistingPath(GameDataFolder(), path, native)) return true;
  FILE* f = std::fopen(native.c_str(), "rb");
  if (!f) return true;
  // fopen succeeds on a directory here; only regular files are files.
  os::CFileStatus st;
  if (os::StatusOfStream(f, st) || !st.regularFile) {
    std::fclose(f);
    return true;
  }
  // The deleter closes the FILE only when the last CFile sharing it lets go.
  stream.reset(f, [](FILE* file) { std::fclose(file); });
  name = path;
  return false;
}

size_t CFile::Read(void* buffer, size_t count) {
  if (!stream || count == 0) return 0;
  return std::fread(buffer, 1, count, stream.get());
}

int CFile::Seek(int64_t offset, int origin) {
  if (!stream) return -1;
  int64_t base = 0;
  switch (origin) {
    case 0:
      base = 0;
      break;
    case 1:
      base = Tell();
      break;
    case 2:
      base = Size();
      break;
    default:
      return -1;
  }
  if (base < 0) return -1;
  int64_t target = 0;
  // Rejects a sum that overflows int64_t or lands before the start; Seek(-10, 2) on a 4-byte file
  // gives -6 and returns -1.
  if (__builtin_add_overflow(base, offset, &target) || target < 0) return -1;
  return fseeko(stream.get(), static_cast<off_t>(target), SEEK_SET) == 0 ? 0 : -1;
}

int64_t CFile::Tell() {
  if (!stream) return -1;
  return static_cast<int64_t>(ftello(stream.get()));
}

int64_t CFile::Size() {
  if (!stream) return -1;
  off_t here = ftello(stream.get());
  if (here < 0) return -1;
  if (fseeko(stream.get(), 0, SEEK_END) != 0) return -1;
  off_t size = ftello(stream.get());
  // Returns to the saved position, so calling Size does not move later reads.
  fseeko(stream.get(), here, SEEK_SET);
  return static_cast<int64_t>(size);
}

int CFile::Close() {
  if (!stream) return -1;
  stream.reset();
  name.clear();
  return 0;
}

bool CFile::ReadAll(std::string& out) {
  int64_t size = Size();
  if (size < 0 || Seek(0, 0) != 0) return true;
  out.resize(static_cast<size_t>(size));
  size_t got = Read(out.data(), out.size());
  // A short read shrinks out to the bytes that arrived, and the comparison below then reports
  // failure.
  out.resize(got);
  return got != static_cast<size_t>(size);
}

std::unique_ptr<CFile> CFileFactory::Create() { return std::make_unique<CFile>(); }

std::string CFileName::Directory() const {
  CSplitPoints points = FindSplitPoints(path, charset);
  if (points.lastSeparator == std::string::npos) return std::string();
  return path.substr(0, points.lastSeparator);
}

std::string CFileName::DirectoryWithSeparator() const {
  CSplitPoints points = FindSplitPoints(path, charset);
  if (points.lastSeparator == std::string::npos) return std::string();
  // The separator added is always '\', whichever separator the path used.
  return path.substr(0, points.lastSeparator) + separator;
}

std::string CFileName::BaseName() const {
  CSplitPoints points = FindSplitPoints(path, charset);
  size_t start = points.lastSeparator == std::string::npos ? 0 : points.lastSeparator + 1;
  // For "a\b.c.txt" the last separator is at 1 and the last dot at 5, giving base name "b.c" and
  // extension "txt".
  size_t stop = points.lastDot == std::string::npos ? path.size() : points.lastDot;
  return path.substr(start, stop - start);
}

std::string CFileName::Extension() const {
  CSplitPoints points = FindSplitPoints(path, charset);
  if (points.lastDot == std::string::npos) return std::string();
  return path.substr(points.lastDot + 1);
}

// Without a separator this is the base name alone: "x.png" gives "x".
std::string CFileName::PathWithoutExtension() const { return DirectoryWithSeparator() + BaseName(); }

}  // namespace corvane
