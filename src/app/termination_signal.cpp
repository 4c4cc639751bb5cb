#include "app/termination_signal.h"

#include <csignal>

namespace corvane {
namespace {

volatile std::sig_atomic_t requested = 0;
bool installed = false;

void OnTerminationSignal(int) { requested = 1; }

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
