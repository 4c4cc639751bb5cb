#include "text/char_code.h"

#include "base/charset.h"
#include "base/sjis_table.h"

namespace corvane {

int CharCodeOf(std::string_view bytes, int charset) {
  if (bytes.empty()) return 0;
  auto byte = [&](size_t i) { return static_cast<int>(static_cast<unsigned char>(bytes[i])); };
  switch (charset) {
    case kCharsetShiftJis:
    case kCharsetEucJp:
      // A lead byte cut off at the end of the text stands alone.
      if (IsLeadByte(static_cast<unsigned char>(bytes[0]), charset) && bytes.size() >= 2)
        return (byte(0) << 8) | byte(1);
      return byte(0);
    case kCharsetUtf8:
      return FirstUtf16Unit(bytes);
    default:
      return 0;
  }
}

}  // namespace corvane
