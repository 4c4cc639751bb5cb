#pragma once
// A surface drawn by the GPU renderer. The pixels stay in memory like a
// software surface (loaders, hit tests and captures read them there) and are
// copied into the surface's texture when it is next drawn after a change.
// Render targets live on the card: locking one reads the card's pixels back
// first, and after a device reset the surface is made again at its size and
// format (its contents are lost, as they are on the card).
#include <memory>
#include <string>

#include "render/gpu_device.h"
#include "render/software_surface.h"
#include "graphics/surface_factory.h"

namespace corvane {

class CGpuRenderer;

// The texture side for an image side: the side itself, or on a device that
// needs power-of-two textures the smallest power of two that is at least 2
// and not below the side.
int32_t GpuTextureSide(int32_t side, bool powerOfTwo);

class CGpuSurface : public CSurface {
 public:
  // The renderer may go first; the surface then only keeps its pixels.
  explicit CGpuSurface(std::weak_ptr<CGpuRenderer> renderer);
  ~CGpuSurface() override;

  bool Init(int32_t width, int32_t height, int format, int flags) override;
  void Lock() override;
  void Unlock() override;
  void UnlockArea(const CRect& changed) override;
  void Fill(uint32_t value) override;
  void Clear() override;

  bool IsRenderTarget() const { return (GetFlags() & kSurfaceRenderTarget) != 0; }
  // 0 until the texture exists.
  int32_t GetTextureWidth() const { return textureWidth; }
  int32_t GetTextureHeight() const { return textureHeight; }
  const std::string& GetLastError() const { return lastError; }

  // The texture holding the current pixels, created or refreshed as needed;
  // kNoGpuTexture when the renderer is gone or the device refuses it.
  GpuTexture PrepareTexture();
  // The renderer drew into this render target: the card now holds newer
  // pixels than memory.
  void MarkDrawnInto() { cardNewer = true; }

 private:
  std::shared_ptr<CGpuRenderer> LockRenderer() const { return renderer.lock(); }
  bool CreateTexture(CGpuRenderer& owner);
  void ReleaseTexture();
  // Forgets a texture that went with an earlier opening of the device.
  void ForgetStaleTexture(const CGpuRenderer& owner);
  // The device was reset: render targets are made again with the same values.
  void OnDeviceReset();
  void ReadBackIfNewer();

  std::weak_ptr<CGpuRenderer> renderer;
  GpuTexture texture = kNoGpuTexture;
  // The renderer's device generation the texture belongs to.
  uint32_t textureGeneration = 0;
  int32_t textureWidth = 0;
  int32_t textureHeight = 0;
  // Which side changed last: memory (written between Lock and Unlock) or
  // the card (drawn into as a render target).
  bool memoryNewer = true;
  bool cardNewer = false;
  // What memoryNewer covers: the whole image, or only the rows and columns
  // [dirtyLeft, dirtyRight) x [dirtyTop, dirtyBottom) (glyphs drawn into an
  // atlas page, a few cells a frame).
  bool dirtyWhole = true;
  int32_t dirtyLeft = 0;
  int32_t dirtyTop = 0;
  int32_t dirtyRight = 0;
  int32_t dirtyBottom = 0;
  bool callbacksRegistered = false;
  std::string lastError;
};

class CGpuSurfaceFactory : public ISurfaceFactory {
 public:
  explicit CGpuSurfaceFactory(std::weak_ptr<CGpuRenderer> renderer) : renderer(std::move(renderer)) {}
  std::shared_ptr<ISurface> Create() override { return std::make_shared<CGpuSurface>(renderer); }

 private:
  std::weak_ptr<CGpuRenderer> renderer;
};

}  // namespace corvane
