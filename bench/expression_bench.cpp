// Expression evaluation cost: every tag parameter that begins with "$" goes
// through the evaluator, so the common short expressions must stay cheap.
#include <benchmark/benchmark.h>

#include <string>

#include "vars/corvane_variables.h"

namespace {

void Fill(corvane::CCorvaneVariables& store) {
  store.quoteCharacters.insert('\'');
  store.SetInt("a", 4);
  store.SetInt("b", 3);
  store.SetInt("c", 9);
  store.SetString("name", "player");
  store.SetInt("i", 2);
  store.SetInt("score2", 120);
  store.SetInt("g.best", 100);
  store.SetInt("s.level", 3);
  store.SetInt("t.bonus", 7);
}

void RunExpression(benchmark::State& state, const char* expression, const char* expected) {
  corvane::CCorvaneVariables store;
  Fill(store);
  if (store.EvaluateToString(expression) != expected) {
    state.SkipWithError("unexpected result");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(store.EvaluateToString(expression));
}

// Ten tokens: names, literals, three precedence levels and a parenthesis.
void BM_ExpressionTenTokens(benchmark::State& state) { RunExpression(state, "a+b*2-(c/3)==7", "1"); }
BENCHMARK(BM_ExpressionTenTokens);

void BM_ExpressionConcatenation(benchmark::State& state) {
  RunExpression(state, "'Hello, '+name+'! Level '+s.level", "Hello, player! Level 3");
}
BENCHMARK(BM_ExpressionConcatenation);

void BM_ExpressionVariableHeavy(benchmark::State& state) {
  RunExpression(state, "score(i)+g.best*s.level-t.bonus>a&&b<c||score(i)==g.best", "1");
}
BENCHMARK(BM_ExpressionVariableHeavy);

}  // namespace
