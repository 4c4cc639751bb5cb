// Writing a slot of a large game: 5,000 variables, 200 layers with 10
// recorded blocks each and 100 backlog pages. Measured up to the bytes of
// the file (header and image), before anything goes to disk.
#include <benchmark/benchmark.h>

#include <string>

#include "base/serializer.h"
#include "bench_game.h"

namespace corvane {
namespace {

// Fills the engine with the state the benchmark writes: 5,000 string variables, 200 layers of 10
// recorded blocks each, and 100 backlog pages of seven tags each.
void FillLargeGame(CCorvane& engine) {
  for (int i = 0; i < 5000; ++i)
    engine.Variables().SetString("v" + std::to_string(i), "value number " + std::to_string(i * 7));
  for (int layer = 0; layer < 200; ++layer) {
    const std::string id = "stage.l" + std::to_string(layer);
    // Indexing with operator[] creates the layer's empty block list on first use; each id is new
    // here, so every list starts empty.
    std::vector<CScriptBlock>& blocks = engine.LayerTags()[id];
    blocks.emplace_back("lyc", CScriptBlock::Params{{"id", id}, {"file", "pictures/p" + std::to_string(layer)}}, 3);
    // The nine blocks after the lyc alternate on k: odd k gives lyprop and even k gives lytween,
    // which makes five lyprop and four lytween with line numbers 11 to 19.
    for (int k = 1; k < 10; ++k)
      blocks.emplace_back(k % 2 ? "lyprop" : "lytween",
                          CScriptBlock::Params{{"id", id}, {"left", std::to_string(k * 10)}, {"top", "20"},
                                               {"alpha", "200"}, {"param", "left"}, {"msec", "300"}},
                          10 + k);
  }
  CBackLog& pages = engine.Backlog().Pages();
  for (int page = 0; page < 100; ++page) {
    std::vector<CScriptBlock> tags;
    for (int k = 0; k < 6; ++k)
      tags.emplace_back("print", CScriptBlock::Params{{"data", "A line of the story, page " + std::to_string(page)}},
                        page * 6 + k);
    tags.emplace_back("rt", CScriptBlock::Params{}, page * 6 + 6);
    pages.Add({CFontProperty()}, tags, true, CFontProperty(), "");
  }
}

void SaveSlot(benchmark::State& state) {
  CBenchGame game("[stop]\n");
  // A true result from Reset counts as the game not starting, and the benchmark then ends with an
  // error without timing anything.
  if (game.engine->Reset()) {
    state.SkipWithError("the game does not start");
    return;
  }
  game.Frame();
  FillLargeGame(*game.engine);
  size_t bytes = 0;
  for (auto _ : state) {
    // Each iteration builds a new serializer, so every image holds only one written slot.
    CSerializer serializer;
    game.engine->WriteSlot(serializer, true);
    const CBinaryStream::CMemoryInfo* image = serializer.Image();
    // The file is a four-character tag, then four zero bytes, then the image, so bytes is always 8
    // plus the image size.
    std::string file = "BOWS";
    file.append(4, '\0');
    file.append(reinterpret_cast<const char*>(image->data), image->size);
    bytes = file.size();
    benchmark::DoNotOptimize(file.data());
  }
  // The counter takes the size from the last iteration; the state is not changed between
  // iterations.
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(SaveSlot)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane
