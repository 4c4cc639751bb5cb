#pragma once
// The one path layer. Game paths are bytes in the game's character set with
// '\' or '/' separators; a Shift_JIS trail byte may be 0x5C, so splitting uses
// the lead-byte rule. Relative game paths are resolved against a base folder
// (the game-data folder) instead of the process's current directory: the
// engine never calls chdir.
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// Splits at '\' and '/' outside multibyte characters. Empty parts (doubled or
// leading separators) are dropped.
std::vector<std::string> SplitGamePath(std::string_view path, int charset = 0);

// True when the path names an absolute location on this machine ('/' first).
bool IsAbsolutePath(std::string_view path);

// True when a game path stays inside the folder it is resolved against: not
// absolute, no drive letter, no ".." component. Names that saved games carry
// (font faces, say) must pass before they are opened.
bool StaysInsideGameData(std::string_view path, int charset = 0);

// Joins a native folder and a game path with '/'.
std::string JoinPath(std::string_view folder, std::string_view relative);

// Finds the file or folder a game path names on disk. Relative paths start at
// base (an absolute native folder; empty means the process's current folder).
// Each component is tried as its raw bytes, then converted from CP932 to
// UTF-8, then by a case-insensitive match in that folder. Returns true on
// failure (nothing matches); out receives the native path on success.
bool ResolveExistingPath(std::string_view base, std::string_view path, std::string& out, int charset = 0);

// A native path for creating a file: existing folders are matched as above,
// the remaining components are converted to UTF-8 when they are not UTF-8.
std::string NativePathForWriting(std::string_view base, std::string_view path, int charset = 0);

// The folder every relative game path is resolved against: the one last
// given to SetGameDataFolder, or the process's current folder while that is
// empty (the default).
std::string GameDataFolder();

// Sets the game-data folder, a native path; empty means the current folder.
// Whoever publishes the registry's "GameDataPath" sets this to the same value.
void SetGameDataFolder(const std::string& folder);

// Forgets the folder listings cached for case-insensitive matching.
void ClearPathCache();

}  // namespace corvane
