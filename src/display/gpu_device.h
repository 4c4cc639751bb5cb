#pragma once
// The graphics card as the GPU renderer uses it: textures, render targets,
// one textured quad per layer with the blend state of its mode, and the
// finished frame read back or presented.
namespace corvane {

class IGpuDevice {
 public:
  virtual ~IGpuDevice() = default;
};

}  // namespace corvane
