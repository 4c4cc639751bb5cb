// Fuzzes the .pfs index reader: any bytes as an archive (pf0 to pf3, or an
// executable with an appended archive). Every entry it accepts must lie
// inside the input, since members are read at those positions.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/pack_index.h"
#include "base/pack_key.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace corvane;
  CMemoryPackSource source(std::string_view(reinterpret_cast<const char*>(data), size));
  CPackIndex index;
  ReadPackIndex(source, DefaultPackKey(), index);
  for (const CPackIndexEntry& e : index.entries)
    if (uint64_t{e.offset} + e.size > size) std::abort();
  return 0;
}
