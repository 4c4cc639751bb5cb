#pragma once
// A readable file by name, and the factory the loaders get files from.
// Archive-aware subclasses override the same operations.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "base/charset.h"

namespace corvane {

class CFile {
 public:
  CFile() = default;
  virtual ~CFile();
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  // A new closed object of the same class; with copyState it shares the open
  // stream (closing one leaves the other usable) and takes the name.
  virtual std::unique_ptr<CFile> Clone(bool copyState) const;
  // Opens a game path for reading, resolved through the path layer against
  // the game-data folder. Returns true on failure.
  virtual bool Open(const std::string& path);
  virtual size_t Read(void* buffer, size_t count);
  // origin 0 = start, 1 = current, 2 = end. 0 on success, -1 on failure.
  virtual int Seek(int64_t offset, int origin);
  virtual int64_t Tell();
  virtual int64_t Size();
  // 0, or -1 when nothing was open.
  virtual int Close();
  virtual const std::string& Name() const { return name; }

  bool IsOpen() const { return stream != nullptr; }
  // Reads the whole file from the start. Returns true on failure.
  bool ReadAll(std::string& out);

 protected:
  std::shared_ptr<FILE> stream;
  std::string name;
};

class CFileFactory {
 public:
  virtual ~CFileFactory() = default;
  virtual std::unique_ptr<CFile> Create();
};

// A path split into directory, base name and extension. Both '\' and '/'
// separate; the scan steps over multibyte characters of the given character
// set, because a Shift_JIS trail byte can be 0x5C.
class CFileName {
 public:
  explicit CFileName(std::string path, int charset = kCharsetShiftJis)
      : path(std::move(path)), charset(charset) {}
  std::string Directory() const;
  std::string DirectoryWithSeparator() const;
  std::string BaseName() const;
  std::string Extension() const;
  std::string PathWithoutExtension() const;

 private:
  std::string path;
  char separator = '\\';
  int charset;
};

}  // namespace corvane
