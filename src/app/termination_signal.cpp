#include "app/termination_signal.h"

#include <csignal>
#include <cstdlib>

namespace corvane {
namespace {

volatile std::sig_atomic_t requested = 0;
bool installed = false;

// The first signal asks for the normal end, which the frame loop sees
// between frames. A second one ends the program at once: a frame that never
// ends (a script stuck in a loop) must not make it deaf to the user.
void OnTerminationSignal(int signal) {
  if (requested) std::_Exit(128 + signal);
  requested = 1;
}

}  // namespace

void CTerminationSignal::Install() {
  if (installed) return;
  installed = true;
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

bool CTerminationSignal::IsRequested() { return requested != 0; }

}  // namespace corvane
