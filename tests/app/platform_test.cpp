// Choosing a window backend by name, and falling back on the headless one.
#include "app/platform.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

// A platform that opens or fails as told, and counts the times it opened.
class CFakePlatform : public IPlatform {
 public:
  // opened points at a counter that the test owns and that must outlive the platform; only
  // successful opens increase it.
  explicit CFakePlatform(bool opens, int* opened) : opens(opens), opened(opened) {}
  // Returns true on failure with error set and false on success, the same convention that Register
  // follows.
  bool Open(std::string& error) override {
    if (!opens) {
      error = "no display";
      return true;
    }
    ++*opened;
    return false;
  }
  // The remaining factories return null or a message box that writes to standard error; these
  // tests only look at Open.
  std::unique_ptr<IWindow> CreateMainWindow() override { return nullptr; }
  std::unique_ptr<IMessageBox> CreateMessageBox() override { return std::make_unique<CStandardErrorMessageBox>(); }
  std::unique_ptr<IInputSource> CreateInputSource(IWindow&) override { return nullptr; }
  std::unique_ptr<IFramePresenter> CreateSoftwarePresenter(IWindow&) override { return nullptr; }
  std::unique_ptr<IGpuDevice> CreateGpuDevice(IWindow&) override { return nullptr; }

 private:
  bool opens;
  int* opened;
};

// The registry starts empty: the headless platform is a backend like the others.
TEST(PlatformRegistry, StartsEmptyAndRefusesDoubleNames) {
  CPlatformRegistry registry;
  // A new registry holds no platform, not even the headless one, and Create on an unregistered
  // name gives null.
  EXPECT_FALSE(registry.Has(kHeadlessPlatformName));
  EXPECT_EQ(registry.Create(kHeadlessPlatformName), nullptr);
  int opened = 0;
  // Register returns false on success and true for a repeated name or a null factory. The null
  // factory is not kept, so Has("b") is false.
  EXPECT_FALSE(registry.Register("a", [&] { return std::make_unique<CFakePlatform>(true, &opened); }));
  EXPECT_TRUE(registry.Register("a", [&] { return std::make_unique<CFakePlatform>(true, &opened); }));
  EXPECT_TRUE(registry.Register("b", nullptr));
  EXPECT_TRUE(registry.Has("a"));
  EXPECT_FALSE(registry.Has("b"));
}

// The requested platform is used when it opens. When it is missing or fails, the headless one is
// opened instead, and with neither the result is null. Asking for the headless name itself opens
// it only once.
TEST(OpenPlatform, FallsBackOnHeadlessAndReportsWhenThereIsNone) {
  struct Case {
    const char* name;
    bool wantedOpens;   // the platform asked for, when registered
    bool haveWanted;
    bool haveHeadless;
    int expectWanted;   // times each was opened
    int expectHeadless;
    bool expectPlatform;
  } cases[] = {
      {"sdl", true, true, true, 1, 0, true},
      {"sdl", false, true, true, 0, 1, true},
      {"sdl", false, false, true, 0, 1, true},
      {"sdl", false, true, false, 0, 0, false},
      {"sdl", false, false, false, 0, 0, false},
      {kHeadlessPlatformName, false, false, true, 0, 1, true},
      {kHeadlessPlatformName, false, false, false, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.haveWanted ? " registered" : "") + (c.wantedOpens ? " opens" : "") +
                 (c.haveHeadless ? ", headless registered" : ""));
    int wantedOpened = 0;
    int headlessOpened = 0;
    CPlatformRegistry registry;
    // Each case gets its own registry. The factories capture the counters by reference, and the
    // counters outlive the registry because they are declared before it.
    if (c.haveHeadless)
      registry.Register(kHeadlessPlatformName, [&] { return std::make_unique<CFakePlatform>(true, &headlessOpened); });
    if (c.haveWanted)
      registry.Register(c.name, [&] { return std::make_unique<CFakePlatform>(c.wantedOpens, &wantedOpened); });
    std::unique_ptr<IPlatform> platform = OpenPlatform(registry, c.name);
    EXPECT_EQ(platform != nullptr, c.expectPlatform);
    EXPECT_EQ(wantedOpened, c.expectWanted);
    EXPECT_EQ(headlessOpened, c.expectHeadless);
  }
}

}  // namespace
}  // namespace corvane
