#pragma once
// ISO-2022-JP ("jis") to and from EUC-JP-MS, byte for byte by the escape
// sequences. glibc has no Microsoft flavour of ISO-2022-JP (CP50221), so the
// conversion from Shift_JIS goes CP932 -> EUC-JP-MS -> these escapes, which
// keeps the NEC and IBM extensions and half-width katakana.
#include <string>
#include <string_view>

namespace corvane {

// Each run of JIS X 0208 characters (and of the extension rows) is
// introduced by ESC $ B, half-width katakana by ESC ( I, JIS X 0212 by
// ESC $ ( D; the text ends in ASCII. A broken EUC sequence becomes '?'.
std::string EucJpToIso2022Jp(std::string_view euc);

// Understands ESC ( B, ESC ( J, ESC ( I, ESC $ @, ESC $ B, ESC $ ( D and
// SO/SI. Unknown escapes, bytes outside the current set and characters cut
// short by the end become '?'. A line break returns to ASCII, as mail and
// web text expect.
std::string Iso2022JpToEucJp(std::string_view jis);

}  // namespace corvane
