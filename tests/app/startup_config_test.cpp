// system.ini into the registry, and the save folder.
#include <gtest/gtest.h>

#include "app/startup_config.h"
#include "base/file.h"
#include "base/ini.h"
#include "base/path.h"
#include "support/temp_folder.h"
#include "vars/dynamic_variables.h"

namespace corvane {
namespace {

// The registry is one process-wide instance, so TearDown clears it and resets the game data
// folder; without that, a value set by one test would be read by the next.
class StartupConfig : public ::testing::Test {
 protected:
  void TearDown() override {
    CDynamicVariables::Instance().Clear();
    SetGameDataFolder("");
  }
  CDynamicVariables& registry = CDynamicVariables::Instance();
};

TEST_F(StartupConfig, DefaultsWithoutSystemIni) {
  testing::CTempFolder game;
  // The folder has no system.ini, so every key below must read its default.
  registry.SetString("GameDataPath", game.Path());
  SetGameDataFolder(game.Path());
  CFileFactory files;
  LoadSystemIni(files, registry);
  EXPECT_EQ(registry.GetInt("ini.Width"), 800);
  EXPECT_EQ(registry.GetInt("ini.Height"), 600);
  EXPECT_EQ(registry.GetString("ini.Boot"), "main.iet");
  EXPECT_EQ(registry.GetString("ini.Charset"), "Shift_JIS");
  // -1 is the "no special folder" value, the same one ResolveSaveFolder takes below for a path
  // under the game.
  EXPECT_EQ(registry.GetInt("ini.SavePathCSIDL"), -1);
  EXPECT_FALSE(registry.GetBool("ini.Frameless"));
  EXPECT_EQ(registry.GetString("ini.Renderer"), "");
  EXPECT_EQ(registry.GetString("ini.Window"), "");
  EXPECT_FALSE(registry.GetBool("ini.ForceSoftwareRender"));
}

TEST_F(StartupConfig, RendererAndWindowAreNames) {
  CIni ini;
  ini.Parse("[WINDOWS]\nRENDERER=null\nWINDOW=headless\nFORCE_SOFTWARE_RENDER=1\n");
  ApplySystemIni(ini, registry);
  EXPECT_EQ(registry.GetString("ini.Renderer"), "null");
  EXPECT_EQ(registry.GetString("ini.Window"), "headless");
  EXPECT_TRUE(registry.GetBool("ini.ForceSoftwareRender"));
}

TEST_F(StartupConfig, ValuesFollowTheFileRules) {
  CIni ini;
  ini.Parse(
      "[WINDOWS]\nWIDTH=1024\nHEIGHT=720\nFRAMELESS=true\nRESIZABLE=1\nDEBUG_LEVEL=\nBOOT=\nWIDTH=1280\n"
      "[OTHER]\nX=1\n");
  // A later WIDTH in the same block overrides the earlier one.
  ApplySystemIni(ini, registry);
  EXPECT_EQ(registry.GetInt("ini.Width"), 1280);
  EXPECT_EQ(registry.GetInt("ini.Height"), 720);
  EXPECT_FALSE(registry.GetBool("ini.Frameless"));  // only numbers count
  EXPECT_TRUE(registry.GetBool("ini.Resizable"));
  EXPECT_EQ(registry.GetInt("ini.DebugLevel"), 0);  // empty keeps the default
  EXPECT_EQ(registry.GetString("ini.Boot"), "");    // an empty string is a value

  CIni twice;
  twice.Parse("[WINDOWS]\nWIDTH=1024\nHEIGHT=700\n[WINDOWS]\nHEIGHT=500\n");
  // ApplySystemIni writes every key from this ini alone, not on top of what the registry held. The
  // 1280 from the first call falls back to 800 because the block that survives has no WIDTH.
  ApplySystemIni(twice, registry);
  EXPECT_EQ(registry.GetInt("ini.Width"), 800);  // the second block replaced the first
  EXPECT_EQ(registry.GetInt("ini.Height"), 500);
}

// Only a system.ini that is there but cannot be read is a failure; a game
// without one plays with the defaults.
TEST_F(StartupConfig, UnreadableSystemIniIsReported) {
  struct Case {
    const char* name;
    const char* file;  // null: no system.ini; "/": a folder of that name
    bool unreadable;
    int32_t width;
  } cases[] = {
      {"missing", nullptr, false, 800},
      {"readable", "[WINDOWS]\nWIDTH=320\n", false, 320},
      {"a folder", "/", true, 800},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::CTempFolder game;
    // "/" makes system.ini a folder by writing a file inside it, so the name exists but cannot be
    // read as a file.
    if (c.file && std::string(c.file) == "/")
      game.Write("system.ini/inside", "[WINDOWS]\nWIDTH=320\n");
    else if (c.file)
      game.Write("system.ini", c.file);
    registry.SetString("GameDataPath", game.Path());
    SetGameDataFolder(game.Path());
    CFileFactory files;
    // LoadSystemIni returns true only for that case, and the width then keeps its default of 800.
    EXPECT_EQ(LoadSystemIni(files, registry), c.unreadable);
    EXPECT_EQ(registry.GetInt("ini.Width"), c.width);
  }
}

TEST_F(StartupConfig, SaveFolderIsCreatedBelowTheGameOrASpecialFolder) {
  testing::CTempFolder game;
  // An empty sub-path gives the game folder itself.
  EXPECT_EQ(ResolveSaveFolder(game.Path(), "", -1), game.Path());
  // A sub-path with backslashes is joined below the game folder with forward slashes, and the
  // folders are created.
  std::string below = ResolveSaveFolder(game.Path(), "save\\slot", -1);
  EXPECT_EQ(below, game.Path() + "/save/slot");
  EXPECT_TRUE(game.Exists("save/slot"));

  testing::CTempFolder home;
  setenv("XDG_DATA_HOME", home.Path().c_str(), 1);
  // With a special-folder value other than -1, the sub-path is resolved below XDG_DATA_HOME, which
  // points at a temporary folder here.
  EXPECT_EQ(ResolveSaveFolder(game.Path(), "Maker/Game", 0x1A), home.Path() + "/Maker/Game");
  EXPECT_TRUE(home.Exists("Maker/Game"));
  // Unset so that later tests in the process do not see it.
  unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace corvane
