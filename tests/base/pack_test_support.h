#pragma once
// Shared pieces of the archive tests: a game folder that relative game paths
// resolve against, and archives written either by the engine's writer or by
// the independent Python writer in tests/data/pack.
#include <map>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace corvane::testing {

enum class EPackWriterKind { kEngine, kPython };
enum class EPackExe { kNone, kStartInHeader, kStartInTail };

// name -> bytes, in the order given (a vector, so tests control the order).
using PackMembers = std::vector<std::pair<std::string, std::string>>;

// Quotes any bytes for /bin/sh.
std::string ShellQuote(const std::string& s);
// Runs a shell command; its exit status (-1 when it did not run).
int RunShell(const std::string& command);
// Runs a command and captures its standard output (and error when asked).
int RunCapture(const std::string& command, std::string& output);

// Writes an archive at a native path. Returns true on failure.
bool WritePackArchive(EPackWriterKind kind, const std::string& nativePath, int version, const PackMembers& members,
                      EPackExe exe = EPackExe::kNone, const std::string& keyHex = "");

std::string ReadNativeFile(const std::string& nativePath);

// A temporary folder made the game-data folder for the test's lifetime.
class CPackGameFolder : public CTempFolder {
 public:
  CPackGameFolder();
  ~CPackGameFolder();

 private:
  std::string previous;
  bool hadPrevious = false;
};

const char* PackWriterName(EPackWriterKind kind);

}  // namespace corvane::testing
