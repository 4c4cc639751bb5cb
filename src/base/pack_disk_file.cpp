/*
 * Helpers that ask the operating system, through fstat, whether an open stream is a regular file
 * and how long it is, and a disk file that refuses anything else.
 */
#include "base/pack_disk_file.h"

#include <sys/stat.h>

namespace corvane {

bool IsRegularStream(FILE* stream) {
  struct stat st {};
  return stream != nullptr && fstat(fileno(stream), &st) == 0 && S_ISREG(st.st_mode);
}

int64_t StreamLength(FILE* stream) {
  struct stat st {};
  if (stream == nullptr || fstat(fileno(stream), &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

std::unique_ptr<CFile> CRegularFile::Clone(bool copyState) const {
  auto copy = std::make_unique<CRegularFile>();
  if (copyState) {
    copy->stream = stream;
    copy->name = name;
  }
  return copy;
}

bool CRegularFile::Open(const std::string& path) {
  if (CFile::Open(path)) return true;
  // A directory can also open as a stream, so it is closed here and reported as a failure (true).
  if (!IsRegularStream(stream.get())) {
    Close();
    return true;
  }
  return false;
}

int64_t CRegularFile::Size() { return stream ? StreamLength(stream.get()) : -1; }

}  // namespace corvane
