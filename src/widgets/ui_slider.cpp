/*
 * Loads a track image and a knob image named in Init's properties, puts the knob along the track
 * in proportion to the starting value, then follows the primary pointer button on every update. A
 * press inside the track starts a drag; while the button stays down the knob follows the pointer
 * along one axis, held within the track, and each new position is turned into an integer and
 * passed to the onslide callback. Init computes minimum, span and travel, which ValueAt and
 * OnUpdate then share, and until Init gets that far travel stays 0 and OnUpdate does nothing. The
 * dragging flag and the last pointer coordinate carry over from frame to frame.
 */
#include "widgets/ui_slider.h"

#include <cmath>
#include <limits>

namespace corvane {
namespace {

// Saturates instead of wrapping, so a 64-bit position or value outside the int32 range becomes the
// nearest bound.
int32_t ClampToInt32(int64_t v) {
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(v);
}

// Null both when the key is absent and when it holds another alternative of the variant, so Init
// treats a value of the wrong kind like a missing one.
template <class T>
const T* Get(const CUISlider::CProperties& properties, const char* name) {
  auto it = properties.find(name);
  return it == properties.end() ? nullptr : std::get_if<T>(&it->second);
}

}  // namespace

CUISlider::CUISlider(std::shared_ptr<ILayerFactory> layerFactory, std::shared_ptr<ISurfaceFactory> surfaceFactory,
                     CGraphicLoaders* loader, std::shared_ptr<IPointerSource> pointer)
    : layerFactory(std::move(layerFactory)),
      surfaceFactory(std::move(surfaceFactory)),
      loader(loader),
      pointer(std::move(pointer)) {
  // Without a layer factory, track and knob stay null, so Init fails and OnUpdate returns at once.
  if (this->layerFactory) {
    track = this->layerFactory->Create();
    knob = this->layerFactory->Create();
  }
}

std::shared_ptr<ISurface> CUISlider::LoadImage(const std::string& name) {
  if (!surfaceFactory || !loader) return nullptr;
  std::shared_ptr<ISurface> surface = surfaceFactory->Create();
  // A non-zero result from LoadFile is taken as failure.
  if (!surface || loader->LoadFile(*surface, name)) return nullptr;
  return surface;
}

bool CUISlider::Init(const CProperties& properties) {
  // "width" is checked first, so properties holding both keys give a horizontal slider.
  if (properties.count("width"))
    isVertical = false;
  else if (properties.count("height"))
    isVertical = true;
  else
    return true;
  const int32_t* x = Get<int32_t>(properties, "x");
  const int32_t* y = Get<int32_t>(properties, "y");
  const int32_t* varMin = Get<int32_t>(properties, "var_min");
  const int32_t* varMax = Get<int32_t>(properties, "var_max");
  const int32_t* varNow = Get<int32_t>(properties, "var_now");
  const std::string* background = Get<std::string>(properties, "background_path");
  const std::string* controller = Get<std::string>(properties, "controller_path");
  const COnSlide* slide = Get<COnSlide>(properties, "onslide");
  if (!x || !y || !varMin || !varMax || !varNow || !background || !controller || !slide || !track || !knob)
    return true;
  minimum = *varMin;
  // Done in 64 bits: var_min -2147483648 and var_max 2147483647 give 4294967295.
  span = static_cast<int64_t>(*varMax) - *varMin;
  onSlide = *slide;

  std::shared_ptr<ISurface> trackImage = LoadImage(*background);
  if (!trackImage) return true;
  track->SetLeft(*x);
  track->SetTop(*y);
  track->SetSurface(std::move(trackImage));
  std::shared_ptr<ISurface> knobImage = LoadImage(*controller);
  if (!knobImage) return true;
  knob->SetSurface(std::move(knobImage));

  // For example, a track 200 wide and a knob 20 wide leave 180 pixels of travel.
  travel = isVertical ? track->GetHeight() - knob->GetHeight() : track->GetWidth() - knob->GetWidth();
  // A knob as long as the track has nowhere to go, and every value formula
  // would divide by zero.
  if (travel <= 0) return true;
  // A range of one value keeps the knob at the start.
  const int64_t offset = span == 0 ? 0 : (static_cast<int64_t>(*varNow) - minimum) * travel / span;
  // With var_min 0, var_max 100, var_now 50 and travel 180, the offset is 50 * 180 / 100 = 90, so
  // the knob's left edge is x + 90.
  const int32_t start = isVertical ? *y : *x;
  // Clamped because var_now outside the range can push start + offset past int32.
  const int32_t placed = ClampToInt32(start + offset);
  knob->SetLeft(isVertical ? *x : placed);
  knob->SetTop(isVertical ? placed : *y);
  return false;
}

// Reverses Init's placement: the distance from the track's start, scaled by span / travel with
// truncating division; with start 10, travel 180 and span 100, position 100 gives 90 * 100 / 180 =
// 50, and start + travel gives var_max.
int32_t CUISlider::ValueAt(int32_t position) const {
  const int32_t start = isVertical ? track->GetY() : track->GetX();
  if (span == 0 || travel <= 0) return minimum;
  return ClampToInt32(minimum + (static_cast<int64_t>(position) - start) * span / travel);
}

void CUISlider::OnUpdate(const CMatrix2D& local, float, int32_t) {
  if (!pointer || !track || !knob || travel <= 0) return;
  // Releasing the button anywhere ends a drag; another drag then needs a fresh press inside the
  // track.
  if (!pointer->IsPrimaryDown()) {
    dragging = false;
    return;
  }
  // The inverse of the slider's matrix brings the pointer from client pixels into the coordinates
  // the track and knob use.
  CMatrix2D inverse(local);
  // A slider scaled to nothing cannot be hit.
  if (inverse.Invert()) return;
  const CPoint client = pointer->GetClientPointer();
  float px = 0, py = 0;
  // Adding 0.5 takes the centre of the pointer's pixel.
  inverse.TransformPoint(static_cast<float>(client.GetX()) + 0.5f, static_cast<float>(client.GetY()) + 0.5f, px,
                         py);
  // The knob is held at its centre.
  if (isVertical)
    py -= static_cast<float>(knob->GetHeight() / 2);
  else
    px -= static_cast<float>(knob->GetWidth() / 2);

  if (dragging) {
    const float c = isVertical ? py : px;
    // An unchanged coordinate along the axis leaves the knob where it is and calls nothing.
    if (c == lastPosition) return;
    lastPosition = c;
    const int32_t start = isVertical ? track->GetY() : track->GetX();
    int32_t position;
    // Before the start the knob sits at the start, past the end it sits at start + travel, and in
    // between it follows the floored coordinate.
    if (span == 0 || c < static_cast<float>(start))
      position = start;
    else if (c < static_cast<float>(start) + static_cast<float>(travel))
      position = ClampToInt32(static_cast<int64_t>(std::floor(c)));
    else
      position = start + travel;
    if (isVertical)
      knob->SetTop(position);
    else
      knob->SetLeft(position);
    if (onSlide) onSlide(ValueAt(position));
    return;
  }
  // A drag starts only on the frame the button goes down, so moving onto the track with the button
  // already held does not grab the knob.
  if (!pointer->IsPrimaryDownEdge()) return;
  // The track's rectangle, edges included.
  const float left = static_cast<float>(track->GetX());
  const float top = static_cast<float>(track->GetY());
  // Subtracting 1 makes the bound the last pixel inside: x 10 and width 200 give right 209.
  const float right = static_cast<float>(track->GetX()) + static_cast<float>(track->GetWidth()) - 1.0f;
  const float bottom = static_cast<float>(track->GetY()) + static_cast<float>(track->GetHeight()) - 1.0f;
  // The test uses the coordinates already shifted by half the knob's length along the axis.
  if (px >= left && px <= right && py >= top && py <= bottom) dragging = true;
}

void CUISlider::OnDraw(const CMatrix2D& local, float effectiveAlpha, int32_t) {
  if (track) track->Draw(local, effectiveAlpha);
  // The knob is drawn after the track, so it appears on top of it.
  if (knob) knob->Draw(local, effectiveAlpha);
}

}  // namespace corvane
