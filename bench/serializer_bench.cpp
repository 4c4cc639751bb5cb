// Throughput of the tagged serializer: writing and reading the kinds of data
// save files hold (large string maps for variables, vectors of nested objects
// for recorded tags).
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "base/serializer.h"

namespace {

using namespace corvane;

// Keys run from g.variable0 to g.variable99999; std::map keeps them sorted, so the serializer
// meets them in key order and not in insertion order.
std::map<std::string, std::string> StringPairs(int n) {
  std::map<std::string, std::string> m;
  for (int i = 0; i < n; ++i) m["g.variable" + std::to_string(i)] = "value number " + std::to_string(i * 7);
  return m;
}

// Serialize and Deserialize use the same field numbers 1 to 3 for the same members, which Read
// relies on to find each value that Write stored.
struct CBlock : ISerializable {
  std::string tag;
  std::map<std::string, std::string> params;
  int32_t line = 0;
  void Serialize(CSerializer& s) const override {
    s.Write(1, tag);
    s.Write(2, params);
    s.Write(3, line);
  }
  void Deserialize(CSerializer& s) override {
    s.Read(1, tag);
    s.Read(2, params);
    s.Read(3, line);
  }
};

std::vector<CBlock> Blocks(int n) {
  std::vector<CBlock> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    v[i].tag = "lyc";
    // Every block gets the same four parameters except id, so the image grows mainly with the
    // block count.
    v[i].params = {{"id", "bg" + std::to_string(i)}, {"file", "image\\bg01.png"}, {"x", "100"}, {"y", "200"}};
    v[i].line = i;
  }
  return v;
}

// Serializes the value once, before timing, to learn the image size that the write benchmarks
// report as bytes processed per iteration.
template <class T>
size_t ImageSize(const T& value) {
  CSerializer s;
  s.Write(1, value);
  return s.Image()->size;
}

void BM_WriteStringMap(benchmark::State& state) {
  auto m = StringPairs(100000);
  size_t bytes = ImageSize(m);
  for (auto _ : state) {
    CSerializer s;
    s.Write(1, m);
    benchmark::DoNotOptimize(s.Image());
  }
  // Bytes per iteration times the iteration count gives the reported throughput.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_WriteStringMap)->Unit(benchmark::kMillisecond);

void BM_ReadStringMap(benchmark::State& state) {
  // The image is written once before the loop; each iteration loads those same bytes into a new
  // reader, so only loading and reading are timed.
  CSerializer w;
  w.Write(1, StringPairs(100000));
  const CBinaryStream::CMemoryInfo* image = w.Image();
  for (auto _ : state) {
    CSerializer r;
    r.Load(image->data, image->size);
    std::map<std::string, std::string> m;
    r.Read(1, m);
    benchmark::DoNotOptimize(m);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * image->size));
}
BENCHMARK(BM_ReadStringMap)->Unit(benchmark::kMillisecond);

void BM_WriteNestedVector(benchmark::State& state) {
  auto blocks = Blocks(20000);
  size_t bytes = ImageSize(blocks);
  for (auto _ : state) {
    CSerializer s;
    s.Write(1, blocks);
    benchmark::DoNotOptimize(s.Image());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_WriteNestedVector)->Unit(benchmark::kMillisecond);

void BM_ReadNestedVector(benchmark::State& state) {
  CSerializer w;
  w.Write(1, Blocks(20000));
  const CBinaryStream::CMemoryInfo* image = w.Image();
  for (auto _ : state) {
    CSerializer r;
    r.Load(image->data, image->size);
    // A new empty vector each iteration, so Read always builds all 20,000 blocks from nothing.
    std::vector<CBlock> blocks;
    r.Read(1, blocks);
    benchmark::DoNotOptimize(blocks);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * image->size));
}
BENCHMARK(BM_ReadNestedVector)->Unit(benchmark::kMillisecond);

}  // namespace
