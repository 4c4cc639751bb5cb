// Parsing speed of the scenario parser on a generated 8 MB Shift_JIS
// scenario: text lines, click waits, tags with parameters, labels, line tags
// and comments, mixed roughly as in a real game.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "base/charset.h"
#include "script/corvane_parser.h"

namespace corvane {
namespace {

std::string MakeScenario(size_t size) {
  // Written in UTF-8 here and converted once; the text includes characters
  // whose trail byte is '[' ']' '\' or '@' (ー ゾ ソ 表 ァ).
  const char* const lines[] = {
      "*scene_%d\n",
      "[lyc id=bg file=\"bg/room_%d.png\" x=0 y=0 alpha=255]\n",
      "「ソファーに座って表を見ていたら、ゾッとするような声が聞こえた」@\n",
      "ァ、と短く息を呑む。窓の外では雨が降り続いている。[l]\n",
      "; 場面転換の前に音楽を止める\n",
      "[splay id=bgm file=\"bgm/theme_%d.ogg\" loop=1 volume=800 fadein=500]\n",
      "chara taro,smile\n",
      "  彼女はそう言って、静かに笑った。[r]それから、もう一度だけ振り返った。@\n",
      "[lytween id=bg param=alpha from=0 to=255 time=400 ease=out_quad] // フェードイン\n",
      "/* 台詞の差し替え候補\n   ソーダ水の表記ゆれ */\n",
      "\n",
  };
  std::string utf8;
  utf8.reserve(size / 2 * 3);
  std::string scenario;
  for (int n = 0; scenario.size() < size; ++n) {
    utf8.clear();
    for (const char* line : lines) {
      std::string s(line);
      size_t at = s.find("%d");
      if (at != std::string::npos) s.replace(at, 2, std::to_string(n));
      utf8 += s;
    }
    std::string sjis;
    Utf8ToCp932(utf8, sjis);
    scenario += sjis;
  }
  return scenario;
}

// Parsing only: the blocks of a loaded file live in the script cache for
// the engine's whole life, so their release is timed separately below.
void BM_ParseShiftJisScenario(benchmark::State& state) {
  const std::string scenario = MakeScenario(8 << 20);
  const std::string tagIni = "[chara]\n0=id\n1=face\n";
  size_t blocks = 0;
  for (auto _ : state) {
    auto parser = std::make_unique<CCorvaneParser>(std::optional<std::string>(tagIni));
    parser->SetInput(scenario, kCharsetShiftJis);
    parser->Run();
    blocks = parser->Blocks().size();
    benchmark::DoNotOptimize(parser->Blocks().data());
    state.PauseTiming();
    parser.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(scenario.size()));
  state.counters["blocks"] = static_cast<double>(blocks);
}
BENCHMARK(BM_ParseShiftJisScenario)->Unit(benchmark::kMillisecond);

// Parsing and releasing the result, as a debug reload does.
void BM_ParseAndReleaseShiftJisScenario(benchmark::State& state) {
  const std::string scenario = MakeScenario(8 << 20);
  const std::string tagIni = "[chara]\n0=id\n1=face\n";
  for (auto _ : state) {
    CCorvaneParser parser{std::optional<std::string>(tagIni)};
    parser.SetInput(scenario, kCharsetShiftJis);
    parser.Run();
    benchmark::DoNotOptimize(parser.Blocks().data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(scenario.size()));
}
BENCHMARK(BM_ParseAndReleaseShiftJisScenario)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane
