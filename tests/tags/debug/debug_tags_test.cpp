// The debugging tags in the interpreter: debug, debugprint, debugreload and
// callnative (with native libraries built for the tests).
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/engine_fixture.h"

namespace corvane::testing {
namespace {

using DebugTagsTest = EngineTest;

TEST_F(DebugTagsTest, DebugSetsModeAndLevelAndDebugprintLogsAtItsLevel) {
  Play("[debug level=2]\n"
       "[debugprint data=shown level=2]\n"
       "[debugprint data=hidden level=3]\n"
       "[debug mode=0]\n"
       "[debugprint data=silent]\n");
  // "Logs, at that level, "%s(%d): %s %s" with the current file, the
  // block's line, the tag name and data."
  EXPECT_EQ(log, std::vector<std::string>{"main.iet(2): debugprint shown"});
  EXPECT_EQ(engine->Logger().Mode(), 0);
  EXPECT_EQ(engine->Logger().Level(), 2);
  // Only mode 2 opens the process channel.
  EXPECT_EQ(engine->DebugChannel(), nullptr);
}

TEST_F(DebugTagsTest, DebugreloadRunsTheEditedScriptFromWhereItStood) {
  game.Write("main.iet", "[wait time=1000]\n[debugreload]\n[var name=result data=old]\n");
  ASSERT_TRUE(Start());
  for (int i = 0; i < 5; ++i) Frame();
  ASSERT_EQ(engine->State(), kStateWaiting);
  // Edited between frames, while the script waits.
  game.Write("main.iet", "[wait time=1000]\n[debugreload]\n[var name=result data=new]\n");
  Run();
  EXPECT_EQ(Var("result"), "new");
}

TEST_F(DebugTagsTest, CallnativeCallsLibrariesOfTheGameFolderOnly) {
  namespace fs = std::filesystem;
  fs::copy_file(CORVANE_NATIVE_FIXTURE, game / "native.so");
  fs::create_directories(game / "lib");
  fs::copy_file(CORVANE_NATIVE_FIXTURE_NODELETE, game / "lib/nodelete.so");
  game.Write("broken.so", "not a library");
  CDynamicVariables::Instance().SetInt("ini.DebugLevel", 2);
  const std::string outside = CORVANE_NATIVE_FIXTURE;
  std::string script;
  for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "h", "i"})
    script += std::string("[var name=") + name + " data=old]\n";
  script +=
      // 10: a .dll name is the library of this system.
      "[callnative module=native.dll method=Shout param=hey result=a]\n"
      "[callnative module=native.so method=Nothing param=x result=b]\n"
      "[callnative module=native.so method=Missing param=x result=c]\n"
      "[callnative module=lib/nodelete.so method=Shout param=hey result=d]\n"
      "[callnative module=lib/../../native.so method=Shout param=hey result=e]\n"
      "[callnative module=" + outside + " method=Shout param=hey result=f]\n"
      "[callnative module=missing.so method=Shout param=hey result=g]\n"
      "[callnative module=broken.so method=Shout param=hey result=h]\n"
      "[callnative module=NATIVE.SO method=Shout param=again result=i]\n";
  Play(script);
  // "the result is the copied text"
  EXPECT_EQ(Var("a"), "hey!");
  // "Null: unload; the result is ""."; an absent export gives "".
  EXPECT_EQ(Var("b"), "");
  EXPECT_EQ(Var("c"), "");
  // "callnative on a library without a "Delete" export stores an empty
  // string even though the function returned text."
  EXPECT_EQ(Var("d"), "");
  // Outside the game folder, missing or not a library: "" and a reason.
  EXPECT_EQ(Var("e"), "");
  EXPECT_EQ(Var("f"), "");
  EXPECT_EQ(Var("g"), "");
  EXPECT_EQ(Var("h"), "");
  // Names are matched without regard to case, like every game file.
  EXPECT_EQ(Var("i"), "again!");
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0], "main.iet(14): [callnative] ゲームフォルダーの外にあるライブラリは読み込めません: lib/../../native.so");
  EXPECT_EQ(log[1], "main.iet(15): [callnative] ゲームフォルダーの外にあるライブラリは読み込めません: " + outside);
  EXPECT_EQ(log[2], "main.iet(16): [callnative] ライブラリ missing.so が見つかりません");
  EXPECT_EQ(log[3].rfind("main.iet(17): [callnative] ライブラリ broken.so を読み込めません: ", 0), 0u) << log[3];
  // The loader's own reason follows.
  EXPECT_GT(log[3].size(), std::string("main.iet(17): [callnative] ライブラリ broken.so を読み込めません: ").size());
}

TEST_F(DebugTagsTest, TheServerStartsOnlyOnPortsFrom1024To49151) {
  // "With ini.DebugServer 1023 or 49152 no server is created."
  for (int port : {0, 1023, 49152, 65535, 1024, 49151}) {
    CDynamicVariables::Instance().SetInt("ini.DebugServer", port);
    game.Write("main.iet", "[wait time=10]\n");
    ASSERT_TRUE(Start());
    EXPECT_EQ(engine->DebugServer() != nullptr, port == 1024 || port == 49151) << port;
  }
}

}  // namespace
}  // namespace corvane::testing
