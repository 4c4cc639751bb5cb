#pragma once
// A channel's volume moving from one value to another as an integer tween
// of the process-wide registry, so fades advance with every other motion of
// the frame. The tween holds its manager weakly: a manager that is gone
// (a reset) is never written to, and its channel numbers, which a new
// manager gives out again, are never touched.
#include <cstdint>
#include <functional>
#include <memory>

#include "motion/tween_registry.h"
#include "sound/sound_manager.h"

namespace corvane {

struct CSoundFade {
  int32_t from = 1;
  int32_t to = 1000;
  int32_t durationMs = 0;
  int32_t ease = 0;
  // The channel is removed when the fade ends by itself.
  bool removeAtEnd = false;
  // Runs after that removal, only while the manager lives.
  std::function<void()> onComplete;
};

// The handle of the registered tween (0 for no manager). The first value is
// written at the first update of the registry.
TweenHandle StartSoundFade(const std::shared_ptr<CSoundManager>& manager, int32_t channel, CSoundFade fade);

}  // namespace corvane
