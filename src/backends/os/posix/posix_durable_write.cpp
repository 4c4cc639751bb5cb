// The durable file replacement (write, fsync, rename, fsync the folder) and
// file removal.
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "base/os_calls.h"

namespace corvane::os {
namespace {

std::string ParentFolder(const std::string& native) {
  size_t slash = native.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return native.substr(0, slash);
}

bool WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return true;
    }
    if (n == 0) return true;
    p += n;
    left -= static_cast<size_t>(n);
  }
  return false;
}

// Owns a file descriptor.
class CFd {
 public:
  explicit CFd(int fd) : fd(fd) {}
  ~CFd() { Close(); }
  CFd(const CFd&) = delete;
  CFd& operator=(const CFd&) = delete;
  int Get() const { return fd; }
  // true when closing reported an error (a late write failure on some file systems).
  bool Close() {
    if (fd < 0) return false;
    int r = close(fd);
    fd = -1;
    return r != 0;
  }

 private:
  int fd;
};

// Opens a fresh temporary file beside target; the name is returned in temp.
int CreateTemporaryBeside(const std::string& target, std::string& temp) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = target + ".tmp" + std::to_string(getpid()) + "_" + std::to_string(counter++);
    // 0666 lets the umask decide, as for any file the engine creates.
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

bool ReplaceFileDurably(const std::string& target, std::string_view bytes) {
  std::string temp;
  CFd fd(CreateTemporaryBeside(target, temp));
  if (fd.Get() < 0) return true;
  // The data must be on disk before the rename makes it the file, or a crash
  // could leave a renamed but empty file.
  bool failed = WriteAll(fd.Get(), bytes) || fsync(fd.Get()) != 0;
  failed = fd.Close() || failed;
  if (!failed) failed = rename(temp.c_str(), target.c_str()) != 0;
  if (failed) {
    unlink(temp.c_str());
    return true;
  }
  // Make the rename itself durable; a failure here leaves a complete file.
  CFd folder(open(ParentFolder(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.Get() >= 0) fsync(folder.Get());
  return false;
}

bool RemoveNativeFile(const std::string& path) { return unlink(path.c_str()) != 0; }

}  // namespace corvane::os
