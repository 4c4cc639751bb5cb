#pragma once
// A temporary game-data folder: the path layer's game-data folder and the
// registry's "GameDataPath" point at it for the test and are put back
// afterwards, and the path layer forgets its cached listings on both ends.
#include <gtest/gtest.h>

#include <string>

#include "base/path.h"
#include "support/temp_folder.h"
#include "vars/dynamic_variables.h"

namespace corvane::testing {

// Shift_JIS bytes made with `printf 'ソフト' | iconv -f UTF-8 -t CP932`;
// the first character's trail byte is 0x5C, the byte of '\'.
inline const std::string kSoftSjis = "\x83\x5C\x83\x74\x83\x67";
inline const std::string kSoftUtf8 = "\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88";  // ソフト

class GameFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& registry = CDynamicVariables::Instance();
    hadPath = !registry.TryGetString("GameDataPath", savedPath);
    registry.SetString("GameDataPath", folder.Path());
    SetGameDataFolder(folder.Path());
    ClearPathCache();
  }
  void TearDown() override {
    auto& registry = CDynamicVariables::Instance();
    if (hadPath)
      registry.SetString("GameDataPath", savedPath);
    else
      registry.SetString("GameDataPath", "");
    SetGameDataFolder(hadPath ? savedPath : "");
    ClearPathCache();
  }

  CTempFolder folder;
  bool hadPath = false;
  std::string savedPath;
};

}  // namespace corvane::testing
