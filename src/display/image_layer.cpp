#include "display/image_layer.h"

#include <cmath>

#include "graphics/pixel_format.h"

namespace corvane {
namespace {

int32_t Saturate(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// The pixel column or row containing v, for a float that may be far outside
// int32 or not a number; false when it cannot be a pixel index at all.
// Rounded down, not toward zero: a pointer half a pixel left of the image
// (-0.5) is outside it, not on column 0.
bool PixelIndex(float v, int64_t& out) {
  if (!std::isfinite(v) || std::fabs(v) > 1.0e9f) return false;
  out = static_cast<int64_t>(std::floor(v));
  return true;
}

}  // namespace

CLayer::CLayer(std::shared_ptr<ILayerRenderer> renderer, std::shared_ptr<IPointerSource> pointer)
    : renderer(std::move(renderer)), pointer(std::move(pointer)) {}

int32_t CLayer::GetWidth() const {
  if (!image) return 0;
  int32_t clipWidth = GetClip().GetWidth();
  return clipWidth != 0 ? clipWidth : image->GetWidth();
}

int32_t CLayer::GetHeight() const {
  if (!image) return 0;
  int32_t clipHeight = GetClip().GetHeight();
  return clipHeight != 0 ? clipHeight : image->GetHeight();
}

int32_t CLayer::GetRight() const {
  if (!image) return 0;
  return Saturate(int64_t{GetX()} + GetWidth() - 1);
}

int32_t CLayer::GetBottom() const {
  if (!image) return 0;
  return Saturate(int64_t{GetY()} + GetHeight() - 1);
}

std::shared_ptr<IDisplayObject> CLayer::Clone(bool withState) const {
  if (!withState) return std::make_shared<CLayer>(renderer, pointer);
  auto copy = std::make_shared<CLayer>(*this);
  // The copy prepares its own picture: a shared one would be rebuilt by
  // each generation in turn.
  copy->backendState.reset();
  copy->MarkDirty(kDirtyMatrix | kDirtyGeometry | kDirtyColorKey);
  return copy;
}

CLayerHandler CLayer::GetHandler(int kind) const {
  if (!IsPointerEventKind(kind)) return {};
  return handlers[kind];
}

bool CLayer::IsHandlerEnabled(int kind) const { return IsPointerEventKind(kind) && handlerEnabled[kind]; }

void CLayer::SetSurface(std::shared_ptr<ISurface> surface) {
  image = std::move(surface);
  MarkDirty(kDirtyGeometry | kDirtyColorKey);
}

void CLayer::SetMask(std::shared_ptr<ISurface> newMask) {
  if (newMask) {
    if (!image) return;
    int format = image->GetFormat();
    if (format != kPixelFormatRgb && format != kPixelFormatArgb) return;
    if (newMask->GetWidth() != image->GetWidth() || newMask->GetHeight() != image->GetHeight()) return;
    if (newMask->GetFormat() != kPixelFormat8) return;
  }
  mask = std::move(newMask);
  MarkDirty(kDirtyGeometry);
}

void CLayer::SetHandler(int kind, CLayerHandler handler) {
  if (!IsPointerEventKind(kind)) return;
  // A layer without handlers does not track the pointer, so a rollout added
  // while the pointer is already over it would never fire: look now.
  if (kind == kEventRollout && GetVisible() && !draggable) {
    bool none = true;
    for (const auto& h : handlers) none = none && !h;
    if (none) pointerWasInside = HitTest();
  }
  handlers[kind] = std::move(handler);
}

void CLayer::EnableHandler(int kind, bool enable) {
  if (IsPointerEventKind(kind)) handlerEnabled[kind] = enable;
}

void CLayer::SetColorKey(int32_t value) {
  if (value == colorKey) return;
  colorKey = value;
  MarkDirty(kDirtyColorKey);
}

void CLayer::BeginDrag() {
  if (!draggable || !pointer) return;
  Fire(kEventDragIn);
  dragging = true;
  dragStartPointer = pointer->GetGamePointer();
  dragStartLayer = CPoint(GetX(), GetY());
}

bool CLayer::HitTest() {
  if (!image || !pointer || !UpdateInverse()) return false;
  CPoint p = pointer->GetClientPointer();
  float fx = 0.0f;
  float fy = 0.0f;
  inverse.TransformPoint(static_cast<float>(p.GetX()) + 0.5f, static_cast<float>(p.GetY()) + 0.5f, fx, fy);
  int64_t x = 0;
  int64_t y = 0;
  if (!PixelIndex(fx, x) || !PixelIndex(fy, y)) return false;
  if (x < 0 || x >= GetWidth() || y < 0 || y >= GetHeight()) return false;
  // The clip may reach past the image: such points show nothing, so they
  // hit nothing either.
  CRect clip = GetClip();
  int64_t px = x + clip.GetX();
  int64_t py = y + clip.GetY();
  if (px < 0 || px >= image->GetWidth() || py < 0 || py >= image->GetHeight()) return false;
  if (clickableThreshold <= 0) return true;
  image->Lock();
  int64_t pixel = image->GetPixel(CPoint(static_cast<int32_t>(px), static_cast<int32_t>(py)));
  image->Unlock();
  if (pixel < 0) return false;
  int64_t alpha = image->GetFormat() == kPixelFormat8 ? pixel : (pixel >> 24) & 0xFF;
  return alpha >= clickableThreshold;
}

void CLayer::ApplyTransform(CMatrix2D& m) {
  CDisplayObject::ApplyTransform(m);
  // Inverted on demand: most layers move without ever being hit-tested.
  inverseStale = true;
}

bool CLayer::UpdateInverse() {
  if (inverseStale) {
    inverse = GetLocalMatrix();
    inverseValid = !inverse.Invert();
    inverseStale = false;
  }
  return inverseValid;
}

void CLayer::Fire(int kind) {
  if (!HasActiveHandler(kind)) return;
  CLayerHandler handler = handlers[kind];
  handler();
}

void CLayer::FollowPointer() {
  CPoint now = pointer->GetGamePointer();
  int64_t newLeft = int64_t{dragStartLayer.GetX()} + now.GetX() - dragStartPointer.GetX();
  int64_t newTop = int64_t{dragStartLayer.GetY()} + now.GetY() - dragStartPointer.GetY();
  SetLeft(Saturate(newLeft));
  SetTop(Saturate(newTop));
  // Show the move in this very frame (also right for rotated layers, where
  // shifting the finished matrix would move along the rotated axes).
  RecomputeLocal();
}

void CLayer::OnUpdate(const CMatrix2D&, float, int32_t) {
  if (!pointer) return;
  if (!draggable && !HasActiveHandler(kEventClick) && !HasActiveHandler(kEventRollover) &&
      !HasActiveHandler(kEventRollout))
    return;
  bool inside = HitTest();
  bool wasInside = pointerWasInside;
  // Remembered before any handler runs: a handler may set a new rollout
  // handler, which looks at the pointer itself.
  pointerWasInside = inside;
  if (!draggable && inside && pointer->IsPrimaryDownEdge()) Fire(kEventClick);
  if (inside && !wasInside) Fire(kEventRollover);
  if (!inside && wasInside) Fire(kEventRollout);
  if (!draggable) return;
  if (dragging) {
    FollowPointer();
    if (!pointer->IsPrimaryDown()) {
      dragging = false;
      dragStartPointer = CPoint(-1, -1);
      Fire(kEventDragOut);
    } else {
      Fire(kEventDrag);
    }
  } else if (inside && pointer->IsPrimaryDownEdge()) {
    BeginDrag();
  }
}

void CLayer::OnDraw(const CMatrix2D& local, float effectiveAlpha, int32_t dirty) {
  if (!image || !renderer) return;
  renderer->DrawLayer(*this, local, effectiveAlpha, dirty);
}

}  // namespace corvane
