/*
 * Helpers for the archive tests: quoting and running shell commands, writing archives either
 * in-process through the engine's writer or through the Python script in the test data folder, and
 * pointing the engine's game-data folder at a temporary folder. WritePackArchive returns true on
 * failure for both writers, so tests wrap it in ASSERT_FALSE. CPackGameFolder sets the
 * GameDataPath variable and the game-data folder together and clears the path cache on
 * construction and destruction, so lookups made against one folder are not reused for another.
 */
#include "base/pack_test_support.h"

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/pack_writer.h"
#include "base/path.h"
#include "vars/dynamic_variables.h"

namespace corvane::testing {

// Each embedded single quote closes the quoted run, adds an escaped quote and reopens it: it's
// becomes 'it'\''s'.
std::string ShellQuote(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

int RunShell(const std::string& command) {
  // system returns -1 when no shell could be started, and WIFEXITED is false when the command died
  // from a signal; both report -1.
  int status = std::system(command.c_str());
  if (status == -1 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Only standard output is read; callers append 2>&1 to the command to capture errors too.
int RunCapture(const std::string& command, std::string& output) {
  output.clear();
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) != 0) output.append(buffer, n);
  int status = pclose(pipe);
  if (status == -1 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// An unreadable or missing file yields an empty string, not an error.
std::string ReadNativeFile(const std::string& nativePath) {
  std::ifstream in(nativePath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

namespace {

// A small stand-in for a Windows executable: "MZ" and a DOS header's worth.
std::string FakeExecutable() {
  std::string exe = "MZ";
  exe.resize(96, '\x90');
  return exe;
}

// The system interpreter when there is one: version-manager shims in front of
// python3 can take a second per start, and the tests start it often.
std::string PythonCommand() {
  return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

}  // namespace

bool WritePackArchive(EPackWriterKind kind, const std::string& nativePath, int version, const PackMembers& members,
                      EPackExe exe, const std::string& keyHex) {
  if (kind == EPackWriterKind::kEngine) {
    CPackWriterOptions options;
    options.version = version;
    // A key parse that reports failure ends the write as a failure before any member is added.
    if (!keyHex.empty() && ParsePackKey(keyHex, options.key)) return true;
    if (exe != EPackExe::kNone) options.executable = FakeExecutable();
    options.startInTail = exe == EPackExe::kStartInTail;
    CPackWriter writer(options);
    std::string error;
    for (const auto& [name, bytes] : members)
      if (writer.AddBytes(name, bytes, error)) return true;
    return writer.Write(nativePath, error);
  }
  // The Python writer reads member bytes from files, kept outside the game folder.
  CTempFolder sources;
  // Each member goes as one quoted name=source argument, so names holding backslashes or spaces
  // reach the script whole.
  std::string command = PythonCommand() + " " + ShellQuote(std::string(CORVANE_TEST_DATA) + "/pack/make_pfs.py") + " " +
                        ShellQuote(nativePath) + " --version " + std::to_string(version);
  if (!keyHex.empty()) command += " --key " + keyHex;
  if (exe == EPackExe::kStartInHeader) command += " --exe header";
  if (exe == EPackExe::kStartInTail) command += " --exe tail";
  for (size_t i = 0; i < members.size(); ++i) {
    std::string source = "m" + std::to_string(i);
    sources.Write(source, members[i].second);
    command += " " + ShellQuote(members[i].first + "=" + (sources / source));
  }
  // Any non-zero exit, or a shell that did not run, counts as failure.
  return RunShell(command) != 0;
}

CPackGameFolder::CPackGameFolder() {
  auto& registry = CDynamicVariables::Instance();
  // Going by the negation, TryGetString reports success as false, so hadPrevious is set when a
  // value existed.
  hadPrevious = !registry.TryGetString("GameDataPath", previous);
  registry.SetString("GameDataPath", Path());
  SetGameDataFolder(Path());
  ClearPathCache();
}

CPackGameFolder::~CPackGameFolder() {
  auto& registry = CDynamicVariables::Instance();
  if (hadPrevious)
    registry.SetString("GameDataPath", previous);
  else
    registry.SetString("GameDataPath", "");
  // Without a previous value, the folder is set to empty rather than left pointing at the deleted
  // temporary folder.
  SetGameDataFolder(hadPrevious ? previous : "");
  ClearPathCache();
}

const char* PackWriterName(EPackWriterKind kind) { return kind == EPackWriterKind::kEngine ? "Engine" : "Python"; }

}  // namespace corvane::testing
