#pragma once
// An image layer: a display object that shows an image (optionally through
// an 8-bit mask) and receives pointer events.
#include <functional>
#include <memory>

#include "display/display_object.h"
#include "graphics/surface.h"

namespace corvane {

// Pointer-event kinds, in the numbering handlers are addressed by.
enum EPointerEvent : int {
  kEventClick = 0,
  kEventRollover = 1,
  kEventRollout = 2,
  kEventDragIn = 3,
  kEventDrag = 4,
  kEventDragOut = 5,
};
inline constexpr int kPointerEventKinds = 6;

inline bool IsPointerEventKind(int kind) { return kind >= 0 && kind < kPointerEventKinds; }

using CLayerHandler = std::function<void()>;

class ILayer : public virtual IDisplayObject {
 public:
  ~ILayer() override = default;

  virtual std::shared_ptr<ISurface> GetSurface() const = 0;
  virtual std::shared_ptr<ISurface> GetMask() const = 0;
  virtual int32_t GetClickableThreshold() const = 0;
  virtual bool GetDraggable() const = 0;
  // A copy of the handler; empty for a kind outside 0-5.
  virtual CLayerHandler GetHandler(int kind) const = 0;
  // False for a kind outside 0-5.
  virtual bool IsHandlerEnabled(int kind) const = 0;

  virtual void SetSurface(std::shared_ptr<ISurface> surface) = 0;
  // An empty mask removes the current one; a mask that does not fit the
  // image is ignored.
  virtual void SetMask(std::shared_ptr<ISurface> mask) = 0;
  virtual void SetClickableThreshold(int32_t value) = 0;
  virtual void SetDraggable(bool value) = 0;
  // An empty handler removes the current one.
  virtual void SetHandler(int kind, CLayerHandler handler) = 0;
  virtual void EnableHandler(int kind, bool enable) = 0;
  // Starts a drag at the current pointer position (draggable layers only).
  virtual void BeginDrag() = 0;
};

}  // namespace corvane
