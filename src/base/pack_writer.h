#pragma once
// Writing .pfs archives of every version, optionally appended to a Windows
// executable. Used by the archive tool and by tests.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/pack_index.h"
#include "base/pack_key.h"

namespace corvane {

struct CPackWriterOptions {
  int version = 2;  // 0 to 3
  CPackKey key = DefaultPackKey();
  // Bytes of an executable ("MZ" first) to put in front of the archive;
  // empty for a plain archive.
  std::string executable;
  // Record the archive's start in the output's last four bytes (byte 28 of
  // the executable then holds 0) instead of at byte 28.
  bool startInTail = false;
};

// The magic and index of an archive whose magic sits at start. Entries carry
// offsets within the whole output file. Returns true when an entry cannot be
// stored (a name too long for "pf0", an offset beyond 32 bits).
bool BuildPackHeader(int version, const std::vector<CPackIndexEntry>& entries, const CPackKey& key,
                     uint64_t start, std::string& out, std::string& error);

class CPackWriter {
 public:
  explicit CPackWriter(CPackWriterOptions options) : options(std::move(options)) {}

  // Adds a member read from a native file when the archive is written.
  // Returns true (with a message) for a name already added.
  bool AddFile(const std::string& memberName, const std::string& nativePath, std::string& error);
  bool AddBytes(const std::string& memberName, std::string bytes, std::string& error);
  size_t Count() const { return members.size(); }

  using Progress = std::function<void(uint64_t done, uint64_t total)>;
  // Writes the archive to a native path. Returns true on failure; nothing is
  // left behind then.
  bool Write(const std::string& nativePath, std::string& error, const Progress& progress = {}) const;

 private:
  struct CMember {
    std::string name;
    std::string sourcePath;  // empty when bytes holds the content
    std::string bytes;
  };
  bool AddName(const std::string& memberName, std::string& error);

  CPackWriterOptions options;
  std::vector<CMember> members;
  std::unordered_set<std::string> names;
};

}  // namespace corvane
