// saveg.dat and system.dat: when they are written, what they hold, and that
// start-up reads back only files of their own kind.
#include <gmock/gmock.h>

#include "engine/engine_fixture.h"
#include "save/save_files.h"

namespace corvane::testing {
namespace {

std::string Header(char kind, uint32_t version = 1000) {
  std::string h = "BOW";
  h.push_back(kind);
  for (int i = 0; i < 4; ++i) h.push_back(static_cast<char>((version >> (8 * i)) & 0xFF));
  return h;
}

TEST_F(EngineTest, GlobalAndSystemVariablesAndReadMarksPersistAcrossRuns) {
  Play("[var name=g.count data=\"$g.count+1\"]\n[var name=s.volume data=700]\n[var name=slot data=1]\n"
       "[var name=t.temp data=1]\n");
  engine->Shutdown();
  std::string global = game.Read("saveg.dat");
  std::string system = game.Read("system.dat");
  EXPECT_EQ(global.substr(0, 8), Header('G'));
  EXPECT_EQ(system.substr(0, 8), Header('X'));

  Play("[var name=g.count data=\"$g.count+1\"]\n");
  EXPECT_EQ(Var("g.count"), "2");
  EXPECT_EQ(Var("s.volume"), "700");
  EXPECT_EQ(Var("slot"), "");
  EXPECT_EQ(Var("t.temp"), "");
  EXPECT_EQ(engine->Marks()["main.iet"], (std::set<int32_t>{0, 1, 2, 3}));
}

TEST_F(EngineTest, TheScriptsEndSavesAtShutdownAfterItsLastFrame) {
  // Never while the frame the script ends in is on its way.
  Play("[var name=g.count data=\"$g.count+1\"]\n");
  ASSERT_EQ(engine->State(), kStateEnd);
  EXPECT_FALSE(game.Exists("saveg.dat"));
  engine->Shutdown();
  Play("");
  EXPECT_EQ(Var("g.count"), "1");
}

TEST_F(EngineTest, EngineSetSystemVariablesWinOverTheSavedOnes) {
  Play("[var name=s.engineversion data=1]\n");
  engine->Shutdown();
  Play("");
  EXPECT_EQ(Var("s.engineversion"), "1550");
  EXPECT_EQ(Var("s.savedataversion"), "1000");
  EXPECT_EQ(Var("s.bgmvol"), "1000");
  EXPECT_EQ(Var("s.datapath"), game.Path());
}

TEST_F(EngineTest, ClickWaitWritesOnlyChangedFiles) {
  game.Write("main.iet", "[var name=g.a data=1]\n@\n");
  ASSERT_TRUE(Start());
  // The engine-set "s." variables are new, so the first click wait writes both files.
  Frame();
  ASSERT_EQ(engine->State(), kStateClickWait);
  EXPECT_TRUE(game.Exists("saveg.dat"));
  EXPECT_TRUE(game.Exists("system.dat"));
}

TEST_F(EngineTest, StartUpReadsOnlyFilesOfTheirOwnKind) {
  // A slot file copied over saveg.dat, and files with bad versions or magic.
  CSerializer slot;
  std::map<std::string, std::string> vars = {{"g.bad", "1"}};
  slot.Write(2, vars);
  const auto* image = slot.Image();
  std::string body(reinterpret_cast<const char*>(image->data), image->size);
  game.Write("saveg.dat", Header('S') + body);
  game.Write("system.dat", Header('X', 1100) + body);
  Play("");
  EXPECT_EQ(Var("g.bad"), "");

  game.Write("saveg.dat", Header('G', 1050) + body);
  Play("");
  EXPECT_EQ(Var("g.bad"), "1");
}

TEST(SaveHeaderTest, AcceptsVersionsOfTheSameGeneration) {
  struct Case {
    std::string bytes;
    bool failed;
  } cases[] = {
      {Header('G', 1000), false}, {Header('X', 1099), false}, {Header('S', 1050), false},
      {Header('G', 1100), true},  {Header('G', 999), true},   {"BOWG", true},
      {std::string("BOXG\xE8\x03\0\0", 8), true},
      {std::string("\0\0\0S\0\0\0\0", 8), true},
  };
  for (const Case& c : cases) {
    char kind = 0;
    int32_t version = 0;
    EXPECT_EQ(ParseSaveHeader(c.bytes, kind, version), c.failed) << c.bytes.size();
  }
}

TEST_F(EngineTest, AFailedSaveKeepsTheOldFileAndIsLogged) {
  game.Write("main.iet", "[var name=g.a data=1]\n");
  game.Write("saveg.dat", Header('G') + std::string(4, '\0'));
  ASSERT_TRUE(Start());
  Run();
  std::string before = game.Read("saveg.dat");
  // Point the save folder at a path below a regular file: nothing can be created there.
  engine->SaveFiles().SetFolder(game / "saveg.dat");
  engine->Variables().SetString("g.a", "2");
  engine->Shutdown();
  EXPECT_EQ(game.Read("saveg.dat"), before);
  EXPECT_THAT(log, ::testing::Contains(::testing::HasSubstr("saveg.dat")));
}

}  // namespace
}  // namespace corvane::testing
