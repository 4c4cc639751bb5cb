/*
 * Checks the lookup rules of CVariables and CCorvaneVariables: reads of absent names, erasing, the
 * g. and s. dirty flags, and the scope stack. Reads are answered by the innermost scope when one
 * exists, while Set writes to the store itself. A set that reads back the same value as the stored
 * one changes neither the type nor a flag.
 */
#include "vars/corvane_variables.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(VariablesTest, ReadsOfAbsentNamesCreateNothing) {
  CVariables store;
  EXPECT_EQ(store.Find("a"), nullptr);
  // Getters on a missing name return 0 or "" without inserting anything, as Values() then
  // confirms.
  EXPECT_EQ(store.GetInt("a"), 0);
  EXPECT_EQ(store.GetString("a"), "");
  EXPECT_TRUE(store.Values().empty());
}

TEST(VariablesTest, EraseOneNameOrEverything) {
  CVariables store;
  store.SetInt("a", 1);
  store.SetString("b", "x");
  store.SetInt("c", 3);
  CVariant* c = store.Find("c");
  store.Erase("a");
  EXPECT_EQ(store.Find("a"), nullptr);
  // Erasing one entry must not move the others: the pointer taken earlier stays valid.
  EXPECT_EQ(store.Find("c"), c);  // other entries stay where they are
  // An empty name clears the whole map.
  store.Erase("");
  EXPECT_TRUE(store.Values().empty());
}

class CorvaneVariablesTest : public ::testing::Test {
 protected:
  CCorvaneVariables store;
};

TEST_F(CorvaneVariablesTest, NewGlobalSetsDirtyOnceOnly) {
  store.SetInt("g.a", 0);
  EXPECT_NE(store.Find("g.a"), nullptr);
  EXPECT_TRUE(store.TakeGlobalDirty());
  EXPECT_FALSE(store.TakeGlobalDirty());  // taking clears
  // Setting an existing global again, even to the same value, does not raise the flag.
  store.SetInt("g.a", 0);
  EXPECT_FALSE(store.TakeGlobalDirty());
  EXPECT_FALSE(store.TakeSystemDirty());
}

TEST_F(CorvaneVariablesTest, UnchangedReadingKeepsTypeAndFlags) {
  store.SetInt("s.x", 1);
  ASSERT_TRUE(store.TakeSystemDirty());
  // "1" reads as the stored int 1, so the entry stays an int and no flag is set.
  store.SetString("s.x", "1");
  EXPECT_FALSE(store.TakeSystemDirty());
  EXPECT_FALSE(store.Find("s.x")->IsString());

  store.SetString("s.t", "abc");
  ASSERT_TRUE(store.TakeSystemDirty());
  // The new int is compared with the stored text's reading, which is 0, so the text "abc" survives
  // unchanged.
  store.SetInt("s.t", 0);  // "abc" reads as 0
  EXPECT_FALSE(store.TakeSystemDirty());
  EXPECT_EQ(store.GetString("s.t"), "abc");

  store.SetString("s.t", "abd");
  EXPECT_TRUE(store.TakeSystemDirty());
  EXPECT_FALSE(store.TakeGlobalDirty());
}

TEST_F(CorvaneVariablesTest, OnlyPrefixedNamesMarkTheirFlag) {
  store.SetInt("t.a", 1);
  store.SetInt("plain", 1);
  // Only the exact prefixes "g." and "s." count; "g" and "gx." do not.
  store.SetInt("g", 1);
  store.SetInt("gx.a", 1);
  EXPECT_FALSE(store.TakeGlobalDirty());
  EXPECT_FALSE(store.TakeSystemDirty());
  store.SetString("g.name", "x");
  store.SetInt("s.vol", 5);
  EXPECT_TRUE(store.TakeGlobalDirty());
  EXPECT_TRUE(store.TakeSystemDirty());
}

TEST_F(CorvaneVariablesTest, InnermostScopeAnswersReadsWritesGoToTheStore) {
  store.SetString("n", "B");
  store.PushScope();
  store.TopScope()->SetString("n", "A");
  EXPECT_EQ(store.GetString("n"), "A");
  store.SetString("n", "C");
  // The write went to the store, but the scope still answers the read until it is popped.
  EXPECT_EQ(store.GetString("n"), "A");
  EXPECT_EQ(store.Find("n")->GetString(), "A");
  store.PopScope();
  EXPECT_EQ(store.GetString("n"), "C");
}

TEST_F(CorvaneVariablesTest, OuterScopesAreHidden) {
  store.PushScope();
  store.TopScope()->SetInt("p", 7);
  store.PushScope();
  EXPECT_EQ(store.ScopeCount(), 2u);
  EXPECT_EQ(store.Find("p"), nullptr);
  EXPECT_EQ(store.GetInt("p"), 0);
  store.PopScope();
  EXPECT_EQ(store.GetInt("p"), 7);
}

TEST_F(CorvaneVariablesTest, ScopeStackEdges) {
  EXPECT_EQ(store.TopScope(), nullptr);
  // PopScope on an empty stack does nothing.
  store.PopScope();  // empty: nothing happens
  EXPECT_EQ(store.ScopeCount(), 0u);
  store.charsetCode = 2;
  store.PushScope();
  // A new scope copies the store's charsetCode at push time.
  EXPECT_EQ(store.TopScope()->charsetCode, 2);
}

TEST_F(CorvaneVariablesTest, ExportAllSkipsScopes) {
  store.SetInt("a", 1);
  store.SetString("g.b", "x");
  store.PushScope();
  store.TopScope()->SetInt("param", 3);
  std::map<std::string, std::string> out;
  // ExportAll lists only the store's own variables, not those in scopes.
  store.ExportAll(out);
  EXPECT_EQ(out, (std::map<std::string, std::string>{{"a", "1"}, {"g.b", "x"}}));
}

}  // namespace
}  // namespace corvane
