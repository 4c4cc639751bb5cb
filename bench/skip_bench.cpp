// How fast command skip runs through a script: 100,000 blocks of
// non-waiting tags with a click wait after every fourth. A click wait stops
// the step loop and the skip passes it in the next frame's waiting checks,
// so this is 20,000 engine frames (update pass included, drawing left out).
// Measured both through unread blocks (skip unread=1) and through blocks
// already in the read marks, where every block pays the mark lookup.
#include <benchmark/benchmark.h>

#include "bench_game.h"

namespace {

using namespace corvane;

constexpr int32_t kSkippedBlocks = 100000;
constexpr int32_t kTagsPerClickWait = 4;

// The script: a header that starts the skip, then the skipped blocks, then
// a stop, which a skip does not pass, so the run ends without writing the
// end-of-game save.
std::string SkipScript(bool allowUnread) {
  std::string script = allowUnread ? "[skip unread=1]\n" : "\n";
  script += "[exec command=skip]\n";
  for (int32_t block = 0; block < kSkippedBlocks; ++block)
    script += (block % (kTagsPerClickWait + 1) == kTagsPerClickWait) ? "@\n" : "[var name=n data=$n+1]\n";
  script += "[stop]\n";
  return script;
}

struct CSkipGame : CBenchGame {
  using CBenchGame::CBenchGame;
  // Plays from block 0 to the final stop; reports failure when it did not
  // get there with one frame per click wait (the skip stopped somewhere).
  bool PlayToStop() {
    engine->Reset();
    for (int32_t frame = 0; frame <= kSkippedBlocks / (kTagsPerClickWait + 1) + 2; ++frame) {
      Frame();
      if (engine->State() == kStateStopped) return false;
    }
    return true;
  }
};

bool CountedEveryTag(CSkipGame& game) {
  const int32_t clickWaits = kSkippedBlocks / (kTagsPerClickWait + 1);
  return game.engine->Variables().GetInt("n") == kSkippedBlocks - clickWaits;
}

void BM_CommandSkipUnread(benchmark::State& state) {
  CSkipGame game(SkipScript(true));
  for (auto _ : state) {
    if (game.PlayToStop()) state.SkipWithError("the skip did not reach the final stop");
  }
  if (!CountedEveryTag(game)) state.SkipWithError("not every tag ran");
  state.SetItemsProcessed(state.iterations() * kSkippedBlocks);
}
BENCHMARK(BM_CommandSkipUnread)->Unit(benchmark::kMillisecond);

void BM_CommandSkipRead(benchmark::State& state) {
  CSkipGame game(SkipScript(false));
  // Every block already read, as in a second play.
  std::set<int32_t>& marks = game.engine->Marks()["main.iet"];
  for (int32_t block = 0; block < kSkippedBlocks + 3; ++block) marks.insert(block);
  for (auto _ : state) {
    if (game.PlayToStop()) state.SkipWithError("the skip stopped before the final stop");
  }
  if (!CountedEveryTag(game)) state.SkipWithError("not every tag ran");
  state.SetItemsProcessed(state.iterations() * kSkippedBlocks);
}
BENCHMARK(BM_CommandSkipRead)->Unit(benchmark::kMillisecond);

}  // namespace
