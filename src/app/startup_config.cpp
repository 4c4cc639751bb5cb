/*
 * Turns system.ini into the "ini." registry entries and works out where saves go. Each row of
 * kKeys ties a key of section WINDOWS to a registry entry, its kind and its default;
 * ApplySystemIni writes those defaults and then overwrites them with what the file gives, and
 * LoadSystemIni reads the file through a CFileFactory before calling it. SpecialFolderPath and
 * ResolveSaveFolder turn SAVEPATH and SAVEPATH_CSIDL into a folder, taking user folders from XDG
 * variables.
 */
#include "app/startup_config.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "base/file.h"
#include "base/ini.h"
#include "base/path.h"
#include "vars/dynamic_variables.h"

namespace corvane {
namespace {

enum EKind { kInt, kBool, kString };

// One setting: key is the name in system.ini, entry the registry name; intDefault serves kInt and
// kBool (nonzero is true), stringDefault only kString.
struct CConfigKey {
  const char* key;
  const char* entry;
  EKind kind;
  int32_t intDefault;
  const char* stringDefault;
};

const CConfigKey kKeys[] = {
    {"WIDTH", "ini.Width", kInt, 800, nullptr},
    {"HEIGHT", "ini.Height", kInt, 600, nullptr},
    {"SIDECUT", "ini.SideCut", kBool, 0, nullptr},
    {"SIDE_PICTURE", "ini.SidePicture", kString, 0, ""},
    {"SURFACE_CACHE_SIZE", "ini.SurfaceCacheSize", kInt, 0, nullptr},
    {"DECODE_AHEAD", "ini.DecodeAhead", kBool, 1, nullptr},
    {"DECODE_AHEAD_SIZE", "ini.DecodeAheadSize", kInt, 64 * 1024 * 1024, nullptr},
    {"BOOT", "ini.Boot", kString, 0, "main.iet"},
    {"CHARSET", "ini.Charset", kString, 0, "Shift_JIS"},
    {"DEBUG_MODE", "ini.DebugMode", kInt, 0, nullptr},
    {"DEBUG_LEVEL", "ini.DebugLevel", kInt, 0, nullptr},
    {"DEBUG_SERVER", "ini.DebugServer", kInt, 0, nullptr},
    {"SCREEN_SAVER", "ini.ScreenSaver", kBool, 0, nullptr},
    {"SCREEN_SAVER_TITLE", "ini.ScreenSaverTitle", kString, 0, ""},
    {"SAVEPATH", "ini.SavePath", kString, 0, ""},
    {"SAVEPATH_CSIDL", "ini.SavePathCSIDL", kInt, -1, nullptr},
    {"FRAMELESS", "ini.Frameless", kBool, 0, nullptr},
    {"RESIZABLE", "ini.Resizable", kBool, 0, nullptr},
    {"FIXED_ASPECT_RATIO", "ini.FixedAspectRatio", kBool, 0, nullptr},
    {"FORCE_SOFTWARE_RENDER", "ini.ForceSoftwareRender", kBool, 0, nullptr},
    {"RENDERER", "ini.Renderer", kString, 0, ""},
    {"WINDOW", "ini.Window", kString, 0, ""},
    {"AUDIO_RATE", "ini.AudioRate", kInt, 44100, nullptr},
};

// Only an absolute value counts: an unset, empty or relative variable gives the fallback.
std::string EnvOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return v && *v == '/' ? std::string(v) : fallback;
}

}  // namespace

void ApplySystemIni(const CIni& ini, CDynamicVariables& registry) {
  for (const CConfigKey& k : kKeys) {
    switch (k.kind) {
      case kInt: registry.SetInt(k.entry, k.intDefault); break;
      case kBool: registry.SetBool(k.entry, k.intDefault != 0); break;
      case kString: registry.SetString(k.entry, k.stringDefault); break;
    }
  }
  // The second pass reads each default back from the registry as the fallback, so it must follow
  // the first; a key missing from the file keeps its default.
  for (const CConfigKey& k : kKeys) {
    switch (k.kind) {
      case kInt: registry.SetInt(k.entry, ini.GetInt("WINDOWS", k.key, registry.GetInt(k.entry))); break;
      case kBool: registry.SetBool(k.entry, ini.GetBool("WINDOWS", k.key, registry.GetBool(k.entry))); break;
      case kString: registry.SetString(k.entry, ini.GetString("WINDOWS", k.key, registry.GetString(k.entry))); break;
    }
  }
}

bool LoadSystemIni(CFileFactory& files, CDynamicVariables& registry) {
  CIni ini;
  bool unreadable = false;
  std::unique_ptr<CFile> file = files.Create();
  // Open and ReadAll report failure with true; a file that opens but fails to read is reported and
  // left unparsed.
  if (!file->Open("system.ini")) {
    std::string text;
    unreadable = file->ReadAll(text);
    if (!unreadable) ini.Parse(text);
    file->Close();
  } else {
    // A name that resolves but does not open is a folder or a file without
    // read permission, not a game without configuration.
    std::string native;
    unreadable = !ResolveExistingPath(GameDataFolder(), "system.ini", native);
  }
  // Runs whatever happened above, with an empty CIni when nothing was parsed, so every entry is
  // set.
  ApplySystemIni(ini, registry);
  return unreadable;
}

std::string SpecialFolderPath(int csidl) {
  // An unset or relative HOME falls back to /tmp, and the data folder to HOME/.local/share.
  std::string home = EnvOr("HOME", "/tmp");
  std::string data = EnvOr("XDG_DATA_HOME", home + "/.local/share");
  switch (csidl) {
    case 0x00:  // desktop
    case 0x10:
    case 0x19:
      return EnvOr("XDG_DESKTOP_DIR", home + "/Desktop");
    case 0x05:  // documents
    case 0x2E:
      return EnvOr("XDG_DOCUMENTS_DIR", home + "/Documents");
    case 0x27:  // pictures
      return EnvOr("XDG_PICTURES_DIR", home + "/Pictures");
    case 0x28:  // profile
      return home;
    default:  // application data and everything else
      return data;
  }
}

std::string ResolveSaveFolder(const std::string& gameDataPath, const std::string& savePath, int csidl) {
  // An empty SAVEPATH means the game folder itself, with nothing created.
  if (savePath.empty()) return gameDataPath;
  // A negative number (the default -1) puts SAVEPATH under the game folder instead of a special
  // folder.
  std::string base = csidl < 0 ? gameDataPath : SpecialFolderPath(csidl);
  std::string folder = NativePathForWriting(base, savePath);
  std::error_code ignored;
  // The error_code overload does not throw; an existing folder or a failure still returns the same
  // name.
  std::filesystem::create_directories(folder, ignored);
  return folder;
}

}  // namespace corvane
