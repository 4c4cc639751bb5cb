// Decodes arbitrary bytes as ISO-2022-JP, and checks that whatever EUC-JP
// comes out survives a round trip through the encoder and decoder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/iso2022jp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string euc = corvane::Iso2022JpToEucJp(text);
  std::string jis = corvane::EucJpToIso2022Jp(euc);
  for (unsigned char c : jis)
    if (c >= 0x80) std::abort();  // the encoder writes 7-bit bytes only
  if (corvane::Iso2022JpToEucJp(jis) != euc) std::abort();
  // Arbitrary bytes read as EUC-JP must encode without trouble too.
  corvane::EucJpToIso2022Jp(text);
  return 0;
}
