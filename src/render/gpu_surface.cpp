/*
 * Keeps a surface's pixels in memory and its device texture in step. Unlock, UnlockArea, Fill and
 * Clear set memoryNewer with either a whole-image or a rectangle dirty area, and PrepareTexture
 * uploads just that area before a draw. Drawing into a render target sets cardNewer instead, and
 * Lock then reads the texture back into memory. Textures are tagged with the renderer's device
 * generation, so a texture from an earlier opening is forgotten rather than destroyed. Render
 * targets register lost and reset callbacks, through which the renderer releases and rebuilds
 * them.
 */
#include "render/gpu_surface.h"

#include <algorithm>
#include <string>

#include "render/gpu_renderer.h"

namespace corvane {

// Example: side 300 on a power-of-two device doubles through 2, 4, … 256 to 512, and side 1 gives
// 2.
int32_t GpuTextureSide(int32_t side, bool powerOfTwo) {
  if (!powerOfTwo) return side;
  int32_t texture = 2;
  while (texture < side && texture <= kMaxSurfaceSide) texture *= 2;
  return texture;
}

CGpuSurface::CGpuSurface(std::weak_ptr<CGpuRenderer> renderer) : renderer(std::move(renderer)) {}

CGpuSurface::~CGpuSurface() {
  ReleaseTexture();
  // Unregisters only when the renderer still exists.
  if (callbacksRegistered)
    if (auto owner = LockRenderer()) owner->UnregisterDeviceCallbacks(this);
}

bool CGpuSurface::Init(int32_t width, int32_t height, int format, int flags) {
  // A failed base Init leaves the texture and flags as they were.
  if (CSurface::Init(width, height, format, flags)) return true;
  // The old texture has the old size or format; the new memory content is what the card must
  // receive next.
  ReleaseTexture();
  memoryNewer = true;
  dirtyWhole = true;
  cardNewer = false;
  lastError.clear();
  auto owner = LockRenderer();
  // Without a renderer the surface keeps only its memory pixels.
  if (!owner) return false;
  if (IsRenderTarget() && !callbacksRegistered) {
    // The callbacks capture this, and the destructor unregisters them. A later Init with changed
    // flags adds or removes the registration.
    owner->RegisterDeviceCallbacks(
        this, [this] { ReleaseTexture(); }, [this] { OnDeviceReset(); });
    callbacksRegistered = true;
  } else if (!IsRenderTarget() && callbacksRegistered) {
    owner->UnregisterDeviceCallbacks(this);
    callbacksRegistered = false;
  }
  // A device that is not open yet gets the texture at the first draw.
  if (owner->GetDevice() && CreateTexture(*owner)) return true;
  return false;
}

bool CGpuSurface::CreateTexture(CGpuRenderer& owner) {
  IGpuDevice* device = owner.GetDevice();
  if (!device) return true;
  const bool powerOfTwo = device->NeedsPowerOfTwo();
  const int32_t w = GpuTextureSide(GetWidth(), powerOfTwo);
  const int32_t h = GpuTextureSide(GetHeight(), powerOfTwo);
  // On power-of-two devices w and h may exceed the image size; GetTextureWidth and
  // GetTextureHeight report the texture's own size.
  texture = device->CreateTexture(w, h, GetFormat(), IsRenderTarget());
  if (texture == kNoGpuTexture) {
    lastError = "the device could not create a texture of " + std::to_string(w) + "x" + std::to_string(h);
    return true;
  }
  textureWidth = w;
  textureHeight = h;
  textureGeneration = owner.GetDeviceGeneration();
  // A texture larger than the image would show its undefined border under
  // linear filtering at the edges: the first upload covers the image, the
  // rest was cleared when the texture was made.
  memoryNewer = true;
  dirtyWhole = true;
  return false;
}

void CGpuSurface::ForgetStaleTexture(const CGpuRenderer& owner) {
  // Only a texture from an earlier device generation is dropped. It is dropped without
  // DestroyTexture, and memory becomes the side to upload in full.
  if (texture == kNoGpuTexture || textureGeneration == owner.GetDeviceGeneration()) return;
  texture = kNoGpuTexture;
  textureWidth = 0;
  textureHeight = 0;
  cardNewer = false;
  memoryNewer = true;
  dirtyWhole = true;
}

void CGpuSurface::ReleaseTexture() {
  if (texture != kNoGpuTexture) {
    if (auto owner = LockRenderer()) {
      IGpuDevice* device = owner->GetDevice();
      // Destroys only a texture of the current generation; an older handle is just forgotten.
      if (device && textureGeneration == owner->GetDeviceGeneration()) device->DestroyTexture(texture);
    }
  }
  texture = kNoGpuTexture;
  textureWidth = 0;
  textureHeight = 0;
}

void CGpuSurface::OnDeviceReset() {
  // Whatever was drawn into the render target went with the device.
  Init(GetWidth(), GetHeight(), GetFormat(), GetFlags());
}

void CGpuSurface::ReadBackIfNewer() {
  // Reads back only when the card drew newer pixels and each pixel is 4 bytes.
  if (!cardNewer || texture == kNoGpuTexture || GetBytesPerPixel() != 4) return;
  auto owner = LockRenderer();
  if (owner) ForgetStaleTexture(*owner);
  // ForgetStaleTexture may have cleared the texture, and then nothing is read.
  IGpuDevice* device = owner && texture != kNoGpuTexture ? owner->GetDevice() : nullptr;
  uint8_t* first = GetLine(0);
  // The whole image is read into memory at the surface's pitch. On success memory and card agree;
  // on failure cardNewer stays set, so the next Lock tries again.
  if (device && first && !device->ReadPixels(texture, GetWidth(), GetHeight(), first, GetPitch())) {
    cardNewer = false;
    memoryNewer = false;
  }
}

void CGpuSurface::Lock() { ReadBackIfNewer(); }

void CGpuSurface::Unlock() {
  // A plain Unlock may have touched any pixel, so the whole image is uploaded next.
  memoryNewer = true;
  dirtyWhole = true;
}

void CGpuSurface::UnlockArea(const CRect& changed) {
  // Clamps the changed rectangle to the image: in a 100-wide image, (90, -5, 20, 10) becomes
  // columns 90..100 and rows 0..5.
  const int32_t left = std::max<int32_t>(0, changed.GetX());
  const int32_t top = std::max<int32_t>(0, changed.GetY());
  const int32_t right = static_cast<int32_t>(
      std::min<int64_t>(GetWidth(), static_cast<int64_t>(changed.GetX()) + std::max(0, changed.GetWidth())));
  const int32_t bottom = static_cast<int32_t>(
      std::min<int64_t>(GetHeight(), static_cast<int64_t>(changed.GetY()) + std::max(0, changed.GetHeight())));
  if (right <= left || bottom <= top) return;
  if (!memoryNewer) {
    // Memory and card agreed until now: only this area differs.
    memoryNewer = true;
    dirtyWhole = false;
    dirtyLeft = left;
    dirtyTop = top;
    dirtyRight = right;
    dirtyBottom = bottom;
  } else if (!dirtyWhole) {
    dirtyLeft = std::min(dirtyLeft, left);
    dirtyTop = std::min(dirtyTop, top);
    dirtyRight = std::max(dirtyRight, right);
    dirtyBottom = std::max(dirtyBottom, bottom);
  }
}

void CGpuSurface::Fill(uint32_t value) {
  // Cleared first, so no later Lock reads card pixels back over the filled memory.
  cardNewer = false;
  CSurface::Fill(value);
  memoryNewer = true;
  dirtyWhole = true;
}

void CGpuSurface::Clear() {
  cardNewer = false;
  CSurface::Clear();
  memoryNewer = true;
  dirtyWhole = true;
}

GpuTexture CGpuSurface::PrepareTexture() {
  auto owner = LockRenderer();
  // Without a renderer, an open device or a width there is nothing to draw.
  if (!owner || !owner->GetDevice() || GetWidth() <= 0) return kNoGpuTexture;
  IGpuDevice& device = *owner->GetDevice();
  ForgetStaleTexture(*owner);
  if (texture == kNoGpuTexture && CreateTexture(*owner)) return kNoGpuTexture;
  // Memory is uploaded only when it changed and the card has not drawn newer pixels since.
  if (memoryNewer && !cardNewer) {
    if (dirtyWhole) {
      if (const uint8_t* first = GetLine(0))
        device.UploadTexture(texture, 0, 0, GetWidth(), GetHeight(), first, GetPitch());
    } else if (dirtyRight > dirtyLeft && dirtyBottom > dirtyTop) {
      // The upload starts at the dirty rectangle's first pixel, dirtyLeft pixels into row
      // dirtyTop, with the full pitch between rows.
      if (const uint8_t* row = GetLine(dirtyTop))
        device.UploadTexture(texture, dirtyLeft, dirtyTop, dirtyRight - dirtyLeft, dirtyBottom - dirtyTop,
                             row + static_cast<size_t>(dirtyLeft) * GetBytesPerPixel(), GetPitch());
    }
    memoryNewer = false;
    // Reset so that the next UnlockArea starts a new rectangle.
    dirtyWhole = true;
  }
  return texture;
}

}  // namespace corvane
