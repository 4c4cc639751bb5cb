#include "text/rendered_font_file.h"

#include <cstring>
#include <span>
#include <string_view>

#include "base/ini.h"

namespace corvane {
namespace {

using CCodeRangeTable = std::span<const uint32_t[2]>;

// Code ranges in table order; within a range the records follow code order.
// "rft0" lacks the ideographic space 0x8140 that later versions added.
constexpr uint32_t kShiftJisRft0Ranges[][2] = {
    {0x21, 0x7E}, {0xA1, 0xDF}, {0x8141, 0x9FFC}, {0xE040, 0xEAA4}, {0xF040, 0xF9FC}};
constexpr uint32_t kShiftJisRft1Ranges[][2] = {
    {0x21, 0x7E}, {0xA1, 0xDF}, {0x8140, 0x9FFC}, {0xE040, 0xEAA4}, {0xF040, 0xF9FC}};
// "rft3" puts the information entry (code 0) in front.
constexpr uint32_t kShiftJisRft3Ranges[][2] = {
    {0, 0}, {0x21, 0x7E}, {0xA1, 0xDF}, {0x8140, 0x9FFC}, {0xE040, 0xEAA4}, {0xF040, 0xF9FC}};
// UTF-16 units without the surrogates, which never stand for a glyph alone.
constexpr uint32_t kUtf8Rft3Ranges[][2] = {{0, 0}, {0x21, 0x7E}, {0x80, 0xD7FF}, {0xE000, 0xFFFF}};

constexpr int64_t kMagicSize = 4;
constexpr int64_t kRecordSize = 8;

// The record index of code, or false when no range holds it.
bool RecordIndex(CCodeRangeTable ranges, uint32_t code, uint64_t& index) {
  uint64_t before = 0;
  for (const auto& range : ranges) {
    if (range[0] <= code && code <= range[1]) {
      index = before + (code - range[0]);
      return true;
    }
    before += range[1] - range[0] + 1;
  }
  return false;
}

int32_t LittleEndian32(const uint8_t* b) {
  return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                              static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
}

}  // namespace

CRenderedFontFile::CCharsetCache& CRenderedFontFile::CCharsetCache::Instance() {
  static CCharsetCache cache;
  return cache;
}

bool CRenderedFontFile::CCharsetCache::Find(const std::string& name, bool& utf8) const {
  std::lock_guard lock(mutex);
  auto found = entries.find(name);
  if (found == entries.end()) return true;
  utf8 = found->second;
  return false;
}

bool CRenderedFontFile::CCharsetCache::Remember(const std::string& name, bool utf8) {
  std::lock_guard lock(mutex);
  // Two threads may both have read the file; the first answer stays.
  return entries.try_emplace(name, utf8).first->second;
}

CRenderedFontFile::~CRenderedFontFile() = default;

std::unique_ptr<CFile> CRenderedFontFile::Clone(bool copyState) const {
  std::unique_ptr<CRenderedFontFile> copy(new CRenderedFontFile(*charsets));
  if (copyState) {
    copy->stream = stream;
    copy->name = name;
  }
  return copy;
}

bool CRenderedFontFile::Open(const std::string&) { return true; }

size_t CRenderedFontFile::Read(void* buffer, size_t count) {
  if (!file || count == 0) return 0;
  int64_t at = Tell();
  if (at < 0) return 0;
  auto left = static_cast<uint64_t>(entrySize - at);
  if (count > left) count = static_cast<size_t>(left);
  if (count == 0) return 0;
  return file->Read(buffer, count);
}

int CRenderedFontFile::Seek(int64_t offset, int origin) {
  if (!file) return -1;
  int64_t base = 0;
  switch (origin) {
    case 0:
      base = entryOffset;
      break;
    case 1:
      base = file->Tell();
      // An unreadable position or a target outside the entry moves nothing
      // and still reports success; decoders that step back past the start
      // expect exactly that.
      if (base < 0) return 0;
      break;
    case 2:
      base = entryOffset + entrySize;
      break;
    default:
      return -1;
  }
  int64_t target = 0;
  bool outside = __builtin_add_overflow(base, offset, &target) || target < entryOffset ||
                 target > entryOffset + entrySize;
  if (outside) return origin == 1 ? 0 : -1;
  return file->Seek(target, 0);
}

int64_t CRenderedFontFile::Tell() {
  if (!file) return -1;
  int64_t at = file->Tell();
  if (at < entryOffset || at > entryOffset + entrySize) return -1;
  return at - entryOffset;
}

int CRenderedFontFile::Close() {
  file.reset();
  entryOffset = 0;
  entrySize = 0;
  return 0;
}

bool CRenderedFontFile::Fail() {
  Close();
  return true;
}

bool CRenderedFontFile::OpenByName(const std::string& fontName) {
  if (!files) return true;
  file = files->Create();
  if (!file) return true;
  return file->Open(fontName) && file->Open(fontName + ".rft");
}

bool CRenderedFontFile::ReadRecord(uint64_t index, int64_t fileSize, int64_t& offset, int64_t& size) {
  // index is below 2^16, so the position cannot overflow.
  auto at = static_cast<int64_t>(kMagicSize + kRecordSize * index);
  if (at + kRecordSize > fileSize || file->Seek(at, 0) != 0) return true;
  uint8_t record[kRecordSize];
  if (file->Read(record, sizeof record) != sizeof record) return true;
  offset = LittleEndian32(record);
  size = LittleEndian32(record + 4);
  // Both are 32-bit values held in 64 bits: the sum cannot overflow.
  return offset < 0 || size < 0 || offset + size > fileSize;
}

bool CRenderedFontFile::ReadCharset(int64_t fileSize, bool& utf8) {
  int64_t offset = 0;
  int64_t size = 0;
  if (ReadRecord(0, fileSize, offset, size)) return true;
  if (static_cast<uint64_t>(size) > kMaxInformationSize || file->Seek(offset, 0) != 0) return true;
  std::string text(static_cast<size_t>(size), '\0');
  if (file->Read(text.data(), text.size()) != text.size()) return true;
  CIni ini;
  ini.Parse(text);
  utf8 = ini.GetString("FONT", "CHARSET", "") == "UTF-8";
  return false;
}

bool CRenderedFontFile::OpenEntry(const std::string& fontName, uint16_t code) {
  Close();
  formatVersion = 0;
  colourGlyphs = false;
  if (OpenByName(fontName)) return Fail();
  int64_t fileSize = file->Size();
  if (fileSize < kMagicSize || file->Seek(0, 0) != 0) return Fail();
  char magic[kMagicSize];
  if (file->Read(magic, sizeof magic) != sizeof magic) return Fail();
  std::string_view kind(magic, sizeof magic);

  CCodeRangeTable ranges;
  if (kind == "rft0") {
    ranges = kShiftJisRft0Ranges;
  } else if (kind == "rft1") {
    ranges = kShiftJisRft1Ranges;
    formatVersion = 1;
  } else if (kind == "rft2") {
    ranges = kShiftJisRft1Ranges;
    formatVersion = 1;
    colourGlyphs = true;
  } else if (kind == "rft3") {
    formatVersion = 3;
    bool utf8 = false;
    if (charsets->Find(fontName, utf8)) {
      // A file whose information cannot be read leaves no entry, so a
      // repaired file is read properly next time.
      if (ReadCharset(fileSize, utf8)) return Fail();
      utf8 = charsets->Remember(fontName, utf8);
    }
    if (utf8)
      ranges = kUtf8Rft3Ranges;
    else
      ranges = kShiftJisRft3Ranges;
  } else {
    return Fail();
  }

  uint64_t index = 0;
  if (!RecordIndex(ranges, code, index)) return Fail();
  int64_t offset = 0;
  int64_t size = 0;
  if (ReadRecord(index, fileSize, offset, size)) return Fail();
  entryOffset = offset;
  entrySize = size;
  if (Seek(0, 0) != 0) return Fail();
  return false;
}

bool CRenderedFontFile::ReadEntry(std::string& out, size_t maxBytes) {
  if (!file || static_cast<uint64_t>(entrySize) > maxBytes || Seek(0, 0) != 0) return true;
  std::string bytes(static_cast<size_t>(entrySize), '\0');
  if (Read(bytes.data(), bytes.size()) != bytes.size()) return true;
  out = std::move(bytes);
  return false;
}

}  // namespace corvane
