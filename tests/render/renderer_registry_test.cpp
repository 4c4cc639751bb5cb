/*
 * Checks CGraphicRenderer as a registry of named backends, each made of a renderer plus its layer
 * and surface factories. Register and Init return false on success and true on refusal. Init tries
 * backends in registration order until one starts, and that backend becomes active: its name,
 * index, factories and size are what the getters report, and draw calls go to it.
 * CStartingRenderer lets a test make a backend fail to start and count how often it was asked.
 */
#include "render/renderer_registry.h"

#include <gtest/gtest.h>

#include "render/null_renderer.h"
#include "render/software_surface.h"

namespace corvane {
namespace {

// A backend that may refuse to start, like a GPU renderer without a device.
class CStartingRenderer : public CRecordingRenderer {
 public:
  explicit CStartingRenderer(bool fails) : fails(fails) {}
  bool Init(int32_t width, int32_t height) override {
    ++initCalls;
    // When fails is set this reports failure (true) without calling the base Init; otherwise the
    // recording base decides the result.
    return fails || CRecordingRenderer::Init(width, height);
  }
  bool IsSoftware() const override { return false; }
  bool fails;
  int initCalls = 0;
};

struct CBackend {
  std::shared_ptr<CStartingRenderer> renderer;
  std::shared_ptr<ILayerFactory> layers;
  std::shared_ptr<ISurfaceFactory> surfaces;
};

CBackend MakeBackend(bool fails) {
  auto renderer = std::make_shared<CStartingRenderer>(fails);
  // The layer factory is built on the same renderer the backend registers, so the three parts of a
  // CBackend belong together.
  return {renderer, std::make_shared<CLayerFactory>(renderer, nullptr), std::make_shared<CSurfaceFactory>()};
}

TEST(RendererRegistryTest, RefusesMissingPartsAndIgnoresADuplicate) {
  CGraphicRenderer registry;
  CBackend a = MakeBackend(false);
  EXPECT_TRUE(registry.Register("a", nullptr, a.layers, a.surfaces));
  EXPECT_TRUE(registry.Register("a", a.renderer, nullptr, a.surfaces));
  EXPECT_TRUE(registry.Register("a", a.renderer, a.layers, nullptr));
  // Only a registration with all three parts succeeds; repeating it returns false as well but adds
  // no second entry, as the count of 1 shows.
  EXPECT_FALSE(registry.Register("a", a.renderer, a.layers, a.surfaces));
  EXPECT_FALSE(registry.Register("a", a.renderer, a.layers, a.surfaces));
  EXPECT_EQ(registry.GetCount(), 1u);
}

TEST(RendererRegistryTest, EachRendererHasOneNameAndEachNameOneRenderer) {
  CGraphicRenderer registry;
  CBackend a = MakeBackend(false);
  CBackend b = MakeBackend(false);
  // An empty name is refused even with complete parts.
  EXPECT_TRUE(registry.Register("", a.renderer, a.layers, a.surfaces));
  ASSERT_FALSE(registry.Register("a", a.renderer, a.layers, a.surfaces));
  // A renderer already registered as "a" cannot take a second name.
  EXPECT_TRUE(registry.Register("other", a.renderer, a.layers, a.surfaces));
  // The name "a" is taken by a.renderer, so b.renderer is refused under it and then registers as
  // "b".
  EXPECT_TRUE(registry.Register("a", b.renderer, b.layers, b.surfaces));
  ASSERT_FALSE(registry.Register("b", b.renderer, b.layers, b.surfaces));
  // Only successful registrations are listed, in the order they were made.
  EXPECT_EQ(registry.GetNames(), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(registry.Has("b"));
  EXPECT_FALSE(registry.Has("other"));
  EXPECT_EQ(registry.GetActiveName(), "");
  ASSERT_FALSE(registry.Init(320, 240));
  // No backend is active until Init, which picks the first registered one that starts.
  EXPECT_EQ(registry.GetActiveName(), "a");
}

TEST(RendererRegistryTest, TheFirstBackendThatStartsBecomesActive) {
  CGraphicRenderer registry;
  CBackend gpu = MakeBackend(true);
  CBackend software = MakeBackend(false);
  ASSERT_FALSE(registry.Register("gpu", gpu.renderer, gpu.layers, gpu.surfaces));
  ASSERT_FALSE(registry.Register("software", software.renderer, software.layers, software.surfaces));
  // Before Init the getters report no active backend: index -1, null factories and zero size.
  EXPECT_EQ(registry.GetActiveIndex(), -1);
  EXPECT_EQ(registry.GetLayerFactory(), nullptr);
  EXPECT_EQ(registry.GetWidth(), 0);

  ASSERT_FALSE(registry.Init(640, 480));
  // The failing gpu backend is asked exactly once before software is started in its place.
  EXPECT_EQ(gpu.renderer->initCalls, 1);
  EXPECT_EQ(registry.GetActiveIndex(), 1);
  EXPECT_EQ(registry.GetActiveRenderer(), software.renderer);
  EXPECT_EQ(registry.GetActiveName(), "software");
  EXPECT_EQ(registry.GetLayerFactory(), software.layers);
  EXPECT_EQ(registry.GetSurfaceFactory(), software.surfaces);
  EXPECT_EQ(registry.GetWidth(), 640);
  EXPECT_EQ(registry.GetHeight(), 480);

  // Screen operations reach the active backend only.
  CLayer layer(nullptr, nullptr);
  registry.DrawLayer(layer, CMatrix2D(), 255.0f, 0);
  EXPECT_EQ(software.renderer->GetDrawCount(), 1u);
  EXPECT_EQ(gpu.renderer->GetDrawCount(), 0u);
}

TEST(RendererRegistryTest, FailsWhenNoBackendStarts) {
  CGraphicRenderer registry;
  CBackend broken = MakeBackend(true);
  ASSERT_FALSE(registry.Register("broken", broken.renderer, broken.layers, broken.surfaces));
  EXPECT_TRUE(registry.Init(800, 600));
  EXPECT_EQ(registry.GetActiveIndex(), -1);
  EXPECT_EQ(registry.GetActiveName(), "");
  // A registry with no backends fails Init as well.
  EXPECT_TRUE(CGraphicRenderer().Init(800, 600));
}

}  // namespace
}  // namespace corvane
