#include "base/path.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>

#include "base/charset.h"
#include "base/os_calls.h"

namespace corvane {
namespace {

// What a cached folder listing was taken from; any change means re-reading.
struct CFolderStamp {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t modifiedSeconds = 0;
  int64_t modifiedNanoseconds = 0;
  bool operator==(const CFolderStamp& o) const = default;
};

struct CFolderListing {
  CFolderStamp stamp;
  // A folder changed within a second or two of being listed may change again
  // without a visible mtime step (file-system clocks are coarse), so such a
  // listing is read again on its next use.
  bool racy = false;
  std::vector<std::string> names;
};

// Folder listings for case-insensitive matching, keyed by native folder path.
class CFolderListingCache {
 public:
  // Copies the listing of folder into names; true when it cannot be read.
  bool Names(const std::string& folder, std::vector<std::string>& names) {
    const std::string dir = folder.empty() ? std::string(".") : folder;
    os::CFileStatus st;
    if (os::StatusOfPath(dir, st) || !st.folder) return true;
    CFolderStamp stamp{st.device, st.inode, st.size, st.modifiedSeconds, st.modifiedNanoseconds};
    std::lock_guard<std::mutex> lock(mutex);
    auto it = listings.find(dir);
    if (it != listings.end() && !it->second.racy && it->second.stamp == stamp) {
      names = it->second.names;
      return false;
    }
    CFolderListing listing;
    listing.stamp = stamp;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    listing.racy = std::chrono::floor<std::chrono::seconds>(now).count() <= stamp.modifiedSeconds + 1;
    if (os::ListFolder(dir, listing.names)) return true;
    // Sorted so that among several case variants the same one always wins.
    std::sort(listing.names.begin(), listing.names.end());
    names = listing.names;
    listings[dir] = std::move(listing);
    return false;
  }

  void Clear() {
    std::lock_guard<std::mutex> lock(mutex);
    listings.clear();
  }

 private:
  std::mutex mutex;
  std::map<std::string, CFolderListing> listings;
};

CFolderListingCache& ListingCache() {
  static CFolderListingCache cache;
  return cache;
}

// The folder SetGameDataFolder was last given.
struct CGameDataFolder {
  std::mutex mutex;
  std::string folder;
};

CGameDataFolder& GameDataFolderSetting() {
  static CGameDataFolder setting;
  return setting;
}

bool Exists(const std::string& path) {
  os::CFileStatus st;
  return !os::StatusOfPath(path.empty() ? "." : path, st);
}

std::string ChildPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + '/' + name;
}

// Finds one path component inside folder; true when nothing matches.
bool ResolveComponent(const std::string& folder, const std::string& name, int charset, std::string& out) {
  if (name.find('\0') != std::string::npos) return true;
  std::string candidate = ChildPath(folder, name);
  if (Exists(candidate)) {
    out = std::move(candidate);
    return false;
  }
  std::string converted = name;
  if (charset != kCharsetUtf8) {
    converted = GameTextToUtf8(name, charset);
    if (converted != name) {
      candidate = ChildPath(folder, converted);
      if (Exists(candidate)) {
        out = std::move(candidate);
        return false;
      }
    }
  }
  // "." and ".." always exist, so only ordinary names reach the listing.
  std::vector<std::string> names;
  if (ListingCache().Names(folder, names)) return true;
  const std::string rawKey = AsciiLower(name, charset);
  const std::string utf8Key = AsciiLower(converted, kCharsetUtf8);
  for (const std::string& entry : names) {
    if (AsciiLower(entry, kCharsetUtf8) == utf8Key || AsciiLower(entry, charset) == rawKey) {
      out = ChildPath(folder, entry);
      return false;
    }
  }
  return true;
}

}  // namespace

std::vector<std::string> SplitGamePath(std::string_view path, int charset) {
  std::vector<std::string> parts;
  std::string current;
  const char* p = path.data();
  const char* end = p + path.size();
  while (p < end) {
    size_t n = CharLength(p, end, charset);
    if (n == 1 && (*p == '\\' || *p == '/')) {
      if (!current.empty()) parts.push_back(std::move(current));
      current.clear();
    } else {
      current.append(p, n);
    }
    p += n;
  }
  if (!current.empty()) parts.push_back(std::move(current));
  return parts;
}

bool IsAbsolutePath(std::string_view path) { return !path.empty() && path.front() == '/'; }

std::string JoinPath(std::string_view folder, std::string_view relative) {
  if (folder.empty()) return std::string(relative);
  if (relative.empty()) return std::string(folder);
  std::string out(folder);
  if (out.back() != '/') out.push_back('/');
  out.append(relative);
  return out;
}

bool StaysInsideGameData(std::string_view path, int charset) {
  if (path.empty() || IsAbsolutePath(path) || path[0] == '\\') return false;
  if (path.size() >= 2 && path[1] == ':') return false;
  for (const std::string& part : SplitGamePath(path, charset))
    if (part == "..") return false;
  return true;
}

bool ResolveExistingPath(std::string_view base, std::string_view path, std::string& out, int charset) {
  if (IsAbsolutePath(path)) {
    // Native paths come from the platform (save folder, command line), not
    // from scripts, so they are used as they are.
    std::string native(path);
    if (native.find('\0') != std::string::npos || !Exists(native)) return true;
    out = std::move(native);
    return false;
  }
  std::string current(base);
  for (const std::string& part : SplitGamePath(path, charset)) {
    std::string next;
    if (ResolveComponent(current, part, charset, next)) return true;
    current = std::move(next);
  }
  if (current.empty()) current.push_back('.');
  if (!Exists(current)) return true;
  out = std::move(current);
  return false;
}

std::string NativePathForWriting(std::string_view base, std::string_view path, int charset) {
  if (IsAbsolutePath(path)) return std::string(path);
  std::string current(base);
  bool existing = true;
  for (const std::string& part : SplitGamePath(path, charset)) {
    if (existing) {
      std::string next;
      if (!ResolveComponent(current, part, charset, next)) {
        current = std::move(next);
        continue;
      }
      existing = false;
    }
    current = ChildPath(current, charset == kCharsetUtf8 ? part : GameTextToUtf8(part, charset));
  }
  return current;
}

std::string GameDataFolder() {
  CGameDataFolder& setting = GameDataFolderSetting();
  {
    std::lock_guard<std::mutex> lock(setting.mutex);
    if (!setting.folder.empty()) return setting.folder;
  }
  return os::CurrentFolder();
}

void SetGameDataFolder(const std::string& folder) {
  CGameDataFolder& setting = GameDataFolderSetting();
  std::lock_guard<std::mutex> lock(setting.mutex);
  setting.folder = folder;
}

void ClearPathCache() { ListingCache().Clear(); }

}  // namespace corvane
