#pragma once
// The GPU device on OpenGL 3.3 core. Every frame is drawn into an offscreen
// framebuffer of the renderer's size and copied to the window on Present,
// so reading the frame back never depends on what a swap left behind.
// Include without GL headers: the SDL backend creates the device.
#include <memory>
#include <string>

#include "backends/gpu/gl/gl_context.h"
#include "render/gpu_device.h"

namespace corvane {

class CGlDevice : public IGpuDevice {
 public:
  explicit CGlDevice(std::unique_ptr<IGlContext> context);
  ~CGlDevice() override;
  CGlDevice(const CGlDevice&) = delete;
  CGlDevice& operator=(const CGlDevice&) = delete;

  bool Open(int32_t width, int32_t height) override;
  bool Resize(int32_t width, int32_t height) override;
  bool NeedsPowerOfTwo() const override { return false; }
  // An OpenGL context keeps its objects; there is nothing to lose.
  bool IsLost() const override { return false; }
  bool Reset() override { return false; }
  GpuTexture CreateTexture(int32_t width, int32_t height, int format, bool renderTarget) override;
  void DestroyTexture(GpuTexture texture) override;
  void UploadTexture(GpuTexture texture, int32_t x, int32_t y, int32_t width, int32_t height, const uint8_t* pixels,
                     size_t pitch) override;
  void BeginFrame() override;
  void SetRenderTarget(GpuTexture target) override;
  void Clear(uint32_t argb) override;
  void DrawQuad(const CGpuQuad& quad) override;
  bool ReadPixels(GpuTexture source, int32_t width, int32_t height, uint8_t* out, size_t pitch) override;
  void Present() override;

  // Why Open failed.
  const std::string& GetLastError() const { return lastError; }
  std::string DriverRendererName() override;

 private:
  struct CState;
  // Declared first so it outlives the GL objects in state.
  std::unique_ptr<IGlContext> context;
  std::unique_ptr<CState> state;
  std::string lastError;
};

}  // namespace corvane
