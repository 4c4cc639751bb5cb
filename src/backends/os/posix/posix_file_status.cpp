// File status through stat(2) and fstat(2).
#include <sys/stat.h>

#include "base/os_calls.h"

namespace corvane::os {
namespace {

// The modification time keeps its nanoseconds. Device and inode together identify the same file
// under different paths.
void Fill(const struct stat& st, CFileStatus& out) {
  out.regularFile = S_ISREG(st.st_mode);
  out.folder = S_ISDIR(st.st_mode);
  out.size = static_cast<int64_t>(st.st_size);
  out.modifiedSeconds = static_cast<int64_t>(st.st_mtim.tv_sec);
  out.modifiedNanoseconds = static_cast<int64_t>(st.st_mtim.tv_nsec);
  out.device = static_cast<uint64_t>(st.st_dev);
  out.inode = static_cast<uint64_t>(st.st_ino);
}

}  // namespace

bool StatusOfPath(const std::string& path, CFileStatus& out) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return true;
  Fill(st, out);
  return false;
}

bool StatusOfStream(FILE* stream, CFileStatus& out) {
  struct stat st {};
  // A null stream fails before fileno is called. Like StatusOfPath, it returns true on failure.
  if (stream == nullptr || fstat(fileno(stream), &st) != 0) return true;
  Fill(st, out);
  return false;
}

}  // namespace corvane::os
