// Character-set conversion at the OS boundary (file names, fonts, dialogs).
// glibc's iconv knows Microsoft's code page as "CP932"; "SHIFT_JIS" there is
// the JIS standard, which maps 0x5C and 0x7E differently and lacks the NEC
// and IBM extensions that games use, so it is never used here.
#include <errno.h>
#include <iconv.h>

#include "base/charset.h"

namespace corvane {
namespace {

// Owns one iconv descriptor.
class CIconvHandle {
 public:
  CIconvHandle(const char* to, const char* from) : cd(iconv_open(to, from)) {}
  ~CIconvHandle() {
    if (Valid()) iconv_close(cd);
  }
  CIconvHandle(const CIconvHandle&) = delete;
  CIconvHandle& operator=(const CIconvHandle&) = delete;
  bool Valid() const { return cd != reinterpret_cast<iconv_t>(-1); }
  iconv_t Get() const { return cd; }

 private:
  iconv_t cd;
};

bool IsAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

// Bytes to skip over an input sequence iconv refused. A whole character is
// dropped when its shape is plausible, otherwise one byte, so that a stray
// lead byte never swallows the newline or separator that follows it.
size_t InvalidSequenceLength(const char* p, const char* end, int charset) {
  size_t n = CharLength(p, end, charset);
  if (n <= 1) return 1;
  if (charset == kCharsetUtf8) {
    size_t k = 1;
    while (k < n && (static_cast<unsigned char>(p[k]) & 0xC0) == 0x80) ++k;
    return k;
  }
  if (charset == kCharsetShiftJis) {
    unsigned char t = static_cast<unsigned char>(p[1]);
    return (t >= 0x40 && t <= 0xFC && t != 0x7F) ? 2 : 1;
  }
  return n;
}

// Converts with replacement: every sequence iconv rejects becomes '?'.
// Returns true when anything was replaced or the converter is unavailable.
bool Convert(const char* to, const char* from, int inputCharset, std::string_view in, std::string& out) {
  out.clear();
  if (IsAscii(in)) {
    out.assign(in);
    return false;
  }
  CIconvHandle handle(to, from);
  if (!handle.Valid()) {
    for (unsigned char c : in) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return true;
  }
  bool failed = false;
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char buffer[1024];
  while (srcLeft > 0) {
    char* dst = buffer;
    size_t dstLeft = sizeof(buffer);
    size_t r = iconv(handle.Get(), &src, &srcLeft, &dst, &dstLeft);
    int err = errno;
    out.append(buffer, static_cast<size_t>(dst - buffer));
    if (r != static_cast<size_t>(-1)) break;
    if (err == E2BIG) continue;
    failed = true;
    out.push_back('?');
    if (err == EINVAL) break;  // an incomplete character ends the input
    size_t skip = InvalidSequenceLength(src, src + srcLeft, inputCharset);
    src += skip;
    srcLeft -= skip;
    iconv(handle.Get(), nullptr, nullptr, nullptr, nullptr);  // back to the initial state
  }
  // Flush any shift state (none for these encodings, but harmless).
  char* dst = buffer;
  size_t dstLeft = sizeof(buffer);
  iconv(handle.Get(), nullptr, nullptr, &dst, &dstLeft);
  out.append(buffer, static_cast<size_t>(dst - buffer));
  return failed;
}

}  // namespace

bool ConvertWithReplacement(const char* to, const char* from, int inputCharset, std::string_view in,
                            std::string& out) {
  return Convert(to, from, inputCharset, in, out);
}

bool Cp932ToUtf8(std::string_view in, std::string& out) {
  return Convert("UTF-8", "CP932", kCharsetShiftJis, in, out);
}

bool Utf8ToCp932(std::string_view in, std::string& out) {
  return Convert("CP932", "UTF-8", kCharsetUtf8, in, out);
}

std::string GameTextToUtf8(std::string_view in, int charset) {
  std::string out;
  switch (charset) {
    case kCharsetShiftJis:
      Cp932ToUtf8(in, out);
      break;
    case kCharsetEucJp:
      Convert("UTF-8", "EUC-JP", kCharsetEucJp, in, out);
      break;
    default:
      out.assign(in);
      break;
  }
  return out;
}

}  // namespace corvane
