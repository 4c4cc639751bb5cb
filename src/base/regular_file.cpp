/*
 * Adds a regular-file check on top of CFile's open, and answers size and type queries through the
 * file system's status of an open stream.
 */
#include "base/regular_file.h"

#include "base/os_calls.h"

namespace corvane {

bool IsRegularStream(FILE* stream) {
  os::CFileStatus st;
  // A null stream or a failed status query counts as not regular.
  return stream != nullptr && !os::StatusOfStream(stream, st) && st.regularFile;
}

int64_t StreamLength(FILE* stream) {
  os::CFileStatus st;
  if (stream == nullptr || os::StatusOfStream(stream, st)) return -1;
  return st.size;
}

std::unique_ptr<CFile> CRegularFile::Clone(bool copyState) const {
  auto copy = std::make_unique<CRegularFile>();
  // Without copyState the clone is a fresh, unopened CRegularFile.
  if (copyState) {
    copy->stream = stream;
    copy->name = name;
  }
  return copy;
}

bool CRegularFile::Open(const std::string& path) {
  if (CFile::Open(path)) return true;
  // The base open succeeded, but a non-regular stream is closed again and reported as a failure.
  if (!IsRegularStream(stream.get())) {
    Close();
    return true;
  }
  return false;
}

int64_t CRegularFile::Size() { return stream ? StreamLength(stream.get()) : -1; }

}  // namespace corvane
