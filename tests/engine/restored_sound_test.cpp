// A loaded slot's music and effects, heard through a recording output.
#include <gtest/gtest.h>

#include <string>

#include "engine/recorded_sound_fixture.h"

namespace corvane::testing {
namespace {

using RestoredSoundTest = RecordedSoundTest;

TEST_F(RestoredSoundTest, ALoadedSlotPlaysItsSoundAtTheGamesVolumesFromTheFirstSample) {
  // The stop writes system.dat, which the load's reset reads again: both
  // volumes are 0 there. The reset applies "the volume variables to the
  // sound managers" before the slot replays the looping music and effect.
  Boot("[var name=s.bgmvol data=0]\n[var name=s.sevol data=0]\n[splay file=loop2]\n"
       "[seplay id=e file=loop2 loop=1]\n[stop]\n");
  for (int i = 0; i < 5; ++i) Step();
  ASSERT_EQ(engine->State(), kStateStopped);
  ASSERT_FALSE(engine->SaveSlot("s1.dat", true));
  ASSERT_FALSE(engine->LoadSlot("s1.dat"));
  const uint64_t loaded = HeardFrames();
  for (int i = 0; i < 20; ++i) Step();
  ASSERT_NE(engine->Sound().MusicChannel(), 0);
  ASSERT_TRUE(engine->Sound().IsEffectPlaying("e"));
  ASSERT_GT(HeardFrames(), loaded);
  const std::string heard = HeardSince(loaded);
  EXPECT_EQ(heard.find_first_not_of('\0'), std::string::npos) << "sound at byte " << heard.find_first_not_of('\0');
}

}  // namespace
}  // namespace corvane::testing
