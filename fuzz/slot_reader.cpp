// Loads arbitrary bytes as a save slot (a player may have been given it by
// anyone) into a headless engine: header, every element, and the replay of
// the recorded blocks. Whatever loads must save again, and that save must
// load and save to the same bytes.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "app/startup_config.h"
#include "base/clock.h"
#include "base/file.h"
#include "base/ini.h"
#include "base/path.h"
#include "base/serializer.h"
#include "engine/corvane.h"
#include "save/save_files.h"
#include "tags/standard_tags.h"
#include "vars/dynamic_variables.h"

namespace {

using namespace corvane;

CCorvane& Engine() {
  static std::unique_ptr<CCorvane> engine = [] {
    static char folder[] = "/tmp/corvane-fuzz-slot-XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    std::ofstream(std::string(folder) + "/main.iet") << "[lyc id=a file=none]\nText@\n[stop]\n";
    CDynamicVariables& registry = CDynamicVariables::Instance();
    registry.SetString("GameDataPath", folder);
    SetGameDataFolder(folder);
    registry.SetString("SaveDataPath", folder);
    ApplySystemIni(CIni(), registry);
    registry.SetString("ini.Charset", "UTF-8");
    auto made = std::make_unique<CCorvane>(std::make_shared<CFileFactory>(), std::make_shared<CFixedStepClock>(1));
    RegisterStandardTags(made->Tags());
    made->Logger().SetConsole(false);
    if (made->Reset()) std::abort();
    return made;
  }();
  return *engine;
}

std::string ImageOf(CCorvane& engine) {
  CSerializer s;
  engine.WriteSlot(s, true);
  const CBinaryStream::CMemoryInfo* image = s.Image();
  return std::string(reinterpret_cast<const char*>(image->data), image->size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CCorvane& engine = Engine();
  char kind = 0;
  int32_t version = 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  if (ParseSaveHeader(bytes, kind, version) || kind != kSaveKindSlot) return 0;
  CSerializer reader;
  if (reader.Load(data + 8, size - 8)) return 0;
  engine.RestoreSlot(reader);
  engine.Update(0);

  // Restoring what was written twice in a row settles on one image.
  const std::string first = ImageOf(engine);
  CSerializer again;
  if (again.Load(reinterpret_cast<const uint8_t*>(first.data()), first.size())) std::abort();
  engine.RestoreSlot(again);
  const std::string second = ImageOf(engine);
  CSerializer third;
  if (third.Load(reinterpret_cast<const uint8_t*>(second.data()), second.size())) std::abort();
  engine.RestoreSlot(third);
  if (ImageOf(engine) != second) std::abort();
  return 0;
}
