#pragma once
// Sets an environment variable for as long as the object lives, then gives
// it back its old value (or removes it when it had none).
#include <cstdlib>
#include <optional>
#include <string>

namespace corvane::testing {

class CScopedEnvironment {
 public:
  CScopedEnvironment(const char* name, const char* value) : name(name) {
    if (const char* old = std::getenv(name)) saved = old;
    setenv(name, value, 1);
  }
  ~CScopedEnvironment() {
    if (saved)
      setenv(name.c_str(), saved->c_str(), 1);
    else
      unsetenv(name.c_str());
  }
  CScopedEnvironment(const CScopedEnvironment&) = delete;
  CScopedEnvironment& operator=(const CScopedEnvironment&) = delete;

 private:
  std::string name;
  std::optional<std::string> saved;
};

}  // namespace corvane::testing
