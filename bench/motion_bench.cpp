// One frame of the tween registry with many running tweens of mixed curves,
// as a busy scene with text effects and moving layers produces.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "motion/easing.h"
#include "motion/tween_registry.h"

namespace corvane {
namespace {

struct CBenchTarget {
  int32_t value = 0;
};

void BM_UpdateTweens(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  CTweenRegistry registry;
  std::vector<std::shared_ptr<CBenchTarget>> targets;
  targets.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    targets.push_back(std::make_shared<CBenchTarget>());
    auto tween = std::make_unique<TTween<int32_t>>();
    tween->ease = i % kEaseCount;
    tween->from = i % 640;
    tween->to = 640 - i % 640;
    tween->duration = 300 + i % 1700;
    tween->delay = i % 7 == 0 ? 100 : 0;
    if (i % 2) tween->repeatCount = -1; else tween->yoyoCount = -1;  // keep them all running
    tween->BindWeak(targets.back(), [](CBenchTarget& t, int32_t v) { t.value = v; });
    registry.RegisterTween(std::move(tween));
  }
  uint64_t now = 1000;
  for (auto _ : state) {
    registry.UpdateTweens(now);
    now += 16;
  }
  benchmark::DoNotOptimize(targets.front()->value);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_UpdateTweens)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_EaseEveryCurve(benchmark::State& state) {
  double t = 0;
  for (auto _ : state) {
    double sum = 0;
    for (int32_t type = 0; type < kEaseCount; ++type) sum += Ease(type, t, 0, 100, 1000);
    benchmark::DoNotOptimize(sum);
    t = t >= 1000 ? 0 : t + 7;
  }
  state.SetItemsProcessed(state.iterations() * kEaseCount);
}
BENCHMARK(BM_EaseEveryCurve);

}  // namespace
}  // namespace corvane
