// Renderers registered by name: which names there are, the order they are
// tried in, and what each registration needs.
#include "render/renderer_setup.h"

#include <gtest/gtest.h>

#include "render/gpu_renderer.h"
#include "render/null_renderer.h"
#include "render/recording_gpu_device.h"
#include "render/software_renderer.h"

namespace corvane {
namespace {

using Names = std::vector<std::string>;

TEST(RendererSetupTest, NamesAndTheOrderTheyAreTriedIn) {
  EXPECT_EQ(RendererNames(), (Names{"gl", "software", "null"}));
  EXPECT_TRUE(IsRendererName("null"));
  EXPECT_FALSE(IsRendererName("GL"));
  EXPECT_FALSE(IsRendererName(""));

  EXPECT_EQ(RendererTryOrder(""), (Names{"gl", "software"}));
  EXPECT_EQ(RendererTryOrder("gl"), (Names{"gl", "software"}));
  EXPECT_EQ(RendererTryOrder("software"), (Names{"software"}));
  EXPECT_EQ(RendererTryOrder("null"), (Names{"null", "software"}));
  EXPECT_EQ(RendererTryOrder("nosuch"), (Names{"software"}));
}

TEST(RendererSetupTest, EachNameRegistersItsRenderer) {
  CGraphicRenderer registry;
  CRendererParts parts;
  int devices = 0;
  parts.gpuDevice = [&] {
    ++devices;
    return std::make_unique<CRecordingGpuDevice>(std::make_shared<CGpuDeviceRecord>());
  };
  EXPECT_FALSE(RegisterRenderer(registry, "null", parts));
  EXPECT_FALSE(RegisterRenderer(registry, "software", parts));
  EXPECT_EQ(devices, 0);  // the device is made only for "gl"
  EXPECT_FALSE(RegisterRenderer(registry, "gl", parts));
  EXPECT_EQ(devices, 1);
  EXPECT_TRUE(RegisterRenderer(registry, "nosuch", parts));
  EXPECT_TRUE(RegisterRenderer(registry, "null", parts));  // taken
  EXPECT_EQ(registry.GetNames(), (Names{"null", "software", "gl"}));

  ASSERT_FALSE(registry.Init(64, 48));
  EXPECT_EQ(registry.GetActiveName(), "null");
  EXPECT_NE(std::dynamic_pointer_cast<CNullRenderer>(registry.GetActiveRenderer()), nullptr);
}

TEST(RendererSetupTest, GlIsSkippedWithoutADevice) {
  CGraphicRenderer registry;
  CRendererParts parts;
  EXPECT_TRUE(RegisterRenderer(registry, "gl", parts));
  parts.gpuDevice = [] { return nullptr; };
  EXPECT_TRUE(RegisterRenderer(registry, "gl", parts));
  RegisterRenderers(registry, RendererTryOrder(""), parts);
  EXPECT_EQ(registry.GetNames(), (Names{"software"}));
  ASSERT_FALSE(registry.Init(64, 48));
  EXPECT_NE(std::dynamic_pointer_cast<CSoftwareRenderer>(registry.GetActiveRenderer()), nullptr);

  CGraphicRenderer withDevice;
  parts.gpuDevice = [] { return std::make_unique<CRecordingGpuDevice>(std::make_shared<CGpuDeviceRecord>()); };
  RegisterRenderers(withDevice, RendererTryOrder(""), parts);
  EXPECT_EQ(withDevice.GetNames(), (Names{"gl", "software"}));
  ASSERT_FALSE(withDevice.Init(64, 48));
  EXPECT_EQ(withDevice.GetActiveName(), "gl");
  EXPECT_NE(std::dynamic_pointer_cast<CGpuRenderer>(withDevice.GetActiveRenderer()), nullptr);
}

}  // namespace
}  // namespace corvane
