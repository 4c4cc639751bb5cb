#include <string>
#include <vector>

#include "app/runner.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  return corvane::RunGame(arguments);
}
