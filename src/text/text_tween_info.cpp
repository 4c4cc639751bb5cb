#include "text/text_tween_info.h"

#include "display/display_property_table.h"
#include "motion/easing.h"
#include "motion/ttween.h"

namespace corvane {

TweenHandle CTextRenderer::CTweenInfo::MakeTween(const std::shared_ptr<IDisplayObject>& target,
                                                 int32_t delayMs) const {
  if (!target || param < kParamLeft || param > kParamRotate) return 0;
  // param numbers the same six properties as the tween ids of the display
  // property table, in the same order.
  const CDisplayProperty* property = FindTweenedProperty(static_cast<ETweenProperty>(param));
  if (!property) return 0;
  const CDisplayPropertyValue value = property->access.read(*target);
  const int32_t* current = std::get_if<int32_t>(&value);
  if (!current) return 0;

  auto tween = std::make_unique<TTween<int32_t>>();
  const double resting = *current;
  const double moved = resting + diff;
  tween->from = out ? resting : moved;
  tween->to = out ? moved : resting;
  tween->duration = msec;
  tween->delay = delayMs;
  tween->ease = ease >= 1 && ease < kEaseCount ? ease : kEaseLinear;
  tween->repeatCount = loop;
  auto write = property->access.write;
  tween->BindWeak(target, [write](IDisplayObject& object, int32_t v) { write(object, v); });
  // Typing in: the character waits out its delay away from its place.
  if (!out) write(*target, TweenValueCast<int32_t>(moved));
  return CTweenRegistry::Instance().RegisterTween(std::move(tween));
}

int32_t CTextRenderer::CTweenInfo::DelayAt(double position) const {
  // Truncated: a ruby character a third of the way along waits the whole
  // milliseconds only.
  return TweenValueCast<int32_t>(position * delay);
}

}  // namespace corvane
