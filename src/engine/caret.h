#pragma once
// The script position and what the interpreter is waiting for.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "base/serializer.h"
#include "script/script_block.h"

namespace corvane {

// Interpreter states.
enum EState : int32_t {
  kStateRunning = 0,
  kStateClickWait = 1,
  kStateTransition = 2,
  kStateStopped = 3,
  kStateWaiting = 4,
  kStateHidden = 5,
  kStateBacklog = 6,
  kStateVideo = 7,
  kStateHttp = 8,
  kStateDialog = 9,
  kStateRestoring = 11,
  kStateEnd = 12,
};

class CCaret : public ISerializable {
 public:
  CCaret() = default;
  CCaret(std::string file, int32_t index) : file(std::move(file)), index(index) {}

  void ClearWaits();

  // Elements: 1 state, 2 previous state, 3 file, 4 index, 6 pending queue,
  // 7 no-glyph flag (5, the wake-up time, is only read). A caret that is
  // waiting is written as running, so a loaded game goes on instead of
  // waiting for something that no longer exists.
  void Serialize(CSerializer& serializer) const override;
  void Deserialize(CSerializer& serializer) override;

  std::string file;
  int32_t index = 0;
  uint64_t wakeTime = 0;  // 0: none
  bool waitText = false;
  bool waitEffects = false;
  bool waitSound = false;
  std::string waitSoundId;
  bool waitVideo = false;
  std::string waitVideoId;
  std::deque<CScriptBlock> pending;
  // A wait that lasts while any of these reports true (a sync tween, a
  // transition); polled each frame in state 4. Kept on the caret so that a
  // jump drops it and a call keeps it for the return: a stale condition
  // never ends a later, unrelated wait. Not saved.
  std::vector<std::function<bool()>> waitWhile;
  bool noGlyph = false;
  int32_t state = kStateRunning;
  int32_t previousState = kStateRunning;
};

}  // namespace corvane
