// The step loop, substitution, the trace, unknown tags, macros and [lua] blocks.
#include <gmock/gmock.h>

#include "engine/engine_fixture.h"

namespace corvane::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST_F(EngineTest, ScriptWithoutWaitsRunsInOneFrameAndEnds) {
  game.Write("main.iet", "[var name=a data=1]\nテキスト\n[var name=b data=2]\n");
  ASSERT_TRUE(Start());
  Frame();
  EXPECT_EQ(engine->State(), kStateEnd);
  EXPECT_EQ(Var("a"), "1");
  EXPECT_EQ(Var("b"), "2");
}

TEST_F(EngineTest, MissingBootScriptFailsTheReset) { EXPECT_FALSE(Start()); }

TEST_F(EngineTest, BootScriptIsFoundWithoutItsExtension) {
  CDynamicVariables::Instance().SetString("ini.Boot", "first");
  game.Write("first.iet", "[var name=a data=ok]\n");
  ASSERT_TRUE(Start());
  EXPECT_EQ(engine->CurrentFile(), "first.iet");
  Run();
  EXPECT_EQ(Var("a"), "ok");
}

TEST_F(EngineTest, UnknownTagIsLoggedOnceAndExecutionGoesOn) {
  Play("[var name=a data=1]\n[xyz p=1]\n[var name=b data=2]\n");
  EXPECT_THAT(log, ElementsAre("main.iet(2): [xyz] 未知のタグ、または未定義のマクロです。"));
  EXPECT_EQ(Var("b"), "2");
  EXPECT_EQ(engine->State(), kStateEnd);
}

TEST_F(EngineTest, LogLevelFiltersLines) {
  CDynamicVariables::Instance().SetInt("ini.DebugMode", 0);
  Play("[xyz]\n");
  EXPECT_TRUE(log.empty());
}

TEST_F(EngineTest, DollarSignsEvaluateOncePerSign) {
  Play("[var name=other data=5]\n[var name=name data=other]\n"
       "[var name=one data=$name]\n[var name=two data=$$name]\n[var name=sum data=\"$other*2+1\"]\n"
       "[var name=bad data=$10/0]\n");
  EXPECT_EQ(Var("one"), "other");
  EXPECT_EQ(Var("two"), "5");
  EXPECT_EQ(Var("sum"), "11");
  EXPECT_EQ(Var("bad"), "");
}

TEST_F(EngineTest, TraceShowsOriginalAndResultAndSubstitutesOnlyOnce) {
  CDynamicVariables::Instance().SetInt("ini.DebugLevel", 3);
  // x holds text that itself begins with '$': the trace must not evaluate it again.
  game.Write("macro.iet", "*m\n[var name=inner data=1 pass=secret]\n[return]\n");
  Play("[var name=x data=$'$y']\n[var name=r data=$x]\n[m]\n");
  EXPECT_EQ(Var("r"), "$y");
  EXPECT_THAT(log, ElementsAre("main.iet(1): var data=\"$'$y'\"($y) name=\"x\"",
                               "main.iet(2): var data=\"$x\"($y) name=\"r\"",
                               "main.iet(3): m",
                               "  macro.iet(2): var data=\"1\" name=\"inner\" pass=\"***\"",
                               "  macro.iet(3): return"));
}

TEST_F(EngineTest, MacroGetsItsParametersAsLocalVariables) {
  game.Write("macro.iet", "*greet\n[var name=seen data=$a]\n[var name=a data=global]\n[var name=still data=$a]\n[return]\n");
  Play("[greet a=1]\n[var name=after data=$a]\n");
  EXPECT_EQ(Var("seen"), "1");
  EXPECT_EQ(Var("still"), "1");     // the parameter hides the variable written meanwhile
  EXPECT_EQ(Var("after"), "global");
  EXPECT_TRUE(log.empty());
}

