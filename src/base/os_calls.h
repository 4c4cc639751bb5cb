#pragma once
// The calls base makes to the host system, declared here and defined by the
// OS backend (src/backends/os/posix/), so that base itself includes no
// platform header. Paths are native paths, as the path layer makes them.
// Functions that can fail return true on failure, as elsewhere in base.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "base/date_format.h"

namespace corvane::os {

// What a path names, after following symbolic links.
struct CFileStatus {
  bool regularFile = false;
  bool folder = false;
  int64_t size = 0;
  // Last modification, seconds since the epoch and the nanoseconds within.
  int64_t modifiedSeconds = 0;
  int64_t modifiedNanoseconds = 0;
  // Together the identity of the file on this machine.
  uint64_t device = 0;
  uint64_t inode = 0;
};

// The status of what path names. True when it cannot be read (missing).
bool StatusOfPath(const std::string& path, CFileStatus& out);

// The status of the file behind an open stream. True when it cannot be read.
bool StatusOfStream(FILE* stream, CFileStatus& out);

// The names in a folder, without "." and "..", in the order the system lists
// them. True when the folder cannot be read; names is then left empty.
bool ListFolder(const std::string& folder, std::vector<std::string>& names);

// Makes one folder (its parent must exist), with the permissions the umask
// leaves. True on failure, including when it already exists.
bool MakeFolder(const std::string& path);

// Replaces the file at target with bytes so that a crash or a full disk never
// leaves a half-written file: the bytes go to a fresh temporary file beside
// it, named "<target>.tmp<pid>_<n>", which is synced, closed and renamed over
// target; then the folder is synced so that the rename is on disk too. On
// failure the temporary file is removed and target is untouched. The folder
// must exist. True on failure.
bool ReplaceFileDurably(const std::string& target, std::string_view bytes);

// Removes a file (not a folder). True on failure.
bool RemoveNativeFile(const std::string& path);

// The process's current folder, absolute; empty when it cannot be read.
std::string CurrentFolder();

// The absolute path of the running program; empty when it cannot be read.
std::string ExecutablePath();

// This process's id, as temporary file names carry it.
int64_t CurrentProcessId();
// Whether a process with that id is running (another user's counts).
bool ProcessExists(int64_t pid);

// Hands a URL to the desktop's opener ("xdg-open", found on PATH) as one
// argument, without a shell, and does not wait for it. True on failure;
// missing then tells that no opener is installed.
bool OpenInBrowser(const std::string& url, bool& missing);

// A monotonic clock in milliseconds from an arbitrary origin.
uint64_t MonotonicMilliseconds();

// The local calendar time (the process's time zone) of seconds since the
// epoch. True when the system cannot represent it.
bool LocalCalendarTime(int64_t seconds, CCalendarTime& out);

// Sleeps for ms milliseconds, the whole time even when a signal arrives.
void SleepMilliseconds(uint32_t ms);

// Gives memory the allocator holds free back to the system. Scene after
// scene allocates and frees blocks of megabytes (pictures, textures); an
// allocator that keeps them in its heap grows with every scene.
void ReturnFreeMemory();

// A block for pixels, uninitialised; null when there is no memory. Blocks
// of megabytes are mapped in large pages where the system offers them:
// touching a picture's memory for the first time then costs a few faults
// instead of one per 4 KiB. Freed only by FreePixelBlock with the same size.
void* AllocatePixelBlock(size_t bytes);
void FreePixelBlock(void* block, size_t bytes);

// An installed font file for a face name.
struct CSystemFontMatch {
  std::string file;    // native path of the font file
  int index = 0;       // face index inside the file
  std::string family;  // the family the system chose
  bool embolden = false;  // bold was asked for and the face has none: embolden
  bool oblique = false;   // italic was asked for and the face has none: slant
};

// The installed font the system matches to a family name (UTF-8) for
// Japanese text, with the Windows Japanese face names mapped to installed
// ones. Like the Windows font mapper it always settles on some font when
// any is installed. True when none can be found.
bool FindSystemFont(const std::string& family, bool bold, bool italic, CSystemFontMatch& out);

// The family names (UTF-8) of the installed scalable fonts that cover
// Japanese, each once, sorted by byte value; with monospaceOnly only the
// fixed-pitch ones (CJK faces whose Latin letters are half width count as
// fixed). True when the font system cannot be asked; names is then empty.
bool ListJapaneseFontFamilies(bool monospaceOnly, std::vector<std::string>& names);

}  // namespace corvane::os
