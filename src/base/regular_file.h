#pragma once
// A plain disk file that only opens regular files. On Linux fopen of a
// directory succeeds, so without this check a loose folder bgm/ would hide
// the archive bgm.pfs, and a folder could be "mounted" as an archive.
#include <cstdio>

#include "base/file.h"

namespace corvane {

// True when the open stream is a regular file.
bool IsRegularStream(FILE* stream);
// Length of the open stream's file from the file system, -1 when unknown.
int64_t StreamLength(FILE* stream);

class CRegularFile : public CFile {
 public:
  std::unique_ptr<CFile> Clone(bool copyState) const override;
  bool Open(const std::string& path) override;
  int64_t Size() override;
};

}  // namespace corvane