TEST_F(EngineTest, MacroFilesAreSearchedInOrderAndTagsWin) {
  game.Write("macro.iet", "*one\n[var name=from data=macro]\n[return]\n");
  game.Write("more.iet", "*one\n[var name=from data=more]\n[return]\n*two\n[var name=two data=more]\n[return]\n"
                         "*var\n[var name=hijacked data=1]\n[return]\n");
  Play("[macroadd file=more.iet]\n[macroadd file=more.iet]\n[one]\n[two]\n[var name=x data=1]\n"
       "[macrodel file=more.iet]\n[two]\n");
  EXPECT_EQ(Var("from"), "macro");
  EXPECT_EQ(Var("two"), "more");
  EXPECT_EQ(Var("hijacked"), "");
  EXPECT_THAT(log, ElementsAre("main.iet(7): [two] 未知のタグ、または未定義のマクロです。"));
}

TEST_F(EngineTest, EndlessMacroRecursionStopsAtTheCallLimit) {
  game.Write("macro.iet", "*self\n[self]\n[return]\n");
  Play("[self]\n[var name=after data=1]\n", 50);
  ASSERT_FALSE(log.empty());
  EXPECT_THAT(log.front(), HasSubstr("[self] 未知のタグ、または未定義のマクロです。"));
  EXPECT_EQ(Var("after"), "1");
  EXPECT_EQ(engine->State(), kStateEnd);
}

TEST_F(EngineTest, EndOfCalledFileReturnsAndEndOfBootEnds) {
  game.Write("sub.iet", "[var name=sub data=1]\n");
  Play("[call file=sub.iet]\n[var name=back data=1]\n");
  EXPECT_EQ(Var("sub"), "1");
  EXPECT_EQ(Var("back"), "1");
  EXPECT_EQ(engine->State(), kStateEnd);
}

TEST_F(EngineTest, LuaBlocksRunWhenTheFileLoads) {
  Play("[lua]\nloaded = (loaded or 0) + 1\n[/lua]\n[lua]\nerror('broken')\n[/lua]\n[var name=a data=1]\n");
  ASSERT_EQ(log.size(), 1u);
  EXPECT_THAT(log[0], HasSubstr("main.iet(6): [Lua] "));
  EXPECT_THAT(log[0], HasSubstr("broken"));
  EXPECT_EQ(Var("a"), "1");
}

TEST_F(EngineTest, ParserMessagesAreLoggedWithTheFileName) {
  Play("[&foo]\n");
  EXPECT_THAT(log, ElementsAre("main.iet(1): 未知のプリプロセッサ &foo が見つかりました。無視されます。"));
}

TEST_F(EngineTest, ReadMarksRecordExecutedBlocks) {
  Play("[var name=a data=1]\n[jump label=end]\n[var name=skipped data=1]\n*end\n[var name=b data=1]\n");
  EXPECT_EQ(engine->Marks()["main.iet"], (std::set<int32_t>{0, 1, 3}));
}

TEST_F(EngineTest, TimedWaitEndsAfterItsTime) {
  game.Write("main.iet", "[wait time=500]\n[var name=done data=1]\n");
  ASSERT_TRUE(Start());
  for (int i = 0; i < 30; ++i) Frame();  // 500 ms = 30 frames; the wait ends strictly after
  EXPECT_EQ(Var("done"), "");
  EXPECT_EQ(engine->State(), kStateWaiting);
  Frame();
  Frame();
  EXPECT_EQ(Var("done"), "1");
}

TEST_F(EngineTest, NegativeWaitTimeWaitsZero) {
  game.Write("main.iet", "[wait time=-100]\n[var name=done data=1]\n");
  ASSERT_TRUE(Start());
  Frame();
  Frame();
  EXPECT_EQ(Var("done"), "1");
}

TEST_F(EngineTest, CaretOnAFileThatIsNotLoadedCountsAsItsEnd) {
  game.Write("main.iet", "[var name=a data=1]\n");
  ASSERT_TRUE(Start());
  engine->Caret().file = "never-loaded.iet";
  Frame();
  EXPECT_EQ(engine->State(), kStateEnd);
  EXPECT_EQ(engine->Scripts().Find("never-loaded.iet"), nullptr);
}

}  // namespace
}  // namespace corvane::testing
