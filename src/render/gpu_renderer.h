#pragma once
// The renderer that draws through a graphics card (IGpuDevice). Each image
// layer becomes one textured quad whose blend state realises its layer mode;
// the frame is drawn offscreen and then presented, so captures read the
// finished frame and not the window. A lost device skips frames until it
// can be reset; render-target surfaces are re-created through the callbacks
// they register here.
#include <functional>
#include <map>
#include <memory>

#include "render/gpu_device.h"
#include "render/graphic_renderer.h"

namespace corvane {

class CGpuSurface;

class CGpuRenderer : public IGraphicRenderer, public std::enable_shared_from_this<CGpuRenderer> {
 public:
  // device may be null (a platform without one); Init then fails, so the
  // registry moves on to the software renderer.
  explicit CGpuRenderer(std::unique_ptr<IGpuDevice> device);
  ~CGpuRenderer() override;
  CGpuRenderer(const CGpuRenderer&) = delete;
  CGpuRenderer& operator=(const CGpuRenderer&) = delete;

  bool Init(int32_t width, int32_t height) override;
  bool Resize(int32_t width, int32_t height) override;
  bool IsSoftware() const override { return false; }
  void RenderStart() override;
  void RenderEnd() override;
  void Clear() override;
  int32_t GetWidth() const override { return width; }
  int32_t GetHeight() const override { return height; }
  ISurface* GetRenderTarget() const override { return target; }
  // Only render-target surfaces of this renderer can be drawn into; any
  // other surface (or null) targets the screen.
  void SetRenderTarget(ISurface* surface) override;
  void Capture(ISurface& surface) override;
  void DrawLayer(CLayer& layer, const CMatrix2D& local, float alpha, int32_t dirty) override;

  // The open device; null before a successful Init.
  IGpuDevice* GetDevice() const { return open ? device.get() : nullptr; }
  // Whether frames are being skipped because the device is lost.
  bool IsDeviceLost() const { return lost; }
  // Counts the times the device was opened: textures of an earlier opening
  // are gone (Init may be called again on a running renderer).
  uint32_t GetDeviceGeneration() const { return generation; }

  // Called when the device loses its render targets and after it was reset.
  // One pair per owner; registering again replaces it.
  void RegisterDeviceCallbacks(const void* owner, std::function<void()> onLost, std::function<void()> onReset);
  void UnregisterDeviceCallbacks(const void* owner);

 private:
  struct CDeviceCallbacks {
    std::function<void()> onLost;
    std::function<void()> onReset;
  };

  // Releases render targets, resets the device, re-creates them. True when
  // the device is still lost.
  bool RecoverDevice();

  std::unique_ptr<IGpuDevice> device;
  bool open = false;
  bool lost = false;
  bool skippingFrame = false;
  uint32_t generation = 0;
  int32_t width = 0;
  int32_t height = 0;
  ISurface* target = nullptr;
  std::map<const void*, CDeviceCallbacks> deviceCallbacks;
};

}  // namespace corvane
