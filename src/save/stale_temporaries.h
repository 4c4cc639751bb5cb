#pragma once
// Temporary files that a save left behind when its process was killed in
// the middle of writing ("<name>.tmp<pid>_<n>", see os::ReplaceFileDurably).
// Nothing else ever removes them, so the save folder is swept once.
#include <cstdint>
#include <string>
#include <vector>

namespace corvane {

// The process id a temporary file name carries; false when the name is not
// one of ours.
bool ParseTemporaryName(const std::string& name, int64_t& pid);
// Removes the temporaries in folder (native path) whose process is gone or
// is this one (which has written none there yet). Returns the names removed.
std::vector<std::string> RemoveStaleTemporaries(const std::string& folder);

}  // namespace corvane
