// Installed fonts by face name, through fontconfig, with the aliases that
// map the Windows Japanese face names games use to installed fonts.
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <mutex>

#include "base/os_calls.h"

namespace corvane::os {

// The alias file, embedded at build time (japanese_face_aliases.cpp).
extern const char kJapaneseFaceAliases[];

namespace {

FcConfig* FontConfig() {
  // The static is initialised once. If FcInit fails, a null config is kept, and every later call
  // fails.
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

// fontconfig's configuration is not meant for concurrent callers.
std::mutex& FontConfigGuard() {
  static std::mutex guard;
  return guard;
}

// Releases an object set and a font set.
struct CObjectSet {
  FcObjectSet* p;
  explicit CObjectSet(FcObjectSet* p) : p(p) {}
  ~CObjectSet() {
    if (p) FcObjectSetDestroy(p);
  }
  CObjectSet(const CObjectSet&) = delete;
  CObjectSet& operator=(const CObjectSet&) = delete;
};
struct CFontSet {
  FcFontSet* p;
  explicit CFontSet(FcFontSet* p) : p(p) {}
  ~CFontSet() {
    if (p) FcFontSetDestroy(p);
  }
  CFontSet(const CFontSet&) = delete;
  CFontSet& operator=(const CFontSet&) = delete;
};

}  // namespace

bool ListJapaneseFontFamilies(bool monospaceOnly, std::vector<std::string>& names) {
  names.clear();
  std::lock_guard<std::mutex> lock(FontConfigGuard());
  FcConfig* config = FontConfig();
  if (!config) return true;
  CPattern pattern(FcPatternCreate());
  if (!pattern.p) return true;
  // Asks for scalable fonts that cover Japanese, returning only their family and spacing.
  FcPatternAddString(pattern.p, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  FcPatternAddBool(pattern.p, FC_SCALABLE, FcTrue);
  CObjectSet objects(FcObjectSetBuild(FC_FAMILY, FC_SPACING, nullptr));
  if (!objects.p) return true;
  CFontSet fonts(FcFontList(config, pattern.p, objects.p));
  if (!fonts.p) return true;
  for (int i = 0; i < fonts.p->nfont; ++i) {
    FcPattern* font = fonts.p->fonts[i];
    if (monospaceOnly) {
      int spacing = FC_PROPORTIONAL;
      // Fontconfig orders spacing as proportional 0, dual 90, mono 100 and charcell 110, so dual
      // and wider pass. A font without a spacing entry is skipped as proportional.
      if (FcPatternGetInteger(font, FC_SPACING, 0, &spacing) != FcResultMatch || spacing < FC_DUAL) continue;
    }
    FcChar8* family = nullptr;
    // A font can carry several family names, such as localised ones; each is added, and the sort
    // and unique below drop repeats.
    for (int k = 0; FcPatternGetString(font, FC_FAMILY, k, &family) == FcResultMatch; ++k)
      if (family) names.emplace_back(reinterpret_cast<const char*>(family));
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return false;
}

bool FindSystemFont(const std::string& family, bool bold, bool italic, CSystemFontMatch& out) {
  std::lock_guard<std::mutex> lock(FontConfigGuard());
  FcConfig* config = FontConfig();
  if (!config) return true;
  CPattern pattern(FcPatternCreate());
  if (!pattern.p) return true;
  if (!family.empty()) FcPatternAddString(pattern.p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddString(pattern.p, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  FcPatternAddInteger(pattern.p, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern.p, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern.p, FC_SCALABLE, FcTrue);
  // Substitution applies the configuration's rules, including the loaded aliases, before the
  // defaults fill the rest. An empty family leaves the choice to those rules.
  if (!FcConfigSubstitute(config, pattern.p, FcMatchPattern)) return true;
  FcDefaultSubstitute(pattern.p);
  FcResult result = FcResultNoMatch;
  CPattern match(FcFontMatch(config, pattern.p, &result));
  if (!match.p) return true;
  FcChar8* file = nullptr;
  if (FcPatternGetString(match.p, FC_FILE, 0, &file) != FcResultMatch || !file) return true;
  // out is reset only once a file is known, so every failure above leaves it untouched.
  out = CSystemFontMatch{};
  out.file = reinterpret_cast<const char*>(file);
  int index = 0;
  // The face index within a collection file; 0 when absent.
  if (FcPatternGetInteger(match.p, FC_INDEX, 0, &index) == FcResultMatch) out.index = index;
  FcChar8* matchedFamily = nullptr;
  if (FcPatternGetString(match.p, FC_FAMILY, 0, &matchedFamily) == FcResultMatch && matchedFamily)
    out.family = reinterpret_cast<const char*>(matchedFamily);
  // The synthetic styles fontconfig's rules ask for when the face has no
  // bold or italic of its own.
  FcBool embolden = FcFalse;
  if (FcPatternGetBool(match.p, FC_EMBOLDEN, 0, &embolden) == FcResultMatch) out.embolden = embolden == FcTrue;
  FcMatrix* matrix = nullptr;
  // Any shear in the matrix marks a synthetic italic.
  if (FcPatternGetMatrix(match.p, FC_MATRIX, 0, &matrix) == FcResultMatch && matrix) out.oblique = matrix->xy != 0;
  return false;
}

}  // namespace corvane::os
