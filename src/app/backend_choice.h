#pragma once
// Which window driver and which renderer a run uses, by name, from the
// command line and system.ini. The command line wins over system.ini, and
// a name wins over its older alias:
//   window:   -window NAME, -headless, WINDOW=NAME, else the default
//   renderer: -renderer NAME, -fsr, RENDERER=NAME, FORCE_SOFTWARE_RENDER=1,
//             else "gl" first when the window offers a GPU device, then
//             "software"
// Names are matched without regard to case.
#include <string>
#include <vector>

#include "app/command_line.h"

namespace corvane {

class CPlatformRegistry;
class CAudioOutputRegistry;

struct CWindowChoice {
  // A registered platform: the one asked for, else the default ("sdl" when
  // registered, else "headless").
  std::string name;
  // The fixed-step clock of headless runs: with -headless, and whenever
  // "headless" was asked for by name.
  bool fixedClock = false;
  // A line for standard error about an unknown name; "" when none.
  std::string note;
};

// iniWindow: system.ini's WINDOW ("" when not set).
CWindowChoice ChooseWindow(const ArgumentMap& args, const std::string& iniWindow, const CPlatformRegistry& platforms);

struct CRendererChoice {
  // Whether a renderer was asked for, and its name in lower case (which
  // may be empty or unknown: those fall back to "software").
  bool asked = false;
  std::string requested;
  // The renderers to register, in the order they are tried.
  std::vector<std::string> order;
};

// iniRenderer and iniForceSoftware: system.ini's RENDERER and
// FORCE_SOFTWARE_RENDER. They count in windowed runs only: a headless run
// draws with "software" unless the command line asks otherwise.
CRendererChoice ChooseRenderer(const ArgumentMap& args, const std::string& iniRenderer, bool iniForceSoftware,
                               bool windowed);

// The line for standard error once the renderers have started, when the
// one asked for is not the one drawing: an unknown name (with the known
// ones) or a renderer that could not start. "" when all went as asked, and
// when nothing started at all (the start-up error says so).
std::string RendererNote(const CRendererChoice& choice, const std::string& activeName);

// The log line saying that the OpenGL driver (driverName) draws on the CPU
// and activeName runs instead.
std::string SoftwareGlNote(const std::string& driverName, const std::string& activeName);

// The audio output of a run: fixed-clock runs mix on that clock through the
// "virtual" output (so their sound is the same every run); windowed runs
// use the audio device, "sdl" when this build has it, else "null".
std::string ChooseAudioOutput(bool fixedClock, const CAudioOutputRegistry& outputs);

}  // namespace corvane
