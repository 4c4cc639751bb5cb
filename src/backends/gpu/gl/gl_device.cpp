/*
 * Implements the GPU device on OpenGL 3.3: Open makes the context current, builds the quad program
 * and a vertex buffer sized for four vertices, then Resize makes the offscreen frame texture and
 * its framebuffer. Every GL object lives in CState through owning name wrappers, so dropping the
 * state deletes them, and the destructor abandons them when the context cannot be made current.
 * Textures are kept in a map under their own GL names, and render targets also get a framebuffer.
 * A frame runs BeginFrame, SetRenderTarget and DrawQuad calls, then Present, which blits the frame
 * to the window, flipped, and swaps. Every method does nothing, or reports failure, while state is
 * null, that is, until an Open succeeds.
 */
#include "backends/gpu/gl/gl_device.h"

#include <epoxy/gl.h>

#include <map>
#include <vector>

#include "backends/gpu/gl/gl_names.h"
#include "backends/gpu/gl/gl_quad_program.h"

namespace corvane {
namespace {

// A texture plus its framebuffer, size and engine format: format 0 is stored as one R8 channel and
// any other format as RGBA8 fed in BGRA order; the frame itself uses format 2.
struct CGlTextureEntry {
  CGlTexture texture;
  CGlFramebuffer framebuffer;  // render targets only
  int32_t width = 0;
  int32_t height = 0;
  int format = 0;

  void Abandon() {
    texture.Abandon();
    framebuffer.Abandon();
  }
};

// A texture of width x height in the engine's format, cleared to zero (a
// texture larger than its image must not show undefined texels at the edge).
CGlTexture MakeTexture(int32_t width, int32_t height, int format) {
  // Drains older errors so the check after the upload sees only this texture's errors.
  while (glGetError() != GL_NO_ERROR) {
  }
  GLuint name = 0;
  glGenTextures(1, &name);
  CGlTexture texture(name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // With a single level the texture is complete without mipmaps, so sampling works under both
  // filters.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  // Bytes of zeros for the whole image, e.g. 10x4 is 40 bytes in format 0 and 160 in formats 1 and
  // 2.
  const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * (format == 0 ? 1 : 4);
  std::vector<uint8_t> zeros(bytes, 0);
  // Alignment 1 keeps tightly packed rows, such as a 3-texel R8 row, from being read as padded to
  // 4 bytes.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  if (format == 0)
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, zeros.data());
  else
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, zeros.data());
  // Reset deletes the name and leaves 0, which callers test as failure.
  if (glGetError() != GL_NO_ERROR) texture.Reset();
  return texture;
}

CGlFramebuffer MakeFramebuffer(GLuint texture) {
  GLuint name = 0;
  glGenFramebuffers(1, &name);
  CGlFramebuffer framebuffer(name);
  glBindFramebuffer(GL_FRAMEBUFFER, name);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  // An incomplete framebuffer becomes 0, and the new binding is left in place, so each caller
  // rebinds afterwards.
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) framebuffer.Reset();
  return framebuffer;
}

}  // namespace

struct CGlDevice::CState {
  CGlQuadProgram program;
  CGlVertexArray vertexArray;
  CGlBuffer vertexBuffer;
  CGlTextureEntry frame;
  // Keyed by the GL texture name that CreateTexture hands out as the id.
  std::map<GpuTexture, CGlTextureEntry> textures;
  // The entry drawn into (the frame when no render target is set).
  const CGlTextureEntry* target = nullptr;

  // The context went first (the window was closed before the renderer was
  // dropped): its objects went with it, and no GL call may be made.
  void Abandon() {
    program.Abandon();
    vertexArray.Abandon();
    vertexBuffer.Abandon();
    frame.Abandon();
    for (auto& [id, entry] : textures) entry.Abandon();
  }
};

CGlDevice::CGlDevice(std::unique_ptr<IGlContext> context) : context(std::move(context)) {}

