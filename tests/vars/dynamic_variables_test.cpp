/*
 * Exercises the process-wide CDynamicVariables registry: typed setters and getters, defaults for
 * absent or mismatched keys, the TryGet forms and Clear. TearDown destroys the instance after each
 * test so no key leaks into the next. Calling Instance after DestroyInstance yields an empty
 * registry.
 */
#include "vars/dynamic_variables.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

class DynamicVariablesTest : public ::testing::Test {
 protected:
  void TearDown() override { CDynamicVariables::DestroyInstance(); }
};

TEST_F(DynamicVariablesTest, InstanceIsSharedUntilDestroyed) {
  CDynamicVariables::Instance().SetInt("ini.Width", 800);
  EXPECT_EQ(CDynamicVariables::Instance().GetInt("ini.Width"), 800);
  CDynamicVariables::DestroyInstance();
  EXPECT_FALSE(CDynamicVariables::Instance().Has("ini.Width"));
}

TEST_F(DynamicVariablesTest, TypedGettersGiveDefaultsForAbsentOrOtherTypes) {
  auto& r = CDynamicVariables::Instance();
  r.SetString("GameDataPath", "/games/a");
  r.SetInt("ini.Height", 600);
  r.SetBool("OpenGLES2Capable", true);
  r.SetMap("ApplicationArguments", {{"0", "game"}});

  EXPECT_EQ(r.GetString("GameDataPath"), "/games/a");
  EXPECT_EQ(r.GetInt("ini.Height"), 600);
  EXPECT_TRUE(r.GetBool("OpenGLES2Capable"));
  EXPECT_EQ(r.GetMap("ApplicationArguments").at("0"), "game");

  // Wrong type reads like an absent key.
  EXPECT_EQ(r.GetInt("GameDataPath"), 0);
  EXPECT_EQ(r.GetString("ini.Height"), "");
  EXPECT_FALSE(r.GetBool("ini.Height"));
  EXPECT_TRUE(r.GetMap("GameDataPath").empty());
  // Absent.
  EXPECT_EQ(r.GetInt("nothing"), 0);
  EXPECT_EQ(r.GetString("nothing"), "");
  EXPECT_FALSE(r.GetBool("nothing"));
}

TEST_F(DynamicVariablesTest, TryGettersLeaveOutputAloneWhenAbsent) {
  auto& r = CDynamicVariables::Instance();
  r.SetString("SaveDataPath", "/save");
  std::string s = "keep";
  bool b = true;
  // The TryGet forms return true when nothing was read and leave the output untouched.
  EXPECT_TRUE(r.TryGetString("missing", s));
  EXPECT_EQ(s, "keep");
  EXPECT_TRUE(r.TryGetBool("missing", b));
  EXPECT_TRUE(b);
  // A key of the wrong type also counts as not found.
  EXPECT_TRUE(r.TryGetBool("SaveDataPath", b));
  EXPECT_TRUE(b);
  EXPECT_FALSE(r.TryGetString("SaveDataPath", s));
  EXPECT_EQ(s, "/save");
  r.SetBool("flag", false);
  // A found key returns false and writes the value, even when that value is false.
  EXPECT_FALSE(r.TryGetBool("flag", b));
  EXPECT_FALSE(b);
}

TEST_F(DynamicVariablesTest, SettingReplacesValueAndType) {
  auto& r = CDynamicVariables::Instance();
  r.SetInt("k", 1);
  // Setting a key with another type replaces both the value and the type.
  r.SetString("k", "text");
  EXPECT_EQ(r.GetInt("k"), 0);
  EXPECT_EQ(r.GetString("k"), "text");
  r.Clear();
  EXPECT_FALSE(r.Has("k"));
}

}  // namespace
}  // namespace corvane
