// The file tag: copy a file (from disk or an archive) to disk, delete a file,
// or forget the cached archive and folder look-ups.
#include <cstdio>
#include <vector>

#include "tags/standard_tags.h"
#include "base/file.h"
#include "base/file_system.h"
#include "base/pack_archive_table.h"
#include "base/path.h"
#include "engine/corvane.h"
#include "tags/engine/engine_tag_messages.h"

namespace corvane {
namespace {

constexpr size_t kCopyBlock = 1048576;

void Copy(CCorvane& engine, CScriptBlock& b) {
  const std::string& src = b.Get("src");
  const std::string& dst = b.Get("dst");
  std::unique_ptr<CFile> in = engine.Files().Create();
  if (in->Open(src)) {
    engine.Log(1, kFileSourceMissing, engine.CurrentFile().c_str(), b.line);
    return;
  }
  // Copying a file onto itself would truncate it before reading.
  if (SameExistingFile(src, dst)) return;
  FILE* out = nullptr;
  if (CreateFileForWriting(dst, &out) != 0) {
    engine.Log(1, kFileTargetUncreatable, engine.CurrentFile().c_str(), b.line);
    return;
  }
  std::vector<char> buffer(kCopyBlock);
  for (;;) {
    size_t n = in->Read(buffer.data(), buffer.size());
    if (n == 0) break;
    if (std::fwrite(buffer.data(), 1, n, out) != n) break;
  }
  std::fclose(out);
}

void File(CCorvane& engine, CScriptBlock& b, bool) {
  const std::string& command = b.Get("command");
  if (command == "copy") {
    Copy(engine, b);
  } else if (command == "delete") {
    RemoveFile(b.Get("target"));
  } else if (command == "clear_cache") {
    ClearPathCache();
    ClearPackArchiveCache();
  }
}

}  // namespace

void RegisterFileTags(CTagTable& table) { table.Register("file", File); }

}  // namespace corvane
