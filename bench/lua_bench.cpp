// What Lua adds per script block: 100,000 [/if] blocks run by the step loop
// without a tag filter, with a filter that has no function for the tag,
// and with one whose function runs for every block; beside them a bare
// lua_pcall of an empty Lua function per block, the least a call into Lua
// can cost.
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include "bench_game.h"
#include "lua/lua_binding.h"

namespace {

using namespace corvane;

constexpr int kBlocks = 100000;

void RunBlocks(benchmark::State& state, const char* filterSetup) {
  std::string script = "[lua]function install(e) e:setTagFilter(" + std::string(filterSetup) + ") end[/lua]\n";
  for (int i = 0; i < kBlocks; ++i) script += "[/if]\n";
  script += "[stop]\n";
  CBenchGame game(script);
  game.engine->Reset();
  if (game.engine->Lua().CallFunction("install", {})) state.SkipWithError("filter not installed");
  for (auto _ : state) {
    game.engine->Caret() = CCaret("main.iet", 1);
    game.clock->NextFrame();
    game.engine->Update(game.clock->Now());
  }
  state.SetItemsProcessed(state.iterations() * kBlocks);
}

void BM_LuaBlocksWithoutFilter(benchmark::State& state) { RunBlocks(state, "nil"); }
BENCHMARK(BM_LuaBlocksWithoutFilter)->Unit(benchmark::kMillisecond);

void BM_LuaBlocksFilterOtherTag(benchmark::State& state) {
  RunBlocks(state, "{print = function() return false end}");
}
BENCHMARK(BM_LuaBlocksFilterOtherTag)->Unit(benchmark::kMillisecond);

void BM_LuaBlocksFilterEveryBlock(benchmark::State& state) {
  RunBlocks(state, "{['/if'] = function(e, p) return false end}");
}
BENCHMARK(BM_LuaBlocksFilterEveryBlock)->Unit(benchmark::kMillisecond);

void BM_LuaBarePcall(benchmark::State& state) {
  CLua lua(nullptr);
  lua.RunSource("function empty() end", "bench");
  lua_State* L = lua.State();
  for (auto _ : state) {
    for (int i = 0; i < kBlocks; ++i) {
      lua_getglobal(L, "empty");
      lua_pcall(L, 0, 0, 0);
    }
  }
  state.SetItemsProcessed(state.iterations() * kBlocks);
}
BENCHMARK(BM_LuaBarePcall)->Unit(benchmark::kMillisecond);

}  // namespace
