// Folders through opendir(3), mkdir(2) and getcwd(3).
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "base/os_calls.h"

namespace corvane::os {

bool ListFolder(const std::string& folder, std::vector<std::string>& names) {
  names.clear();
  std::unique_ptr<DIR, int (*)(DIR*)> handle(opendir(folder.c_str()), closedir);
  if (!handle) return true;
  while (const struct dirent* entry = readdir(handle.get())) {
    std::string name = entry->d_name;
    // Names come in readdir's order, unsorted.
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  return false;
}

// 0777 is narrowed by the umask. A folder that already exists also counts as failure.
bool MakeFolder(const std::string& path) { return mkdir(path.c_str(), 0777) != 0; }

std::string CurrentFolder() {
  // getcwd with a null buffer allocates one, which free releases. Failure gives an empty string.
  std::unique_ptr<char, void (*)(void*)> cwd(getcwd(nullptr, 0), free);
  return cwd ? std::string(cwd.get()) : std::string();
}

}  // namespace corvane::os
