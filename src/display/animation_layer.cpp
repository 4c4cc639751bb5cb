#include "display/animation_layer.h"

namespace corvane {

const IDisplayObject* CAnimationLayer::FrameAtZero() const {
  auto found = frames.find(0);
  return found == frames.end() ? nullptr : found->second.get();
}

int32_t CAnimationLayer::GetWidth() const {
  const IDisplayObject* frame = FrameAtZero();
  return frame ? frame->GetWidth() : 0;
}

int32_t CAnimationLayer::GetHeight() const {
  const IDisplayObject* frame = FrameAtZero();
  return frame ? frame->GetHeight() : 0;
}

int32_t CAnimationLayer::GetRight() const {
  const IDisplayObject* frame = FrameAtZero();
  return frame ? frame->GetRight() : GetX();
}

int32_t CAnimationLayer::GetBottom() const {
  const IDisplayObject* frame = FrameAtZero();
  return frame ? frame->GetBottom() : GetY();
}

std::shared_ptr<IDisplayObject> CAnimationLayer::Clone(bool withState) const {
  if (!withState) {
    auto fresh = std::make_shared<CAnimationLayer>(*clock);
    fresh->start = start;
    return fresh;
  }
  auto copy = std::make_shared<CAnimationLayer>(*this);
  copy->MarkDirty(kDirtyMatrix | kDirtyGeometry);
  return copy;
}

void CAnimationLayer::Start(std::shared_ptr<IDisplayObject> frame) {
  start = clock->Now();
  frames.clear();
  frames[0] = std::move(frame);
}

void CAnimationLayer::AddFrame(int32_t time, std::shared_ptr<IDisplayObject> frame) { frames[time] = std::move(frame); }

void CAnimationLayer::OnDraw(const CMatrix2D& local, float effectiveAlpha, int32_t) {
  uint64_t now = clock->Now();
  int64_t elapsed = now >= start ? static_cast<int64_t>(now - start) : 0;
  // The loop period is the earliest end marker. Past it, wrap by the
  // remainder in one step (however many periods went by); a period of 0 or
  // less could never advance, so such an animation shows nothing.
  for (const auto& [time, frame] : frames) {
    if (frame) continue;
    if (elapsed < time) break;
    if (time <= 0) return;
    uint64_t periods = static_cast<uint64_t>(elapsed) / static_cast<uint64_t>(time);
    start += periods * static_cast<uint64_t>(time);
    elapsed -= static_cast<int64_t>(periods) * time;
    break;
  }
  int32_t remembered = 0;
  for (const auto& [time, frame] : frames) {
    if (elapsed < time) {
      auto shown = frames.find(remembered);
      if (shown != frames.end() && shown->second) shown->second->Draw(local, effectiveAlpha);
      return;
    }
    if (!frame) return;  // cannot happen after the wrap; kept for safety
    remembered = time;
  }
  // Past the last frame without an end marker: nothing is shown.
}

}  // namespace corvane
