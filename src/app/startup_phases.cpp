/*
 * Records start-up steps as durations between marks and writes them as one log line. Each Mark
 * measures from the previous one, so the total in Describe runs from construction to the last
 * mark: steps of 1.2 and 3.4 ms total 4.6 ms.
 */
#include "app/startup_phases.h"

#include <cstdio>

namespace corvane {
namespace {

double Milliseconds(CStartupPhases::Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

std::string FormatMs(double ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f ms", ms);
  return text;
}

}  // namespace

void CStartupPhases::Mark(std::string name, Clock::time_point now) {
  phases.push_back({std::move(name), Milliseconds(now - last)});
  last = now;
}

std::string CStartupPhases::Describe() const {
  std::string text = "start-up:";
  double total = 0;
  for (size_t i = 0; i < phases.size(); ++i) {
    text += (i == 0 ? " " : ", ") + phases[i].name + " " + FormatMs(phases[i].milliseconds);
    total += phases[i].milliseconds;
  }
  return text + "; first frame after " + FormatMs(total);
}

}  // namespace corvane
