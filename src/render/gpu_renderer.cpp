/*
 * Draws image layers as textured quads on an IGpuDevice and keeps the device usable from frame to
 * frame. Init opens the device and bumps a generation counter; surfaces compare their textures
 * against it and drop textures from an earlier opening. RenderStart first recovers a lost device
 * through the owners' callbacks and only then begins the frame. It sets skippingFrame so that
 * RenderEnd and DrawLayer do nothing in a frame that could not start. DrawLayer turns the layer's
 * surfaces into textures of this renderer, copying foreign surfaces into copies kept in the
 * layer's backend state, then clips, picks blend and filter, and maps the corners to the screen
 * and to texture coordinates.
 */
#include "render/gpu_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "render/gpu_surface.h"
#include "display/image_layer.h"

namespace corvane {
namespace {

// Images that were not made by this renderer's factory (a software surface
// handed in from elsewhere) are copied into a surface of ours at every draw:
// nothing tells us when such a surface changes.
class CForeignImageCopies : public ILayerBackendState {
 public:
  // Copy of a foreign surface, refilled at every draw. It is created once and kept in the layer's
  // backend state, so the same CGpuSurface is reused across frames.
  std::shared_ptr<CGpuSurface> image;
  std::shared_ptr<CGpuSurface> mask;
};

// Copies from's pixels row by row into to, re-initialising to only when size or format differ.
// Returns true on failure: when the re-init fails, or when either surface yields no row, in which
// case copying stops at that row.
bool CopyInto(ISurface& from, CGpuSurface& to) {
  const int32_t w = from.GetWidth();
  const int32_t h = from.GetHeight();
  if (to.GetWidth() != w || to.GetHeight() != h || to.GetFormat() != from.GetFormat()) {
    if (to.Init(w, h, from.GetFormat(), kSurfaceOverwrite)) return true;
  }
  from.Lock();
  to.Lock();
  // Bytes of one row's pixels. Rows are fetched one at a time through GetLine, so anything past
  // them in a row is neither read nor written.
  const size_t rowBytes = static_cast<size_t>(w) * static_cast<size_t>(from.GetBytesPerPixel());
  bool failed = false;
  for (int32_t y = 0; y < h && !failed; ++y) {
    const uint8_t* src = from.GetLine(y);
    uint8_t* dst = to.GetLine(y);
    if (!src || !dst)
      failed = true;
    else
      std::memcpy(dst, src, rowBytes);
  }
  // to's Unlock marks its whole image as newer than the card, so the next PrepareTexture uploads
  // all of it.
  to.Unlock();
  from.Unlock();
  return failed;
}

// The GPU surface to draw for surface: itself when it is ours, else a copy
// kept in slot.
CGpuSurface* OwnSurface(const std::shared_ptr<ISurface>& surface, std::shared_ptr<CGpuSurface>& slot,
                        const std::weak_ptr<CGpuRenderer>& renderer) {
  // A null surface gives null. A surface of ours is drawn directly, and slot is left untouched.
  if (!surface) return nullptr;
  if (auto* own = dynamic_cast<CGpuSurface*>(surface.get())) return own;
  // The copy is created once per slot and bound to this renderer, so its texture lives on this
  // renderer's device.
  if (!slot) slot = std::make_shared<CGpuSurface>(renderer);
  // A failed copy yields null; DrawLayer then draws nothing when it was the image, or draws
  // without the mask.
  if (CopyInto(*surface, *slot)) return nullptr;
  return slot.get();
}

// Rounds a 0–255 float alpha to the nearest integer and clamps it: NaN and values up to 0 give 0,
// 127.4 gives 127, and 254.6 gives floor(255.1) = 255.
int32_t RoundAlpha(float alpha) {
  if (!(alpha > 0.0f)) return 0;
  if (alpha >= 255.0f) return 255;
  return static_cast<int32_t>(std::floor(alpha + 0.5f));
}

// Maps each layer mode to a device blend. Normal, color key and any unknown mode blend by alpha.
EGpuBlend BlendOfMode(int32_t mode) {
  switch (mode) {
    case kLayerModeAdd:
      return EGpuBlend::kAdd;
    case kLayerModeMultiply:
      return EGpuBlend::kMultiply;
    case kLayerModeScreen:
      return EGpuBlend::kScreen;
    default:
      return EGpuBlend::kAlpha;
  }
}

}  // namespace

CGpuRenderer::CGpuRenderer(std::unique_ptr<IGpuDevice> device) : device(std::move(device)) {}

CGpuRenderer::~CGpuRenderer() = default;

bool CGpuRenderer::Init(int32_t newWidth, int32_t newHeight) {
  // Reset before any check, so a failed Init leaves the renderer closed and GetDevice returns
  // null.
  open = false;
  lost = false;
  target = nullptr;
  if (!device || newWidth <= 0 || newHeight <= 0) return true;
  // Bumped before Open, so even a failed reopening makes every existing surface texture stale for
  // ForgetStaleTexture.
  ++generation;
  if (device->Open(newWidth, newHeight)) return true;
  width = newWidth;
  height = newHeight;
  open = true;
  return false;
}

bool CGpuRenderer::Resize(int32_t newWidth, int32_t newHeight) {
  if (!open || newWidth <= 0 || newHeight <= 0) return true;
  // The same size succeeds without touching the device.
  if (newWidth == width && newHeight == height) return false;
  // On failure the old width and height stay.
  if (device->Resize(newWidth, newHeight)) return true;
  width = newWidth;
  height = newHeight;
  return false;
}

void CGpuRenderer::RegisterDeviceCallbacks(const void* owner, std::function<void()> onLost,
                                           std::function<void()> onReset) {
  // operator[] replaces an earlier pair for the same owner.
  deviceCallbacks[owner] = CDeviceCallbacks{std::move(onLost), std::move(onReset)};
}

void CGpuRenderer::UnregisterDeviceCallbacks(const void* owner) { deviceCallbacks.erase(owner); }

bool CGpuRenderer::RecoverDevice() {
  // Callbacks register themselves again while they run: walk a copy.
  auto callbacks = deviceCallbacks;
  // Skips owners that unregistered during an earlier callback of this walk. onLost lets render
  // targets release their textures before Reset.
  for (auto& [owner, pair] : callbacks)
    if (deviceCallbacks.count(owner) && pair.onLost) pair.onLost();
  // Still lost: no onReset callback runs, and RenderStart tries again at the next frame.
  if (device->Reset()) return true;
  // Copied again, because the onLost callbacks may have changed the map.
  callbacks = deviceCallbacks;
  for (auto& [owner, pair] : callbacks)
    if (deviceCallbacks.count(owner) && pair.onReset) pair.onReset();
  return false;
}

void CGpuRenderer::RenderStart() {
  // Set first, so every early return leaves RenderEnd and DrawLayer inert for this frame.
  skippingFrame = true;
  if (!open) return;
  if (lost || device->IsLost()) {
    // lost stays true across frames until a recovery succeeds.
    lost = true;
    if (RecoverDevice()) return;
    lost = false;
  }
  skippingFrame = false;
  // Each frame starts by drawing to the screen.
  target = nullptr;
  device->BeginFrame();
}

void CGpuRenderer::RenderEnd() {
  if (!open || skippingFrame) return;
  device->Present();
  // A loss seen at Present is handled at the next RenderStart.
  if (device->IsLost()) lost = true;
}

void CGpuRenderer::Clear() {
  // Clear switches to the screen first, so it always clears the screen and never a render target.
  SetRenderTarget(nullptr);
  if (open && !lost) device->Clear(0);
}

void CGpuRenderer::SetRenderTarget(ISurface* surface) {
  target = nullptr;
  if (!open || lost) return;
  auto* own = dynamic_cast<CGpuSurface*>(surface);
  // Only our own render-target surface with a usable texture becomes the target. PrepareTexture
  // uploads pending memory changes first, and MarkDrawnInto makes a later Lock read the card back.
  if (own && own->IsRenderTarget()) {
    GpuTexture texture = own->PrepareTexture();
    if (texture != kNoGpuTexture) {
      device->SetRenderTarget(texture);
      own->MarkDrawnInto();
      target = surface;
      return;
    }
  }
  // Every other case, null included, draws to the screen, and GetRenderTarget then reports null.
  device->SetRenderTarget(kNoGpuTexture);
}

void CGpuRenderer::Capture(ISurface& surface) {
  // The surface becomes width x height RGB. The device writes 4 bytes per pixel, so the buffer
  // holds width*height*4 bytes with a pitch of width*4.
  if (surface.Init(width, height, kPixelFormatRgb, kSurfaceOverwrite)) return;
  surface.Lock();
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  const size_t pitch = static_cast<size_t>(width) * 4;
  // A closed or lost device, or a failed read, yields an all-zero image instead.
  if (!open || lost || device->ReadPixels(kNoGpuTexture, width, height, pixels.data(), pitch))
    std::fill(pixels.begin(), pixels.end(), 0);
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = surface.GetLine(y);
    // Stops at the first row the surface does not provide, leaving later rows as Init left them.
    if (!row) break;
    std::memcpy(row, pixels.data() + static_cast<size_t>(y) * pitch, pitch);
    // An opaque image: its alpha bytes read 255 like every format-1 pixel.
    for (int32_t x = 0; x < width; ++x) row[static_cast<size_t>(x) * 4 + 3] = 0xFF;
  }
  surface.Unlock();
}

