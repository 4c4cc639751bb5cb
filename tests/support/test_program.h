#pragma once
// Runs the real program from a test: standard error goes nowhere, and the
// child gets the test's environment (sanitizer settings among it) with the
// given entries replaced.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace corvane::testing {

// The process started with args (args[0] is the program); 0 when it cannot start.
inline pid_t StartProgram(std::vector<std::string> args, const std::map<std::string, std::string>& overrides = {}) {
  std::vector<std::string> environment;
  for (const auto& [name, value] : overrides) environment.push_back(name + "=" + value);
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (!overrides.count(entry.substr(0, entry.find('=')))) environment.push_back(entry);
  }
  std::vector<char*> argv, envp;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = 0;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Its exit status once it ends; -1 when it did not exit by itself.
inline int WaitForProgram(pid_t pid) {
  int status = 0;
  if (pid <= 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

inline int RunProgram(std::vector<std::string> args, const std::map<std::string, std::string>& overrides = {}) {
  return WaitForProgram(StartProgram(std::move(args), overrides));
}

}  // namespace corvane::testing
