// Loads arbitrary bytes as a save slot (a player may have been given it by
// anyone) into a headless engine: header, every element, and the replay of
// the recorded blocks, then a few frames of the game it gives. Whatever
// loads must touch no file outside the save folder, do a bounded amount of
// work, and save again; that save must load and save to the same bytes.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>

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
namespace fs = std::filesystem;

// The run's folder: the game in game/, saves in save/, and a file beside
// them that no slot may reach.
const std::string& Root() {
  static const std::string root = [] {
    static char folder[] = "/tmp/corvane-fuzz-slot-XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    return std::string(folder);
  }();
  return root;
}

CCorvane& Engine() {
  static std::unique_ptr<CCorvane> engine = [] {
    const std::string game = Root() + "/game";
    const std::string save = Root() + "/save";
    fs::create_directories(game);
    fs::create_directories(save);
    std::ofstream(game + "/main.iet") << "[lyc id=a file=none]\nText@\n[stop]\n*again\n[load file=x.dat]\n[stop]\n";
    std::ofstream(game + "/victim.txt") << "the game's own file";
    std::ofstream(Root() + "/outside.txt") << "beside the game";
    CDynamicVariables& registry = CDynamicVariables::Instance();
    registry.SetString("GameDataPath", game);
    SetGameDataFolder(game);
    registry.SetString("SaveDataPath", save);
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

// Every file outside the save folder with its size and time.
std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> OutsideSaves() {
  std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> files;
  const std::string save = Root() + "/save/";
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(Root(), error); it != fs::recursive_directory_iterator();
       it.increment(error)) {
    const std::string path = it->path().string();
    if (path.rfind(save, 0) == 0 || it->is_directory()) continue;
    files[path] = {it->file_size(), it->last_write_time()};
  }
  return files;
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
  static const auto before = OutsideSaves();
  char kind = 0;
  int32_t version = 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  if (ParseSaveHeader(bytes, kind, version) || kind != kSaveKindSlot) return 0;
  CSerializer reader;
  if (reader.Load(data + 8, size - 8)) return 0;
  const uint64_t blocks = engine.BlocksRun();
  engine.RestoreSlot(reader);
  for (uint64_t frame = 1; frame <= 3; ++frame) engine.Update(frame * 17);
  // Each block a slot can make run is at least a few bytes of it; the game
  // itself adds a handful.
  if (engine.BlocksRun() - blocks > 1000 + 16 * size) std::abort();
  if (OutsideSaves() != before) std::abort();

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
