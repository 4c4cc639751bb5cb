#pragma once
// Renderers that put nothing on a screen: the null renderer counts the
// layers it is asked to draw (headless runs, benchmarks); the recording
// renderer also keeps each call so tests can check order, matrix and alpha.
#include <cstdint>
#include <vector>

#include "render/graphic_renderer.h"

namespace corvane {

class CNullRenderer : public IGraphicRenderer {
 public:
  CNullRenderer(int32_t width = 800, int32_t height = 600) : width(width), height(height) {}

  bool Init(int32_t newWidth, int32_t newHeight) override { return Resize(newWidth, newHeight); }
  bool Resize(int32_t newWidth, int32_t newHeight) override {
    if (newWidth <= 0 || newHeight <= 0) return true;
    width = newWidth;
    height = newHeight;
    return false;
  }
  bool IsSoftware() const override { return true; }
  void DrawLayer(CLayer& layer, const CMatrix2D& local, float alpha, int32_t dirty) override { ++drawCount; }
  void RenderStart() override {}
  void RenderEnd() override {}
  void Clear() override { target = nullptr; }
  int32_t GetWidth() const override { return width; }
  int32_t GetHeight() const override { return height; }
  ISurface* GetRenderTarget() const override { return target; }
  void SetRenderTarget(ISurface* surface) override { target = surface; }
  // A black screen of the renderer's size.
  void Capture(ISurface& surface) override;

  uint64_t GetDrawCount() const { return drawCount; }
  void ResetDrawCount() { drawCount = 0; }

 private:
  int32_t width;
  int32_t height;
  ISurface* target = nullptr;
  uint64_t drawCount = 0;
};

class CRecordingRenderer : public CNullRenderer {
 public:
  struct CDrawCall {
    const CLayer* layer = nullptr;
    CMatrix2D local;
    float alpha = 0.0f;
    int32_t dirty = 0;
  };

  void DrawLayer(CLayer& layer, const CMatrix2D& local, float alpha, int32_t dirty) override {
    CNullRenderer::DrawLayer(layer, local, alpha, dirty);
    calls.push_back({&layer, local, alpha, dirty});
  }

  std::vector<CDrawCall> calls;
};

}  // namespace corvane
