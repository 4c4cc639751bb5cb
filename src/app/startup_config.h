#pragma once
// Start-up configuration: system.ini into the "ini." registry entries, and
// the save folder.
#include <string>

namespace corvane {

class CIni;
class CFileFactory;
class CDynamicVariables;

// Stores every default, then each key of section WINDOWS in table order.
void ApplySystemIni(const CIni& ini, CDynamicVariables& registry);
// Opens "system.ini" through the factory; a missing file leaves the defaults.
// Returns true when the file is there but cannot be read (the defaults are
// left then too).
bool LoadSystemIni(CFileFactory& files, CDynamicVariables& registry);

// The folder of a Windows special-folder number on this machine (XDG).
std::string SpecialFolderPath(int csidl);
// The save folder from SAVEPATH and SAVEPATH_CSIDL; created when not the
// game folder itself (errors ignored: later writes report them).
std::string ResolveSaveFolder(const std::string& gameDataPath, const std::string& savePath, int csidl);

}  // namespace corvane
