#pragma once
// The graphics card as the GPU renderer uses it: textures, render targets,
// one textured quad per layer with the blend state of its mode, and the
// finished frame read back or presented. The renderer decides everything
// that the layer rules fix (quad corners, texture coordinates, filtering,
// blend state); a device only carries it out, so a recording fake can stand
// in for the card in tests.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace corvane {

// A texture of the device; 0 is no texture (and, as a render target, the
// frame being drawn).
using GpuTexture = uint32_t;
inline constexpr GpuTexture kNoGpuTexture = 0;

// How the quad's colour meets the target. Off copies the quad's colour and
// alpha; the others write colour only.
enum class EGpuBlend {
  kOff,
  kAlpha,     // source alpha, inverse source alpha (modes 0 and 3)
  kAdd,       // source alpha, one
  kMultiply,  // zero, source colour
  kScreen,    // inverse destination colour, one
};

// What the colour goes through before blending, so that parts of the image
// that are transparent (or the whole image at alpha < 255) leave the target
// as it is under multiply and screen.
enum class EGpuColorStage {
  kPlain,
  kTowardsWhite,  // colour = mix(white, colour, alpha)
  kTowardsBlack,  // colour = mix(black, colour, alpha)
};

struct CGpuVertex {
  float x = 0.0f;  // target pixels, (0, 0) at the top-left corner
  float y = 0.0f;
  float u = 0.0f;  // image texture coordinates, 0-1 over the texture size
  float v = 0.0f;
  float maskU = 0.0f;  // the same against the mask's texture
  float maskV = 0.0f;
};

// One image drawn as a quad (corners in fan order: the source rectangle's
// top-left, top-right, bottom-right, bottom-left after the layer matrix).
struct CGpuQuad {
  std::array<CGpuVertex, 4> corners;
  GpuTexture texture = kNoGpuTexture;
  GpuTexture mask = kNoGpuTexture;  // read as alpha (red of an R8 texture)
  // Pixel format of the image: 0 reads as black with the texture's red as
  // alpha, 1 reads alpha as 1, 2 uses the texture's alpha.
  int imageFormat = 2;
  float alpha = 1.0f;  // the layer's opacity, 0-1
  EGpuBlend blend = EGpuBlend::kAlpha;
  EGpuColorStage colorStage = EGpuColorStage::kPlain;
  // Colour key: texels whose RGB equals key (0xRRGGBB) are transparent and
  // all others opaque; the image's own alpha and any mask are not used.
  bool colorKey = false;
  uint32_t key = 0;
  bool linearFilter = false;  // point sampling when false
};

class IGpuDevice {
 public:
  virtual ~IGpuDevice() = default;

  // Makes the device ready to draw frames of width x height. Returns true
  // when there is no usable device.
  virtual bool Open(int32_t width, int32_t height) = 0;
  // What the driver calls the device it draws with (OpenGL's renderer
  // string), readable before Open; empty when unknown.
  virtual std::string DriverRendererName() { return {}; }
  // The frame gets a new size (its contents are lost). True on failure.
  virtual bool Resize(int32_t width, int32_t height) = 0;
  // Whether texture sides must be powers of two.
  virtual bool NeedsPowerOfTwo() const = 0;
  // Whether the device lost its render targets (and cannot draw until Reset).
  virtual bool IsLost() const = 0;
  // Brings a lost device back. Render-target textures are invalid afterwards
  // and must be created again; ordinary textures survive. True on failure.
  virtual bool Reset() = 0;

  // format 0 is one byte a texel, 1 and 2 are BGRA words. A render target
  // can be drawn into. Returns kNoGpuTexture on failure.
  virtual GpuTexture CreateTexture(int32_t width, int32_t height, int format, bool renderTarget) = 0;
  virtual void DestroyTexture(GpuTexture texture) = 0;
  // Replaces the width x height texels whose top-left texel is (x, y) with
  // rows of pixels in the texture's format, top row first, pitch bytes
  // apart; pixels points at the region's first pixel.
  virtual void UploadTexture(GpuTexture texture, int32_t x, int32_t y, int32_t width, int32_t height,
                             const uint8_t* pixels, size_t pitch) = 0;

  // Starts drawing a frame into the offscreen frame buffer.
  virtual void BeginFrame() = 0;
  // Later draws and clears go into target (a render-target texture), or
  // into the frame for kNoGpuTexture.
  virtual void SetRenderTarget(GpuTexture target) = 0;
  // Fills the current target with the 0xAARRGGBB colour.
  virtual void Clear(uint32_t argb) = 0;
  virtual void DrawQuad(const CGpuQuad& quad) = 0;
  // Copies the top-left width x height pixels of a render target (or of the
  // frame for kNoGpuTexture) into out as BGRA words, top row first. True on
  // failure.
  virtual bool ReadPixels(GpuTexture source, int32_t width, int32_t height, uint8_t* out, size_t pitch) = 0;
  // Shows the frame in the window.
  virtual void Present() = 0;
};

}  // namespace corvane
