#include "base/file_system.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "base/path.h"

namespace corvane {
namespace {

// Creates every folder on the way to the file at native (failures ignored:
// opening the file reports what matters).
void CreateParentFolders(const std::string& native) {
  for (size_t i = 1; i < native.size(); ++i) {
    if (native[i] != '/') continue;
    std::string prefix = native.substr(0, i);
    mkdir(prefix.c_str(), 0777);
  }
}

std::string NativeForWriting(const std::string& path) {
  return NativePathForWriting(GameDataFolder(), path);
}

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

time_t FileTime(const std::string& path, int* parts) {
  std::string native;
  if (ResolveExistingPath(GameDataFolder(), path, native)) return 0;
  struct stat st;
  if (stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  struct tm local = {};
  time_t modified = st.st_mtime;
  if (!localtime_r(&modified, &local)) return 0;
  if (parts) {
    parts[0] = local.tm_sec;
    parts[1] = local.tm_min;
    parts[2] = local.tm_hour;
    parts[3] = local.tm_mday;
    parts[4] = local.tm_mon;
    parts[5] = local.tm_year;
    parts[6] = local.tm_wday;
    parts[7] = 0;
    parts[8] = 0;
  }
  return mktime(&local);
}

int CreateFileForWriting(const std::string& path, FILE** out) {
  std::string native = NativeForWriting(path);
  if (native.empty() || native.find('\0') != std::string::npos) return 1;
  CreateParentFolders(native);
  FILE* f = std::fopen(native.c_str(), "wb");
  if (!f) return 1;
  if (out)
    *out = f;
  else
    std::fclose(f);
  return 0;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes) {
  std::string native = NativeForWriting(path);
  if (native.empty() || native.find('\0') != std::string::npos) return true;
  CreateParentFolders(native);
  std::string temp;
  CFd fd(CreateTemporaryBeside(native, temp));
  if (fd.Get() < 0) return true;
  // The data must be on disk before the rename makes it the file, or a crash
  // could leave a renamed but empty file.
  bool failed = WriteAll(fd.Get(), bytes) || fsync(fd.Get()) != 0;
  failed = fd.Close() || failed;
  if (!failed) failed = rename(temp.c_str(), native.c_str()) != 0;
  if (failed) {
    unlink(temp.c_str());
    return true;
  }
  // Make the rename itself durable; a failure here leaves a complete file.
  CFd folder(open(ParentFolder(native).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.Get() >= 0) fsync(folder.Get());
  return false;
}

bool RemoveFile(const std::string& path) {
  std::string native;
  if (ResolveExistingPath(GameDataFolder(), path, native)) return true;
  return unlink(native.c_str()) != 0;
}

bool SameExistingFile(const std::string& a, const std::string& b) {
  std::string nativeA;
  std::string nativeB;
  std::string base = GameDataFolder();
  if (ResolveExistingPath(base, a, nativeA) || ResolveExistingPath(base, b, nativeB)) return false;
  struct stat stA;
  struct stat stB;
  if (stat(nativeA.c_str(), &stA) != 0 || stat(nativeB.c_str(), &stB) != 0) return false;
  return stA.st_dev == stB.st_dev && stA.st_ino == stB.st_ino;
}

}  // namespace corvane
