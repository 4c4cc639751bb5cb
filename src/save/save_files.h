#pragma once
// The files of the save folder: header, the global file "saveg.dat" (read
// marks and "g." variables) and the system file "system.dat" ("s."
// variables). Every file is written through a temporary file and renamed,
// so a crash never leaves a half-written save.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

namespace corvane {

class CSerializer;
class CCorvaneVariables;

using ReadMarks = std::map<std::string, std::set<int32_t>>;

constexpr char kSaveKindGlobal = 'G';
constexpr char kSaveKindSystem = 'X';
constexpr char kSaveKindSlot = 'S';
constexpr int32_t kSaveVersion = 1000;

// The accepted header: "BOW", a kind byte, a version 1000-1099.
bool ParseSaveHeader(const std::string& bytes, char& kind, int32_t& version);

class CSaveFiles {
 public:
  // Receives failures to report (the file name as the argument).
  using FailureReporter = std::function<void(const std::string& name)>;

  explicit CSaveFiles(FailureReporter onWriteFailure = nullptr) : onWriteFailure(std::move(onWriteFailure)) {}

  // The save folder, a native absolute path ("" = the game-data folder).
  void SetFolder(std::string folder) { this->folder = std::move(folder); }
  const std::string& Folder() const { return folder; }

  // Forms the filled image and writes header and image to name in the save
  // folder. Returns true on failure, and for a name that would leave the
  // save folder (absolute, a drive, a ".." component).
  bool WriteSaveFile(const std::string& name, char kind, CSerializer& filled);
  // The images of the global file (read marks and "g." variables) and of
  // the system file ("s." variables).
  static void FillGlobalFile(CSerializer& serializer, CCorvaneVariables& variables, const ReadMarks& marks);
  static void FillSystemFile(CSerializer& serializer, CCorvaneVariables& variables);
  // Reads a global or system file, accepting only the expected kind.
  // Returns true on failure (missing, short, foreign or of another kind).
  bool LoadSystemFile(const std::string& name, char expectedKind, CCorvaneVariables& variables, ReadMarks& marks);
  // Reads a whole save file with its header checked; true on failure, and
  // for a name that would leave the save folder.
  bool ReadSaveFile(const std::string& name, std::string& bytes, char& kind, int32_t& version);

  int32_t LoadedVersion() const { return loadedVersion; }

 private:
  // The native path of a name inside the save folder; false when the name
  // would leave it.
  bool PathOf(const std::string& name, std::string& path) const;
  std::string FolderPath() const;
  // The first use of a save folder removes what killed writes left there.
  void SweepFolder();
  std::string folder;
  FailureReporter onWriteFailure;
  int32_t loadedVersion = 0;
  // The folder swept last (a reset may move the save folder).
  std::string sweptFolder;
  bool swept = false;
};

}  // namespace corvane