CGlDevice::~CGlDevice() {
  // MakeCurrent returns true on failure; only with a current context may the wrappers delete their
  // names, otherwise they are forgotten. state is dropped here, before context is destroyed.
  if (state && (!context || context->MakeCurrent())) state->Abandon();
  state.reset();
}

// Empty when there is no context or it cannot be made current.
std::string CGlDevice::DriverRendererName() {
  if (!context || context->MakeCurrent()) return {};
  const GLubyte* name = glGetString(GL_RENDERER);
  return name ? std::string(reinterpret_cast<const char*>(name)) : std::string();
}

bool CGlDevice::Open(int32_t width, int32_t height) {
  // Open may be called again: the previous objects go first, and state stays null on every failure
  // below.
  state.reset();
  if (!context || context->MakeCurrent()) {
    lastError = "no OpenGL context";
    return true;
  }
  // libepoxy reports the version times ten, so 3.3 is 33; OpenGL ES is refused.
  if (epoxy_gl_version() < 33 || epoxy_is_desktop_gl() == 0) {
    lastError = "OpenGL 3.3 is not available";
    return true;
  }
  auto fresh = std::make_unique<CState>();
  if (fresh->program.Build(lastError)) return true;
  GLuint name = 0;
  glGenVertexArrays(1, &name);
  fresh->vertexArray.Reset(name);
  glGenBuffers(1, &name);
  fresh->vertexBuffer.Reset(name);
  glBindVertexArray(fresh->vertexArray.Get());
  glBindBuffer(GL_ARRAY_BUFFER, fresh->vertexBuffer.Get());
  // Space for four vertices, left undefined; DrawQuad overwrites it for every quad.
  glBufferData(GL_ARRAY_BUFFER, sizeof(CGpuVertex) * 4, nullptr, GL_STREAM_DRAW);
  const GLsizei stride = sizeof(CGpuVertex);
  // Attribute locations 0, 1 and 2 match the vertex shader's position, uv and maskUv.
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(CGpuVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(CGpuVertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(CGpuVertex, maskU)));
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_SCISSOR_TEST);
  // Set before Resize, which returns at once while state is null.
  state = std::move(fresh);
  if (Resize(width, height)) {
    state.reset();
    lastError = "the frame buffer cannot be made";
    return true;
  }
  return false;
}

bool CGlDevice::Resize(int32_t width, int32_t height) {
  // Rejects sizes of zero or below, and any call before Open.
  if (!state || width <= 0 || height <= 0) return true;
  context->MakeCurrent();
  CGlTextureEntry frame;
  // Built into a local entry first, so a failure leaves the old frame untouched.
  frame.texture = MakeTexture(width, height, 2);
  if (!frame.texture.Get()) return true;
  frame.framebuffer = MakeFramebuffer(frame.texture.Get());
  if (!frame.framebuffer.Get()) return true;
  frame.width = width;
  frame.height = height;
  frame.format = 2;
  // The move assignment deletes the old frame's texture and framebuffer; target may point at
  // state->frame, whose address does not change.
  state->frame = std::move(frame);
  // Rebinds the new framebuffer, which MakeFramebuffer had left bound, and sets the viewport to
  // the new size.
  SetRenderTarget(kNoGpuTexture);
  return false;
}

GpuTexture CGlDevice::CreateTexture(int32_t width, int32_t height, int format, bool renderTarget) {
  // Only formats 0 to 2 are accepted.
  if (!state || width <= 0 || height <= 0 || format < 0 || format > 2) return kNoGpuTexture;
  CGlTextureEntry entry;
  entry.texture = MakeTexture(width, height, format);
  if (!entry.texture.Get()) return kNoGpuTexture;
  if (renderTarget) {
    entry.framebuffer = MakeFramebuffer(entry.texture.Get());
    // Back to whatever was being drawn into.
    glBindFramebuffer(GL_FRAMEBUFFER, state->target ? state->target->framebuffer.Get() : 0);
    if (!entry.framebuffer.Get()) return kNoGpuTexture;
  }
  entry.width = width;
  entry.height = height;
  entry.format = format;
  // A live GL texture name is unique, so the map cannot already hold it.
  const GpuTexture id = entry.texture.Get();
  state->textures[id] = std::move(entry);
  return id;
}

