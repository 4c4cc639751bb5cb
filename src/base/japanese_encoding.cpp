#include "base/japanese_encoding.h"

#include "base/charset.h"
#include "base/iso2022jp.h"

namespace corvane {
namespace {

// iconv's names. "SHIFT_JIS" in glibc is the JIS standard without the
// Microsoft rows and with other 0x5C/0x7E mappings, so never that.
constexpr const char* kCp932 = "CP932";
constexpr const char* kEucMs = "EUC-JP-MS";
constexpr const char* kUtf8 = "UTF-8";

std::string ToUtf8(std::string_view in, EJapaneseEncoding from) {
  std::string out;
  switch (from) {
    case EJapaneseEncoding::Sjis:
      ConvertWithReplacement(kUtf8, kCp932, kCharsetShiftJis, in, out);
      break;
    case EJapaneseEncoding::Euc:
      ConvertWithReplacement(kUtf8, kEucMs, kCharsetEucJp, in, out);
      break;
    case EJapaneseEncoding::Jis:
      ConvertWithReplacement(kUtf8, kEucMs, kCharsetEucJp, Iso2022JpToEucJp(in), out);
      break;
    case EJapaneseEncoding::Utf8:
      out.assign(in);
      break;
  }
  return out;
}

std::string FromUtf8(std::string_view in, EJapaneseEncoding to) {
  std::string out;
  switch (to) {
    case EJapaneseEncoding::Sjis:
      ConvertWithReplacement(kCp932, kUtf8, kCharsetUtf8, in, out);
      break;
    case EJapaneseEncoding::Euc:
      ConvertWithReplacement(kEucMs, kUtf8, kCharsetUtf8, in, out);
      break;
    case EJapaneseEncoding::Jis: {
      std::string euc;
      ConvertWithReplacement(kEucMs, kUtf8, kCharsetUtf8, in, euc);
      out = EucJpToIso2022Jp(euc);
      break;
    }
    case EJapaneseEncoding::Utf8:
      out.assign(in);
      break;
  }
  return out;
}

}  // namespace

std::optional<EJapaneseEncoding> JapaneseEncodingNamed(std::string_view name) {
  if (name == "sjis") return EJapaneseEncoding::Sjis;
  if (name == "euc") return EJapaneseEncoding::Euc;
  if (name == "jis") return EJapaneseEncoding::Jis;
  if (name == "utf8") return EJapaneseEncoding::Utf8;
  return std::nullopt;
}

std::string ConvertJapanese(std::string_view in, EJapaneseEncoding from, EJapaneseEncoding to) {
  if (from == to) return std::string(in);
  // Through UTF-8: every pair then needs only the converters to and from it,
  // and a character one side lacks turns into '?' at that side.
  return FromUtf8(ToUtf8(in, from), to);
}

}  // namespace corvane
