#pragma once
// Runs the real program from a test: standard error goes nowhere, and the
// child gets the test's environment (sanitizer settings among it) with the
// given entries replaced.
#include <fcntl.h>
#include <spawn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace corvane::testing {

// The process started with args (args[0] is the program), its standard
// output to the file output when one is given; 0 when it cannot start.
inline pid_t StartProgram(std::vector<std::string> args, const std::map<std::string, std::string>& overrides = {},
                          const std::string& output = "") {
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
  if (!output.empty()) posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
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

// Its exit status once it ends, or -2 when it is still running after
// limitMs (it is killed then): for programs that might never end.
inline int WaitForProgramWithin(pid_t pid, int limitMs) {
  if (pid <= 0) return -1;
  int status = 0;
  for (int waited = 0; waited < limitMs; waited += 10) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (done < 0) return -1;
    usleep(10000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -2;
}

inline int RunProgram(std::vector<std::string> args, const std::map<std::string, std::string>& overrides = {}) {
  return WaitForProgram(StartProgram(std::move(args), overrides));
}

}  // namespace corvane::testing
