// Opens arbitrary bytes as an MJA movie and plays it for a few frames on a
// stepped clock, then decodes a handful of frames directly.
#include <cstdint>
#include <memory>
#include <string>

#include "base/memory_file.h"
#include "graphics/mja.h"
#include "render/software_surface.h"

using namespace corvane;

namespace {

class CSteppedClock : public IClock {
 public:
  uint64_t Now() override { return now; }
  void SleepMs(uint32_t ms) override { now += ms; }
  uint64_t now = 1;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto bytes = std::make_shared<const std::string>(reinterpret_cast<const char*>(data), size);
  CSteppedClock clock;
  CMja mja(clock);
  auto target = std::make_shared<CSurface>();
  if (mja.Open(target, std::make_unique<CMemoryFile>(bytes, "fuzz.mja"), size % 2 == 0)) return 0;
  for (int i = 0; i < 8; ++i) {
    mja.Update();
    clock.SleepMs(97);
  }
  for (size_t i = 0; i < mja.GetFrameCount() && i < 4; ++i) mja.DecodeFrame(mja.GetFrameCount() - 1 - i);
  return 0;
}
