#pragma once
// Files held in memory, behind the ordinary file interface: decoders can be
// driven from bytes already in memory (movie frames, fuzzing, tests) exactly
// as they are from disk or archives.
#include <map>
#include <memory>
#include <string>

#include "base/file.h"

namespace corvane {

// Named byte blocks that memory files open by exact name.
using CMemoryFileDirectory = std::map<std::string, std::shared_ptr<const std::string>>;

class CMemoryFile : public CFile {
 public:
  // A closed file that opens names of directory (none when null).
  explicit CMemoryFile(std::shared_ptr<const CMemoryFileDirectory> directory = nullptr)
      : directory(std::move(directory)) {}
  // A file already open over bytes.
  CMemoryFile(std::shared_ptr<const std::string> bytes, std::string fileName);

  std::unique_ptr<CFile> Clone(bool copyState) const override;
  bool Open(const std::string& path) override;
  size_t Read(void* buffer, size_t count) override;
  int Seek(int64_t offset, int origin) override;
  int64_t Tell() override;
  int64_t Size() override;
  int Close() override;

 private:
  std::shared_ptr<const CMemoryFileDirectory> directory;
  std::shared_ptr<const std::string> bytes;
  size_t position = 0;
};

class CMemoryFileFactory : public CFileFactory {
 public:
  CMemoryFileFactory() : directory(std::make_shared<CMemoryFileDirectory>()) {}
  // Adds or replaces a file; files opened before keep the old bytes.
  void Add(const std::string& name, std::string content);
  void Remove(const std::string& name);
  std::unique_ptr<CFile> Create() override;

 private:
  std::shared_ptr<CMemoryFileDirectory> directory;
};

}  // namespace corvane