void CGlDevice::DestroyTexture(GpuTexture texture) {
  if (!state) return;
  auto it = state->textures.find(texture);
  if (it == state->textures.end()) return;
  // target would point into the erased entry, so drawing falls back to the frame first.
  if (state->target == &it->second) SetRenderTarget(kNoGpuTexture);
  state->textures.erase(it);
}

void CGlDevice::UploadTexture(GpuTexture texture, int32_t x, int32_t y, int32_t width, int32_t height,
                              const uint8_t* pixels, size_t pitch) {
  if (!state || !pixels) return;
  auto it = state->textures.find(texture);
  if (it == state->textures.end()) return;
  const CGlTextureEntry& entry = it->second;
  // The bounds are written as width > entry.width - x so that x + width cannot overflow, e.g.
  // entry width 64, x 60, width 8: 8 > 4, rejected.
  if (x < 0 || y < 0 || width <= 0 || height <= 0 || width > entry.width - x || height > entry.height - y) return;
  const size_t bytesPerPixel = entry.format == 0 ? 1 : 4;
  // pitch is in bytes and must hold whole pixels and at least width of them, e.g. format 1 with
  // pitch 260 is 65 pixels per row, enough for width 64.
  if (pitch % bytesPerPixel != 0 || pitch / bytesPerPixel < static_cast<size_t>(width)) return;
  glBindTexture(GL_TEXTURE_2D, entry.texture.Get());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(pitch / bytesPerPixel));
  if (entry.format == 0)
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RED, GL_UNSIGNED_BYTE, pixels);
  else
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
  // Restored to 0 so later uploads read tightly packed rows.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void CGlDevice::BeginFrame() {
  if (!state) return;
  context->MakeCurrent();
  // Each frame starts out drawing into the frame.
  SetRenderTarget(kNoGpuTexture);
}

void CGlDevice::SetRenderTarget(GpuTexture target) {
  if (!state) return;
  const CGlTextureEntry* entry = &state->frame;
  if (target != kNoGpuTexture) {
    auto it = state->textures.find(target);
    // An unknown texture, or one without a framebuffer, quietly leaves the frame as the target.
    if (it != state->textures.end() && it->second.framebuffer.Get()) entry = &it->second;
  }
  state->target = entry;
  glBindFramebuffer(GL_FRAMEBUFFER, entry->framebuffer.Get());
  // The viewport matches the target so the program's pixel-to-clip mapping fills it.
  glViewport(0, 0, entry->width, entry->height);
}

void CGlDevice::Clear(uint32_t argb) {
  if (!state) return;
  // DrawQuad may have left alpha writes off; a clear must also write alpha.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // The top byte is alpha, e.g. 0x80FF0000 clears to red 1.0, green 0, blue 0 and alpha 128/255,
  // about 0.502.
  glClearColor(static_cast<float>((argb >> 16) & 0xFF) / 255.0f, static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
               static_cast<float>(argb & 0xFF) / 255.0f, static_cast<float>(argb >> 24) / 255.0f);
  glClear(GL_COLOR_BUFFER_BIT);
}

