/*
 * Fills the engine's "s." system variables from compiled-in constants, the dynamic-variable
 * registry and the build's timestamp. SetEngineSystemVariablesOf writes the version numbers, data
 * and save paths, the licence text, zeroed status flags and the build date. BuildDate parses the
 * compiler's __DATE__ and __TIME__ strings into a struct tm, normalises it through mktime and
 * localtime_r, and formats it in asctime style.
 */
#include "engine/system_variables.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "save/save_files.h"
#include "vars/corvane_variables.h"
#include "vars/dynamic_variables.h"

namespace corvane {
namespace {

const char* const kCopyright =
    "Corvane scenario engine, revision 1550\n"
    "**** FreeType ****\n"
    "Portions of this software are copyright The FreeType Project (www.freetype.org). All rights reserved.\n"
    "**** libjpeg-turbo ****\n"
    "This software is based in part on the work of the Independent JPEG Group.\n"
    "**** libogg ****\n"
    "Copyright (c) the Xiph.Org Foundation. Redistribution under the BSD licence.\n"
    "**** libvorbis ****\n"
    "Copyright (c) the Xiph.Org Foundation. Redistribution under the BSD licence.\n"
    "**** Lua ****\n"
    "Copyright (C) 1994-2012 Lua.org, PUC-Rio. Distributed under the MIT licence.\n"
    "**** libpng and zlib ****\n"
    "libpng: Copyright (c) the PNG Reference Library authors. zlib: Copyright (C) Jean-loup Gailly and Mark Adler.\n";

}  // namespace

std::string BuildDate() {
  // __DATE__ is "Mmm dd yyyy", __TIME__ "hh:mm:ss".
  static const char* const months = "JanFebMarAprMayJunJulAugSepOctNovDec";
  const char* date = __DATE__;
  struct tm t {};
  const char* found = std::strstr(months, std::string(date, 3).c_str());
  // Each month takes three letters in months, so the match offset divided by 3 is the zero-based
  // month; "Mar" found at offset 6 gives 2. An unknown abbreviation falls back to January.
  t.tm_mon = found ? static_cast<int>((found - months) / 3) : 0;
  // A one-digit day is padded with a space in __DATE__, which %d skips.
  std::sscanf(date + 4, "%d %d", &t.tm_mday, &t.tm_year);
  t.tm_year -= 1900;
  std::sscanf(__TIME__, "%d:%d:%d", &t.tm_hour, &t.tm_min, &t.tm_sec);
  // -1 lets mktime decide whether daylight saving applies rather than forcing it off.
  t.tm_isdst = -1;
  time_t stamp = std::mktime(&t);
  struct tm local {};
  // The round trip fills in tm_wday, which the %a field needs and the parse never set.
  localtime_r(&stamp, &local);
  char buffer[64];
  // %e pads the day to two places with a space, as asctime does.
  std::strftime(buffer, sizeof buffer, "%a %b %e %H:%M:%S %Y", &local);
  return buffer;
}

void SetEngineSystemVariablesOf(CCorvaneVariables& v) {
  CDynamicVariables& registry = CDynamicVariables::Instance();
  v.SetInt("s.opengles2capable", registry.GetBool("OpenGLES2Capable") ? 1 : 0);
  v.SetInt("s.engineversion", kEngineVersion);
  v.SetInt("s.minimumsupportversion", kMinimumSupportVersion);
  v.SetInt("s.savedataversion", kSaveVersion);
  v.SetString("s.datapath", registry.GetString("GameDataPath"));
  v.SetString("s.savepath", registry.GetString("SaveDataPath"));
  v.SetString("s.copyright", kCopyright);
  // Status flags restart at 0 so that values from a loaded save never carry over.
  v.SetInt("s.status.automode", 0);
  v.SetInt("s.status.commandskip", 0);
  v.SetInt("s.status.controlskip", 0);
  v.SetString("s.builddate", BuildDate());
}

}  // namespace corvane
