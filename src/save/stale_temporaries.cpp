/*
 * Finds and deletes temporary save files whose writing process is gone, recognising them only by
 * the shape of their name and by whether that process still runs.
 */
#include "save/stale_temporaries.h"

#include "base/os_calls.h"

namespace corvane {
namespace {

bool AllDigits(const std::string& text, size_t from, size_t to) {
  // An empty run is rejected. At most 18 digits always fit in int64_t, whose maximum has 19, so
  // the later std::stoll cannot overflow.
  if (from >= to || to - from > 18) return false;
  for (size_t i = from; i < to; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

}  // namespace

bool ParseTemporaryName(const std::string& name, int64_t& pid) {
  const size_t mark = name.rfind(".tmp");
  // The last ".tmp" counts, and one at position 0 leaves no base name. For "saveg.dat.tmp4321_7"
  // the pid is 4321 and the trailing 7 only has to be digits.
  if (mark == std::string::npos || mark == 0) return false;
  const size_t digits = mark + 4;
  const size_t underscore = name.find('_', digits);
  if (underscore == std::string::npos) return false;
  if (!AllDigits(name, digits, underscore) || !AllDigits(name, underscore + 1, name.size())) return false;
  pid = std::stoll(name.substr(digits, underscore - digits));
  return true;
}

std::vector<std::string> RemoveStaleTemporaries(const std::string& folder) {
  std::vector<std::string> removed;
  std::vector<std::string> names;
  if (folder.empty() || os::ListFolder(folder, names)) return removed;
  const int64_t self = os::CurrentProcessId();
  for (const std::string& name : names) {
    int64_t pid = 0;
    if (!ParseTemporaryName(name, pid)) continue;
    // A temporary of a live process other than this one may still be in use, so it stays.
    if (pid != self && os::ProcessExists(pid)) continue;
    const std::string path = folder.back() == '/' ? folder + name : folder + "/" + name;
    os::CFileStatus status;
    // Only regular files are removed, so a folder with a matching name is left alone.
    if (os::StatusOfPath(path, status) || !status.regularFile) continue;
    // A false result from the removal means it succeeded, and only then is the name reported.
    if (!os::RemoveNativeFile(path)) removed.push_back(name);
  }
  return removed;
}

}  // namespace corvane