void CGlDevice::DrawQuad(const CGpuQuad& quad) {
  if (!state || !state->target) return;
  auto image = state->textures.find(quad.texture);
  // A quad whose image is unknown draws nothing.
  if (image == state->textures.end()) return;
  // The filter is stored on the texture object itself, so it is set again on each draw.
  const GLint filter = quad.linearFilter ? GL_LINEAR : GL_NEAREST;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, image->second.texture.Get());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  CGpuQuad drawn = quad;
  auto mask = state->textures.find(quad.mask);
  if (quad.mask != kNoGpuTexture && mask != state->textures.end()) {
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, mask->second.texture.Get());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glActiveTexture(GL_TEXTURE0);
  } else {
    // A mask that is not in the map is dropped, so the program sees hasMask false rather than
    // sampling an unbound unit.
    drawn.mask = kNoGpuTexture;
  }

  // Blending writes colour only: the target's alpha stays as it was, as the
  // software blend leaves the alpha byte alone.
  if (quad.blend == EGpuBlend::kOff) {
    glDisable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  } else {
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    switch (quad.blend) {
      case EGpuBlend::kAdd:
        // Add: source times its alpha plus the destination; multiply: destination times source
        // colour; screen: source times (1 - destination) plus the destination.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        break;
      case EGpuBlend::kMultiply:
        glBlendFunc(GL_ZERO, GL_SRC_COLOR);
        break;
      case EGpuBlend::kScreen:
        glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ONE);
        break;
      default:
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        break;
    }
  }
  // drawn is passed, not quad, so a dropped mask reaches the shader as absent.
  state->program.Use(drawn, static_cast<float>(state->target->width), static_cast<float>(state->target->height));
  glBindVertexArray(state->vertexArray.Get());
  glBindBuffer(GL_ARRAY_BUFFER, state->vertexBuffer.Get());
  // The four corners overwrite the buffer, and a fan draws them as triangles 0-1-2 and 0-2-3, so
  // the corners must run in order around the quad.
  glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(CGpuVertex) * 4, quad.corners.data());
  glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
}

// Returns true on failure; the source is the frame, or a texture that has a framebuffer, and is
// read from its top-left corner.
bool CGlDevice::ReadPixels(GpuTexture source, int32_t width, int32_t height, uint8_t* out, size_t pitch) {
  if (!state || !out) return true;
  const CGlTextureEntry* entry = &state->frame;
  if (source != kNoGpuTexture) {
    auto it = state->textures.find(source);
    if (it == state->textures.end() || !it->second.framebuffer.Get()) return true;
    entry = &it->second;
  }
  // Format 0 cannot be read, since the output is always four BGRA bytes per pixel.
  if (entry->format == 0 || width <= 0 || height <= 0 || width > entry->width || height > entry->height) return true;
  if (pitch % 4 != 0 || pitch / 4 < static_cast<size_t>(width)) return true;
  // Drains older errors so the result reports only this readback.
  while (glGetError() != GL_NO_ERROR) {
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, entry->framebuffer.Get());
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  // The row length is in pixels, e.g. pitch 2600 gives 650, and alignment 4 never pads rows of
  // whole 4-byte pixels.
  glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(pitch / 4));
  glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, out);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  // Binding GL_FRAMEBUFFER resets both the read and the draw binding to the current target.
  glBindFramebuffer(GL_FRAMEBUFFER, state->target ? state->target->framebuffer.Get() : 0);
  return glGetError() != GL_NO_ERROR;
}

void CGlDevice::Present() {
  if (!state) return;
  int32_t width = 0, height = 0;
  // The drawable can differ from the frame, e.g. a 640x480 frame in a 1280x960 drawable is scaled
  // with linear filtering, while equal sizes copy texel for texel.
  context->GetDrawableSize(width, height);
  if (width > 0 && height > 0) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, state->frame.framebuffer.Get());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Frame row 0 is the top of the picture; the window's row 0 is its bottom.
    const bool sameSize = width == state->frame.width && height == state->frame.height;
    // Destination y runs from height down to 0, which turns the picture upside down.
    glBlitFramebuffer(0, 0, state->frame.width, state->frame.height, 0, height, width, 0, GL_COLOR_BUFFER_BIT,
                      sameSize ? GL_NEAREST : GL_LINEAR);
  }
  context->SwapBuffers();
  // The blit left the window's framebuffer bound for drawing, so the frame is bound again for the
  // next draws.
  SetRenderTarget(kNoGpuTexture);
}

}  // namespace corvane
