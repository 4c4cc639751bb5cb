#pragma once
// A pre-rendered font (.rft): a table of (offset, size) records indexed by
// character code, followed by one image file per glyph. CRenderedFontFile
// opens one glyph's entry and then behaves like a file holding only that
// entry, so the image loaders decode glyphs without knowing the container.
//
// The files come with games and may be hostile: every record, size, seek
// and read is checked against the real file size before it is used.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "base/file.h"

namespace corvane {

class CRenderedFontFile : public CFile {
 public:
  // Which code ranges an "rft3" file of a given name uses, read once per
  // name for the whole run: the first answer stays, even when the file
  // changes later. Safe to share between threads.
  class CCharsetCache {
   public:
    // The process-wide cache the engine uses.
    static CCharsetCache& Instance();

    // False (found) and utf8 set when name has an entry.
    bool Find(const std::string& name, bool& utf8) const;
    // Records utf8 for name unless an entry exists; returns the kept value.
    bool Remember(const std::string& name, bool utf8);

   private:
    mutable std::mutex mutex;
    std::map<std::string, bool> entries;
  };

  // The information entry is a few lines of configuration; anything larger
  // is not a font we made, and must not make us allocate what it claims.
  static constexpr size_t kMaxInformationSize = 64 * 1024;

  // files is not owned and must outlive this object; charsets defaults to
  // the process-wide cache (tests and fuzzing pass their own).
  explicit CRenderedFontFile(CFileFactory& files, CCharsetCache& charsets = CCharsetCache::Instance())
      : files(&files), charsets(&charsets) {}
  ~CRenderedFontFile() override;

  // A closed object without file factory (it cannot open entries); the
  // CFile part, which this class never opens, is copied with copyState.
  std::unique_ptr<CFile> Clone(bool copyState) const override;
  // Refused (true): entries are opened with OpenEntry.
  bool Open(const std::string& path) override;
  // Reads at most what is left of the entry; 0 outside it or when closed.
  size_t Read(void* buffer, size_t count) override;
  // Positions relative to the entry. Origin 1 with a target outside the
  // entry moves nothing and returns 0; origins 0 and 2 refuse such targets
  // with -1. Otherwise the underlying file's result.
  int Seek(int64_t offset, int origin) override;
  // Position within the entry; -1 when closed or outside it.
  int64_t Tell() override;
  int64_t Size() override { return entrySize; }
  // Releases the file; always 0.
  int Close() override;

  // Opens name (else name + ".rft") and the entry of code. True on failure:
  // no file, unknown magic, a code without record, or a record that does
  // not lie inside the file. On failure nothing stays open.
  bool OpenEntry(const std::string& name, uint16_t code);
  // The whole open entry (the information entry of an "rft3" file, for
  // one). True on failure, or when the entry is larger than maxBytes.
  bool ReadEntry(std::string& out, size_t maxBytes = kMaxInformationSize);

  // 0 for "rft0", 1 for "rft1" and "rft2", 3 for "rft3".
  int FormatVersion() const { return formatVersion; }
  // True for an "rft2" file. An "rft3" file says so in its information
  // entry instead (COLOR_32), which the font reads itself.
  bool ColourGlyphs() const { return colourGlyphs; }

 private:
  struct CCodeRange {
    uint32_t start;
    uint32_t end;
  };

  // A clone's constructor: no file factory.
  explicit CRenderedFontFile(CCharsetCache& charsets) : files(nullptr), charsets(&charsets) {}

  // Null for a clone, which then fails every OpenEntry.
  CFileFactory* files;
  CCharsetCache* charsets;
  std::unique_ptr<CFile> file;
  int64_t entryOffset = 0;
  int64_t entrySize = 0;
  int formatVersion = 0;
  bool colourGlyphs = false;

  bool OpenByName(const std::string& name);
  // Entry 0 of an "rft3" file: whether its CHARSET is exactly "UTF-8".
  // True on failure.
  bool ReadCharset(int64_t fileSize, bool& utf8);
  // The record at index, checked against fileSize. True on failure.
  bool ReadRecord(uint64_t index, int64_t fileSize, int64_t& offset, int64_t& size);
  bool Fail();
};

}  // namespace corvane
