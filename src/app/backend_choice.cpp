/*
 * Resolves, by name, the window driver, the renderer try order and the audio output of a run from
 * parsed arguments and system.ini values, and builds the standard-error notes for names that could
 * not be used. ChooseWindow's fixedClock result is what ChooseAudioOutput takes, and RendererNote
 * takes a CRendererChoice from ChooseRenderer together with the name of the renderer that started.
 */
#include "app/backend_choice.h"

#include <cctype>

#include "app/platform.h"
#include "render/renderer_setup.h"
#include "sound/audio_output_registry.h"

namespace corvane {
namespace {

// Lower case, without surrounding blanks.
std::string NormaliseName(const std::string& name) {
  // Only spaces and tabs are trimmed. An all-blank name makes first npos and gives "", so last is
  // not used then. Example: "  GL\t" gives first 2 and last 3, substr(2, 2) is "GL", lowered to
  // "gl".
  size_t first = name.find_first_not_of(" \t");
  size_t last = name.find_last_not_of(" \t");
  std::string result = first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
  for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return result;
}

std::string JoinNames(const std::vector<std::string>& names) {
  std::string joined;
  // The separator goes in front of a name only once joined is non-empty, so {"sdl", "headless"}
  // gives "sdl, headless" and an empty list gives "".
  for (const std::string& name : names) joined += (joined.empty() ? "" : ", ") + name;
  return joined;
}

// Points into args, so it is valid only while args is unchanged. A present key with an empty value
// still gives a non-null pointer, which is how value-less flags such as headless are detected.
const std::string* Find(const ArgumentMap& args, const char* key) {
  auto it = args.find(key);
  return it == args.end() ? nullptr : &it->second;
}

}  // namespace

CWindowChoice ChooseWindow(const ArgumentMap& args, const std::string& iniWindow, const CPlatformRegistry& platforms) {
  CWindowChoice choice;
  const bool headlessOption = Find(args, "headless") != nullptr;
  std::string asked;
  bool named = true;
  // Precedence is the window option, then the headless flag, then the ini value. An empty -window
  // value still counts as named. named stays false only when none of the three gives a name.
  if (const std::string* window = Find(args, "window"))
    asked = NormaliseName(*window);
  else if (headlessOption)
    asked = kHeadlessPlatformName;
  else if (!NormaliseName(iniWindow).empty())
    asked = NormaliseName(iniWindow);
  else
    named = false;

  // The fallback covers both an unnamed and an unregistered choice, but the note is set only when
  // a name was given, so an unset WINDOW prints nothing.
  const std::string fallback = platforms.Has(kDefaultPlatformName) ? kDefaultPlatformName : kHeadlessPlatformName;
  if (named && platforms.Has(asked)) {
    choice.name = asked;
  } else {
    choice.name = fallback;
    if (named)
      choice.note = "corvane: no window driver named \"" + asked + "\" (known: " + JoinNames(platforms.Names()) +
                    "); using " + fallback;
  }
  // -headless forces the fixed clock even when -window picked another driver: "-window sdl
  // -headless" gives name "sdl" with fixedClock true.
  choice.fixedClock = headlessOption || (named && asked == kHeadlessPlatformName);
  return choice;
}

CRendererChoice ChooseRenderer(const ArgumentMap& args, const std::string& iniRenderer, bool iniForceSoftware,
                               bool windowed) {
  CRendererChoice choice;
  // asked starts true and is cleared only in the last branch, when no source names a renderer.
  choice.asked = true;
  if (const std::string* renderer = Find(args, "renderer")) {
    // "-renderer" without a name is a name that matches nothing.
    choice.requested = NormaliseName(*renderer);
  } else if (Find(args, "fsr")) {
    choice.requested = kSoftwareRendererName;
  } else if (windowed && !NormaliseName(iniRenderer).empty()) {
    choice.requested = NormaliseName(iniRenderer);
  } else if (windowed && iniForceSoftware) {
    choice.requested = kSoftwareRendererName;
  } else {
    choice.asked = false;
  }
  // A renderer asked for with an empty name tries the software renderer alone. Every other case,
  // unknown or unasked names included, takes its order from RendererTryOrder.
  choice.order = choice.asked && choice.requested.empty() ? std::vector<std::string>{kSoftwareRendererName}
                                                          : RendererTryOrder(choice.requested);
  return choice;
}

std::string SoftwareGlNote(const std::string& driverName, const std::string& activeName) {
  return "renderer: " + activeName + " (the OpenGL driver \"" + driverName +
         "\" draws on the CPU; -renderer gl or RENDERER=gl uses it anyway)";
}

std::string RendererNote(const CRendererChoice& choice, const std::string& activeName) {
  // No note when nothing was asked, nothing started, or the requested renderer is the one drawing.
  // Otherwise an unknown name lists the known ones, and a known name reports that it could not
  // start.
  if (!choice.asked || activeName.empty() || activeName == choice.requested) return {};
  if (!IsRendererName(choice.requested))
    return "corvane: no renderer named \"" + choice.requested + "\" (known: " + JoinNames(RendererNames()) +
           "); fell back to " + activeName;
  return "corvane: the renderer " + choice.requested + " cannot start; fell back to " + activeName;
}

std::string ChooseAudioOutput(bool fixedClock, const CAudioOutputRegistry& outputs) {
  // Fixed-clock runs get the virtual output whatever the registry holds.
  if (fixedClock) return kVirtualAudioOutputName;
  return outputs.Has(kDefaultAudioOutputName) ? kDefaultAudioOutputName : kNullAudioOutputName;
}

}  // namespace corvane
