// The file tag.
#include <gmock/gmock.h>

#include "engine/engine_fixture.h"

namespace corvane::testing {
namespace {

using ::testing::ElementsAre;

TEST_F(EngineTest, FileCopyCopiesIntoNewFolders) {
  std::string big(3 * 1048576 + 17, 'x');
  // Just over 3 MiB, with a changed byte every 4093 bytes, so a lost or shifted block would change
  // the content.
  for (size_t i = 0; i < big.size(); i += 4093) big[i] = static_cast<char>(i);
  game.Write("data/in.bin", big);
  // The source path uses a backslash, and out/deep does not exist before the copy.
  Play("[file command=copy src=data\\\\in.bin dst=out/deep/copy.bin]\n");
  EXPECT_THAT(log, ::testing::IsEmpty());
  EXPECT_TRUE(game.Read("out/deep/copy.bin") == big) << "the copy differs";
}

TEST_F(EngineTest, FileCopyOntoItselfKeepsTheFile) {
  game.Write("same.txt", "keep me");
  // Both copies name the same file, which must keep its content rather than being emptied.
  Play("[file command=copy src=same.txt dst=same.txt]\n[file command=copy src=same.txt dst=./same.txt]\n");
  EXPECT_EQ(game.Read("same.txt"), "keep me");
}

TEST_F(EngineTest, FileCopyReportsMissingSourceAndUncreatableTarget) {
  game.Write("blocker", "a file, not a folder");
  game.Write("src.txt", "x");
  // blocker is a file, so nothing can be created below it.
  Play("[file command=copy src=nothing.txt dst=never.txt]\n[file command=copy src=src.txt dst=blocker/x.txt]\n");
  EXPECT_THAT(log, ElementsAre("main.iet(1): ファイルが見つかりません。",
                               "main.iet(2): 書き込み先ファイルが作成できません。"));
  EXPECT_FALSE(game.Exists("never.txt"));
}

TEST_F(EngineTest, FileDeleteRemovesTheTarget) {
  game.Write("gone.txt", "x");
  // Deleting a file that is not there logs nothing.
  Play("[file command=delete target=gone.txt]\n[file command=delete target=absent.txt]\n");
  EXPECT_FALSE(game.Exists("gone.txt"));
  EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace corvane::testing
