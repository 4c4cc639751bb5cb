// jump, call, return, if/elseif/else, loops and the tag tag.
#include <gmock/gmock.h>

#include "engine/engine_fixture.h"

namespace corvane::testing {
namespace {

using ::testing::ElementsAre;

// One parameterised case: a label printed on failure, the script run after path is cleared, and
// the value path must end with.
struct BranchCase {
  const char* name;
  const char* script;
  const char* expected;  // the value of "path" at the end
};

// Each parameter runs in a fresh EngineTest fixture, and GetParam() gives the case.
class BranchTest : public EngineTest, public ::testing::WithParamInterface<BranchCase> {};

TEST_P(BranchTest, TakesTheRightBranch) {
  // path is cleared first so each APPEND starts from a known value; the unbalanced-if case expects
  // it to stay empty.
  Play(std::string("[var name=path data=]\n") + GetParam().script);
  EXPECT_EQ(Var("path"), GetParam().expected) << GetParam().name;
  // No case may log, so neither skipping a branch nor ending the file early counts as an error.
  EXPECT_TRUE(log.empty());
}

// Appends x to path: APPEND("a") expands to [var name=path data="$path+'a'"], the quoted
// expression joining the old value with 'a'.
#define APPEND(x) "[var name=path data=\"$path+'" x "'\"]\n"

// Test names are case0, case1 and so on, taken from the parameter index; the descriptive name
// appears only in failure output.
INSTANTIATE_TEST_SUITE_P(
    Conditions, BranchTest,
    ::testing::Values(
        BranchCase{"if true runs the first branch only",
                   "[if estimate=1]\n" APPEND("a") "[elseif estimate=1]\n" APPEND("b") "[else]\n" APPEND("c")
                   "[/if]\n" APPEND("z"),
                   "az"},
        BranchCase{"elseif runs when if is false",
                   "[if estimate=0]\n" APPEND("a") "[elseif estimate=1]\n" APPEND("b") "[else]\n" APPEND("c")
                   "[/if]\n" APPEND("z"),
                   "bz"},
        BranchCase{"else runs when nothing matched",
                   "[if estimate=0]\n" APPEND("a") "[elseif estimate=0]\n" APPEND("b") "[else]\n" APPEND("c")
                   "[/if]\n" APPEND("z"),
                   "cz"},
        BranchCase{"a nested section inside a false branch is skipped whole",
                   "[if estimate=0]\n[if estimate=1]\n" APPEND("a") "[else]\n" APPEND("b") "[/if]\n"
                   "[elseif estimate=$1==1]\n" APPEND("c") "[/if]\n" APPEND("z"),
                   "cz"},
        BranchCase{"nested sections in the taken branch",
                   "[if estimate=1]\n[if estimate=0]\n" APPEND("a") "[else]\n" APPEND("b") "[/if]\n" APPEND("c")
                   "[else]\n" APPEND("d") "[/if]\n" APPEND("z"),
                   "bcz"},
        BranchCase{"a condition that is not a number is false",
                   "[if estimate=yes]\n" APPEND("a") "[/if]\n" APPEND("z"), "z"},
        BranchCase{"an unbalanced if ends the file",
                   "[if estimate=0]\n" APPEND("a"), ""},
        BranchCase{"a loop re-evaluates its condition each pass",
                   "[var name=i data=0]\n[loop estimate=\"$i<3\"]\n" APPEND("x")
                   "[var name=i data=$i+1]\n[/loop]\n" APPEND("z"),
                   "xxxz"},
        BranchCase{"nested loops",
                   "[var name=i data=0]\n[loop estimate=\"$i<2\"]\n[var name=j data=0]\n[loop estimate=\"$j<2\"]\n"
                   APPEND("x") "[var name=j data=$j+1]\n[/loop]\n" APPEND("y") "[var name=i data=$i+1]\n[/loop]\n",
                   "xxyxxy"},
        BranchCase{"a false loop skips its nested loops",
                   "[loop estimate=0]\n[loop estimate=1]\n" APPEND("x") "[/loop]\n" APPEND("y") "[/loop]\n" APPEND("z"),
                   "z"},
        BranchCase{"a /loop without its loop ends the file",
                   APPEND("a") "[/loop]\n" APPEND("b"), "a"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Three hundred elseif tags in one section go past the dispatch depth. Exactly one error naming
// the over-deep nesting is logged, and execution still continues after [/if], so after is set.
TEST_F(EngineTest, LongElseIfChainsStopAtTheDispatchDepth) {
  std::string script = "[if estimate=0]\n";
  for (int i = 0; i < 300; ++i) script += "[elseif estimate=0]\n";
  script += "[else]\n[var name=else data=1]\n[/if]\n[var name=after data=1]\n";
  Play(script);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("タグの入れ子が深すぎるため"), std::string::npos);
  EXPECT_EQ(Var("after"), "1");
}

TEST_F(EngineTest, JumpsAndCallsAcrossFiles) {
  game.Write("other.iet", "[var name=o data=start]\n*sub\n[var name=s data=$s+1]\n[return]\n");
  // Calls by other.iet and by other (no extension) each add one to s and return. The local jump
  // skips the var line. The last jump has no label, so it starts other.iet at block 0: o is set
  // and execution falls into *sub for the third increment.
  Play("[call file=other.iet label=sub]\n[call file=other label=sub]\n[jump label=here]\n[var name=skipped data=1]\n"
       "*here\n[jump file=other.iet]\n");
  EXPECT_EQ(Var("s"), "3");  // two calls and the fall-through after the jump to block 0
  EXPECT_EQ(Var("o"), "start");
  EXPECT_EQ(Var("skipped"), "");
  EXPECT_EQ(engine->State(), kStateEnd);  // return with an empty stack ends the program
}

TEST_F(EngineTest, MissingTargetsAreLoggedAndLeaveThePosition) {
  game.Write("other.iet", "*a\n[return]\n");
  // Each failed call or jump logs its file and label as written, with an empty file for a local
  // jump, and execution goes on with the next line.
  Play("[call file=other.iet label=nowhere]\n[jump file=missing.iet label=x]\n[jump label=gone]\n"
       "[var name=depth data=1]\n");
  EXPECT_THAT(log, ElementsAre(
                       "main.iet(1): [call file=\"other.iet\" label=\"nowhere\"] 指定された場所は見つかりません。",
                       "main.iet(2): [jump file=\"missing.iet\" label=\"x\"] 指定された場所は見つかりません。",
                       "main.iet(3): [jump file=\"\" label=\"gone\"] 指定された場所は見つかりません。"));
  EXPECT_EQ(Var("depth"), "1");
  // The failed call leaves no frame behind.
  EXPECT_TRUE(engine->CallStack().empty());
}

TEST_F(EngineTest, TagTagBuildsABlockFromAList) {
  game.Write("macro.iet", "*mac\n[var name=got data=$v]\n[return]\n");
  // Each tag tag's data is a comma list: the tag name, then names and values in turn. The escaped
  // comma keeps a,b.png as one value. mac reaches the *mac label of macro.iet with v=7. The third
  // list has a name but no value and logs the parameter error.
  Play("[tag data=\"var,name,file,data,a\\\\,b.png\"]\n[tag data=\"mac,v,7\"]\n[tag data=\"var,name\"]\n");
  EXPECT_EQ(Var("file"), "a,b.png");
  EXPECT_EQ(Var("got"), "7");
  EXPECT_THAT(log, ElementsAre("main.iet(3): パラメータが不正です。"));
}

TEST_F(EngineTest, ExitEndsTheProgram) {
  Play("[exit]\n[var name=after data=1]\n");
  EXPECT_EQ(engine->State(), kStateEnd);
  EXPECT_EQ(Var("after"), "");
}

TEST_F(EngineTest, HandlerBlockRunsOnAnEmptyPositionAndKeepsMacroParameters) {
  game.Write("macro.iet", "*m\n[var name=before data=$p]\n[stop]\n[var name=after data=$p]\n[return]\n");
  game.Write("main.iet", "[m p=param]\n");
  ASSERT_TRUE(Start());
  Frame();
  ASSERT_EQ(engine->State(), kStateStopped);
  // handler names the tag to run, and the other entries are its parameters. The block is fired
  // while the macro is stopped, and FireHandlerBlock is expected to return false.
  CScriptBlock handler("setonpush", {{"handler", "var"}, {"name", "fired"}, {"data", "1"}}, 1);
  EXPECT_FALSE(engine->FireHandlerBlock(handler));
  Frame();
  EXPECT_EQ(Var("fired"), "1");
  EXPECT_EQ(Var("before"), "param");
  // Back in the stopped macro with its parameters intact.
  EXPECT_EQ(engine->State(), kStateStopped);
  // The macro's scope must still be on top after the handler, so p reads the parameter passed to
  // the macro.
  ASSERT_NE(engine->Variables().TopScope(), nullptr);
  EXPECT_EQ(engine->Variables().GetString("p"), "param");
}

}  // namespace
}  // namespace corvane::testing