void CGpuRenderer::DrawLayer(CLayer& layer, const CMatrix2D& local, float alpha, int32_t dirty) {
  // skippingFrame keeps draws out of a frame that never began.
  if (!open || lost || skippingFrame) return;
  const int32_t a = RoundAlpha(alpha);
  // An alpha that rounds to 0, such as 0.4, draws nothing.
  if (a <= 0) return;

  std::weak_ptr<CGpuRenderer> self = weak_from_this();
  // Backend state of another type counts as none; slots() then replaces it with fresh copy slots.
  auto* copies = dynamic_cast<CForeignImageCopies*>(layer.GetBackendState());
  std::shared_ptr<CForeignImageCopies> fresh;
  // Creates and attaches the copy slots only when a foreign surface needs one.
  auto slots = [&]() -> CForeignImageCopies& {
    if (!copies) {
      fresh = std::make_shared<CForeignImageCopies>();
      copies = fresh.get();
      layer.SetBackendState(fresh);
    }
    return *copies;
  };
  std::shared_ptr<ISurface> imageSurface = layer.GetSurface();
  std::shared_ptr<ISurface> maskSurface = layer.GetMask();
  CGpuSurface* image = dynamic_cast<CGpuSurface*>(imageSurface.get());
  if (!image && imageSurface) image = OwnSurface(imageSurface, slots().image, self);
  CGpuSurface* mask = dynamic_cast<CGpuSurface*>(maskSurface.get());
  if (!mask && maskSurface) mask = OwnSurface(maskSurface, slots().mask, self);
  // A missing image, a failed copy or an empty image draws nothing. A missing mask just draws
  // without one.
  if (!image || image->GetWidth() <= 0 || image->GetHeight() <= 0) return;

  // The source rectangle: the clip where it has a size, else the image;
  // only its part inside the image is drawn.
  CRect clip = layer.GetClip();
  // 64-bit values, so a clip origin plus its size cannot overflow.
  int64_t clipX = 0, clipY = 0, clipW = image->GetWidth(), clipH = image->GetHeight();
  // A clip with zero width or height means no clip.
  if (clip.GetWidth() != 0 && clip.GetHeight() != 0) {
    clipX = clip.GetX();
    clipY = clip.GetY();
    clipW = clip.GetWidth();
    clipH = clip.GetHeight();
  }
  // Example: a 100x50 image with clip (-10, 20, 40, 100) gives left 0, top 20, right 30 and bottom
  // 50.
  const int64_t left = std::max<int64_t>(clipX, 0);
  const int64_t top = std::max<int64_t>(clipY, 0);
  const int64_t right = std::min<int64_t>(clipX + clipW, image->GetWidth());
  const int64_t bottom = std::min<int64_t>(clipY + clipH, image->GetHeight());
  // A clip that does not overlap the image draws nothing.
  if (right <= left || bottom <= top) return;

  CGpuQuad quad;
  quad.texture = image->PrepareTexture();
  // No texture (renderer gone, or device refused) means nothing is drawn.
  if (quad.texture == kNoGpuTexture) return;
  const int32_t mode = layer.GetLayerMode();
  const bool keyed = mode == kLayerModeColorKey;
  // Color-key layers ignore the mask. A mask whose texture fails is dropped, and the image is
  // still drawn.
  if (mask && !keyed) {
    quad.mask = mask->PrepareTexture();
    if (quad.mask == kNoGpuTexture) mask = nullptr;
  } else {
    mask = nullptr;
  }
  quad.imageFormat = image->GetFormat();
  quad.alpha = static_cast<float>(a) / 255.0f;
  quad.colorKey = keyed;
  // Only the low 24 bits of the key are kept.
  quad.key = static_cast<uint32_t>(layer.GetColorKey()) & 0xFFFFFFu;
  // Linear filtering is used only when the matrix has a linear part.
  quad.linearFilter = local.HasLinearPart();

  // An RGB image without a mask covers every pixel fully.
  const bool opaqueImage = quad.imageFormat == kPixelFormatRgb && !mask;
  // Blending is turned off only for full alpha, normal mode and such an opaque image.
  if (a == 255 && mode == kLayerModeNormal && opaqueImage) {
    quad.blend = EGpuBlend::kOff;
  } else {
    quad.blend = BlendOfMode(mode);
    // Parts of the image that are not fully there must leave the target as
    // it is: 1 under multiply, 0 under screen.
    if (a < 255 || !opaqueImage) {
      if (mode == kLayerModeMultiply) quad.colorStage = EGpuColorStage::kTowardsWhite;
      if (mode == kLayerModeScreen) quad.colorStage = EGpuColorStage::kTowardsBlack;
    }
  }

  // Corners of the (visible part of the) source rectangle in layer space:
  // layer space starts at the clip origin.
  const float x0 = static_cast<float>(left - clipX);
  const float y0 = static_cast<float>(top - clipY);
  const float x1 = static_cast<float>(right - clipX);
  const float y1 = static_cast<float>(bottom - clipY);
  // Corners run from top-left clockwise in layer space. In the example above they span x 10..40
  // and y 0..30.
  const float cornerX[4] = {x0, x1, x1, x0};
  const float cornerY[4] = {y0, y0, y1, y1};
  // Coordinates are divided by the texture size, not the image size, because a power-of-two
  // texture can be larger than the image: image x 30 on a 128-wide texture gives u = 30/128.
  const float texW = static_cast<float>(image->GetTextureWidth());
  const float texH = static_cast<float>(image->GetTextureHeight());
  const float maskW = mask ? static_cast<float>(mask->GetTextureWidth()) : 1.0f;
  const float maskH = mask ? static_cast<float>(mask->GetTextureHeight()) : 1.0f;
  for (int i = 0; i < 4; ++i) {
    CGpuVertex& v = quad.corners[i];
    local.TransformPoint(cornerX[i], cornerY[i], v.x, v.y);
    // sx and sy map a corner back to image pixels as clip origin plus layer offset; in the
    // example, -10 + 10 = 0 and -10 + 40 = 30.
    const float sx = static_cast<float>(clipX) + cornerX[i];
    const float sy = static_cast<float>(clipY) + cornerY[i];
    v.u = sx / texW;
    v.v = sy / texH;
    if (mask) {
      // The mask is sampled at the same image pixel, scaled by its own texture size.
      v.maskU = sx / maskW;
      v.maskV = sy / maskH;
    }
  }
  device->DrawQuad(quad);
  // When drawing into a render target, marks its card pixels as newer so that a later Lock reads
  // them back.
  if (auto* rt = dynamic_cast<CGpuSurface*>(target)) rt->MarkDrawnInto();
}

}  // namespace corvane
