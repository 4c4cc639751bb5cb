/*
 * Tries the registered backends in order and forwards every screen operation to the one that
 * started. Four parallel vectors share one index per backend, and active holds that index or -1.
 * While none is active, each forwarder returns a neutral value: true, false, 0 or null.
 */
#include "render/renderer_registry.h"

#include <algorithm>

namespace corvane {

bool CGraphicRenderer::Register(const std::string& name, std::shared_ptr<IGraphicRenderer> renderer,
                                std::shared_ptr<ILayerFactory> layers, std::shared_ptr<ISurfaceFactory> surfaces) {
  if (name.empty() || !renderer || !layers || !surfaces) return true;
  auto known = std::find(renderers.begin(), renderers.end(), renderer);
  // A renderer already registered succeeds only under its own name. Registering it again under
  // another name fails, and its factories are never replaced.
  if (known != renderers.end()) return names[static_cast<size_t>(known - renderers.begin())] != name;
  // A name already held by another renderer fails.
  if (Has(name)) return true;
  names.push_back(name);
  renderers.push_back(std::move(renderer));
  layerFactories.push_back(std::move(layers));
  surfaceFactories.push_back(std::move(surfaces));
  return false;
}

bool CGraphicRenderer::Init(int32_t width, int32_t height) {
  // Cleared first, so a failed Init leaves no renderer active, even one that was active before.
  active = -1;
  for (size_t i = 0; i < renderers.size(); ++i) {
    // Renderers return false on success. The first one to start wins, and later ones are not
    // tried.
    if (!renderers[i]->Init(width, height)) {
      active = static_cast<int>(i);
      return false;
    }
  }
  return true;
}

bool CGraphicRenderer::Resize(int32_t width, int32_t height) {
  IGraphicRenderer* r = Active();
  // With no renderer active, a resize counts as failed.
  return r ? r->Resize(width, height) : true;
}

bool CGraphicRenderer::IsSoftware() const {
  IGraphicRenderer* r = Active();
  // With no renderer active, this reports false.
  return r && r->IsSoftware();
}

void CGraphicRenderer::RenderStart() {
  if (IGraphicRenderer* r = Active()) r->RenderStart();
}

void CGraphicRenderer::RenderEnd() {
  if (IGraphicRenderer* r = Active()) r->RenderEnd();
}

void CGraphicRenderer::Clear() {
  if (IGraphicRenderer* r = Active()) r->Clear();
}

int32_t CGraphicRenderer::GetWidth() const {
  IGraphicRenderer* r = Active();
  return r ? r->GetWidth() : 0;
}

int32_t CGraphicRenderer::GetHeight() const {
  IGraphicRenderer* r = Active();
  return r ? r->GetHeight() : 0;
}

ISurface* CGraphicRenderer::GetRenderTarget() const {
  IGraphicRenderer* r = Active();
  return r ? r->GetRenderTarget() : nullptr;
}

void CGraphicRenderer::SetRenderTarget(ISurface* target) {
  if (IGraphicRenderer* r = Active()) r->SetRenderTarget(target);
}

void CGraphicRenderer::Capture(ISurface& surface) {
  if (IGraphicRenderer* r = Active()) r->Capture(surface);
}

void CGraphicRenderer::DrawLayer(CLayer& layer, const CMatrix2D& local, float alpha, int32_t dirty) {
  if (IGraphicRenderer* r = Active()) r->DrawLayer(layer, local, alpha, dirty);
}

bool CGraphicRenderer::Has(const std::string& name) const {
  return std::find(names.begin(), names.end(), name) != names.end();
}

std::string CGraphicRenderer::GetActiveName() const {
  return active < 0 ? std::string() : names[static_cast<size_t>(active)];
}

std::shared_ptr<IGraphicRenderer> CGraphicRenderer::GetActiveRenderer() const {
  return active < 0 ? nullptr : renderers[static_cast<size_t>(active)];
}

std::shared_ptr<ILayerFactory> CGraphicRenderer::GetLayerFactory() const {
  return active < 0 ? nullptr : layerFactories[static_cast<size_t>(active)];
}

std::shared_ptr<ISurfaceFactory> CGraphicRenderer::GetSurfaceFactory() const {
  return active < 0 ? nullptr : surfaceFactories[static_cast<size_t>(active)];
}

}  // namespace corvane
