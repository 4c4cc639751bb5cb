#pragma once
// The shader program that draws one layer quad: samples the image (and its
// mask), applies the image format, the colour key, the layer's opacity and
// the colour stage that makes multiply and screen neutral where the image
// is not fully there. Blend factors are the device's business.
#include <epoxy/gl.h>

#include <string>

#include "backends/gpu/gl/gl_names.h"
#include "render/gpu_device.h"

namespace corvane {

class CGlQuadProgram {
 public:
  // Compiles and links; returns true with a message on failure.
  bool Build(std::string& error);
  // Makes the program current and sets every uniform for quad.
  void Use(const CGpuQuad& quad, float targetWidth, float targetHeight) const;
  void Abandon() { program.Abandon(); }

 private:
  CGlProgram program;
  GLint targetSize = -1;
  GLint format = -1;
  GLint hasMask = -1;
  GLint alpha = -1;
  GLint stage = -1;
  GLint keyOn = -1;
  GLint key = -1;
};

}  // namespace corvane
