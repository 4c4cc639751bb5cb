/*
 * Builds an integer tween from the fade's values that writes each step to the channel through a
 * weak binding, and registers it with the process-wide registry.
 */
#include "sound/sound_fade.h"

#include "motion/ttween.h"

namespace corvane {

TweenHandle StartSoundFade(const std::shared_ptr<CSoundManager>& manager, int32_t channel, CSoundFade fade) {
  if (!manager) return 0;
  auto tween = std::make_unique<TTween<int32_t>>();
  tween->from = fade.from;
  tween->to = fade.to;
  tween->duration = fade.durationMs;
  tween->ease = fade.ease;
  tween->BindWeak(manager, [channel](CSoundManager& target, int32_t value) { target.SetVolume(channel, value); });
  std::weak_ptr<CSoundManager> weak = manager;
  // The callback is moved out of fade, which was taken by value, so the caller's copy is left as
  // it was.
  tween->onComplete = [weak, channel, removeAtEnd = fade.removeAtEnd, done = std::move(fade.onComplete)] {
    std::shared_ptr<CSoundManager> owner = weak.lock();
    if (!owner) return;
    if (removeAtEnd) owner->Remove(channel);
    if (done) done();
  };
  return CTweenRegistry::Instance().RegisterTween(std::move(tween));
}

}  // namespace corvane
