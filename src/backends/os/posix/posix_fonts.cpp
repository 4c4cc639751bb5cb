// Installed fonts by face name, through fontconfig, with the aliases that
// map the Windows Japanese face names games use to installed fonts.
#include <fontconfig/fontconfig.h>

#include <mutex>

#include "base/os_calls.h"

namespace corvane::os {

// The alias file, embedded at build time (japanese_face_aliases.cpp).
extern const char kJapaneseFaceAliases[];

namespace {

FcConfig* FontConfig() {
  static FcConfig* config = [] {
    if (!FcInit()) return static_cast<FcConfig*>(nullptr);
    FcConfig* current = FcConfigGetCurrent();
    // A broken alias file costs the aliases, not the fonts.
    FcConfigParseAndLoadFromMemory(current, reinterpret_cast<const FcChar8*>(kJapaneseFaceAliases), FcFalse);
    return current;
  }();
  return config;
}

// Releases a fontconfig pattern.
struct CPattern {
  FcPattern* p = nullptr;
  explicit CPattern(FcPattern* p) : p(p) {}
  ~CPattern() {
    if (p) FcPatternDestroy(p);
  }
  CPattern(const CPattern&) = delete;
  CPattern& operator=(const CPattern&) = delete;
};

}  // namespace

bool FindSystemFont(const std::string& family, bool bold, bool italic, CSystemFontMatch& out) {
  // fontconfig's configuration is not meant for concurrent callers.
  static std::mutex guard;
  std::lock_guard<std::mutex> lock(guard);
  FcConfig* config = FontConfig();
  if (!config) return true;
  CPattern pattern(FcPatternCreate());
  if (!pattern.p) return true;
  if (!family.empty()) FcPatternAddString(pattern.p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddString(pattern.p, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  FcPatternAddInteger(pattern.p, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern.p, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern.p, FC_SCALABLE, FcTrue);
  if (!FcConfigSubstitute(config, pattern.p, FcMatchPattern)) return true;
  FcDefaultSubstitute(pattern.p);
  FcResult result = FcResultNoMatch;
  CPattern match(FcFontMatch(config, pattern.p, &result));
  if (!match.p) return true;
  FcChar8* file = nullptr;
  if (FcPatternGetString(match.p, FC_FILE, 0, &file) != FcResultMatch || !file) return true;
  out = CSystemFontMatch{};
  out.file = reinterpret_cast<const char*>(file);
  int index = 0;
  if (FcPatternGetInteger(match.p, FC_INDEX, 0, &index) == FcResultMatch) out.index = index;
  FcChar8* matchedFamily = nullptr;
  if (FcPatternGetString(match.p, FC_FAMILY, 0, &matchedFamily) == FcResultMatch && matchedFamily)
    out.family = reinterpret_cast<const char*>(matchedFamily);
  // The synthetic styles fontconfig's rules ask for when the face has no
  // bold or italic of its own.
  FcBool embolden = FcFalse;
  if (FcPatternGetBool(match.p, FC_EMBOLDEN, 0, &embolden) == FcResultMatch) out.embolden = embolden == FcTrue;
  FcMatrix* matrix = nullptr;
  if (FcPatternGetMatrix(match.p, FC_MATRIX, 0, &matrix) == FcResultMatch && matrix) out.oblique = matrix->xy != 0;
  return false;
}

}  // namespace corvane::os
