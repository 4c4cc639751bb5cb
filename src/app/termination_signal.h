#pragma once
// SIGTERM and SIGINT end the program through the main window's destroy path,
// so the closing save runs as it does for the close button. A signal handler
// cannot be handed an object, so the request lives in one flag of this file.
// A second signal ends the program at once, saves or not.
namespace corvane {

class CTerminationSignal {
 public:
  // Installs the handlers (once; later calls do nothing).
  static void Install();
  // Whether a signal arrived since start-up.
  static bool IsRequested();
};

}  // namespace corvane
