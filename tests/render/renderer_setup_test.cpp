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
  // Names are matched case-sensitively, and the empty string is not one of them.
  EXPECT_EQ(RendererNames(), (Names{"gl", "software", "null"}));
  EXPECT_TRUE(IsRendererName("null"));
  EXPECT_FALSE(IsRendererName("GL"));
  EXPECT_FALSE(IsRendererName(""));

  // A known preference goes first and software is appended as the fallback unless it is already
  // the preference; an empty preference behaves like gl, and an unknown one leaves only software.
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
  // Counts calls so the test can see when RegisterRenderer asks for a GPU device.
  parts.gpuDevice = [&] {
    ++devices;
    return std::make_unique<CRecordingGpuDevice>(std::make_shared<CGpuDeviceRecord>());
  };
  // RegisterRenderer returns false when it registers, and true for an unknown name or for a name
  // the registry already holds.
  EXPECT_FALSE(RegisterRenderer(registry, "null", parts));
  EXPECT_FALSE(RegisterRenderer(registry, "software", parts));
  EXPECT_EQ(devices, 0);  // the device is made only for "gl"
  EXPECT_FALSE(RegisterRenderer(registry, "gl", parts));
  EXPECT_EQ(devices, 1);
  EXPECT_TRUE(RegisterRenderer(registry, "nosuch", parts));
  EXPECT_TRUE(RegisterRenderer(registry, "null", parts));  // taken
  // Registration order is kept, so Init activates null, the first one registered.
  EXPECT_EQ(registry.GetNames(), (Names{"null", "software", "gl"}));

  ASSERT_FALSE(registry.Init(64, 48));
  EXPECT_EQ(registry.GetActiveName(), "null");
  EXPECT_NE(std::dynamic_pointer_cast<CNullRenderer>(registry.GetActiveRenderer()), nullptr);
}

TEST(RendererSetupTest, GlIsSkippedWithoutADevice) {
  CGraphicRenderer registry;
  CRendererParts parts;
  // gl is refused both when no device callback is set and when the callback returns no device.
  EXPECT_TRUE(RegisterRenderer(registry, "gl", parts));
  parts.gpuDevice = [] { return nullptr; };
  EXPECT_TRUE(RegisterRenderer(registry, "gl", parts));
  // RegisterRenderers walks the try order and keeps whatever registers, so a refused gl leaves
  // software alone.
  RegisterRenderers(registry, RendererTryOrder(""), parts);
  EXPECT_EQ(registry.GetNames(), (Names{"software"}));
  ASSERT_FALSE(registry.Init(64, 48));
  EXPECT_NE(std::dynamic_pointer_cast<CSoftwareRenderer>(registry.GetActiveRenderer()), nullptr);

  CGraphicRenderer withDevice;
  parts.gpuDevice = [] { return std::make_unique<CRecordingGpuDevice>(std::make_shared<CGpuDeviceRecord>()); };
  RegisterRenderers(withDevice, RendererTryOrder(""), parts);
  // With a device, gl is registered ahead of software and wins at Init.
  EXPECT_EQ(withDevice.GetNames(), (Names{"gl", "software"}));
  ASSERT_FALSE(withDevice.Init(64, 48));
  EXPECT_EQ(withDevice.GetActiveName(), "gl");
  EXPECT_NE(std::dynamic_pointer_cast<CGpuRenderer>(withDevice.GetActiveRenderer()), nullptr);
}

TEST(RendererSetupTest, CpuGlDriversAreTold) {
  const std::pair<const char*, bool> cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Mesa OffScreen swrast", true},
      {"Software Rasterizer", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
      {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
      {"", false},
  };
  // Each driver name is checked against its expected class, and the streamed name identifies a
  // failing case. A GPU name that also mentions LLVM still counts as hardware, and an empty name
  // is not a CPU driver.
  for (const auto& [name, cpu] : cases) EXPECT_EQ(IsSoftwareRasterizer(name), cpu) << name;
}

TEST(RendererSetupTest, GlOnACpuDriverGivesWayWhenAsked) {
  auto record = std::make_shared<CGpuDeviceRecord>();
  record->driverName = "llvmpipe (LLVM 15.0.6, 256 bits)";
  CRendererParts parts;
  // The lambda captures record by reference, so each device it makes uses whichever record the
  // variable holds at that moment.
  parts.gpuDevice = [&] { return std::make_unique<CRecordingGpuDevice>(record); };

  // Without the callback (gl named), gl runs whatever draws it.
  CGraphicRenderer named;
  RegisterRenderers(named, RendererTryOrder("gl"), parts);
  EXPECT_EQ(named.GetNames(), (Names{"gl", "software"}));

  std::vector<std::string> heard;
  parts.onSoftwareGlSkipped = [&](const std::string& driver) { heard.push_back(driver); };
  // Swapping in a copy hands the next device a separate record with the same driver name, so the
  // opened flag checked below belongs to chosen's device only.
  auto fresh = std::make_shared<CGpuDeviceRecord>(*record);
  record = fresh;
  CGraphicRenderer chosen;
  // With the callback set and no name given, gl on a CPU driver is not registered, and the
  // callback hears the driver name once.
  RegisterRenderers(chosen, RendererTryOrder(""), parts);
  EXPECT_EQ(chosen.GetNames(), (Names{"software"}));
  EXPECT_EQ(heard, (Names{"llvmpipe (LLVM 15.0.6, 256 bits)"}));
  EXPECT_FALSE(record->opened);  // dropped before any shader was built

  // A GPU's driver keeps gl.
  record = std::make_shared<CGpuDeviceRecord>();
  record->driverName = "Mesa Intel(R) UHD Graphics 620 (KBL GT2)";
  CGraphicRenderer gpu;
  RegisterRenderers(gpu, RendererTryOrder(""), parts);
  EXPECT_EQ(gpu.GetNames(), (Names{"gl", "software"}));
  // The hardware driver keeps gl and raises no further callback.
  EXPECT_EQ(heard.size(), 1u);
}

}  // namespace
}  // namespace corvane
