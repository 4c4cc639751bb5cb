/*
 * Checks the registry of named audio outputs and OpenAudioOutput. An output opens by its name. An
 * unknown name, or one whose Open fails, falls back to an open null output, and the note names the
 * request.
 */
#include "sound/audio_output_registry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "sound/null_audio_output.h"
#include "sound/virtual_audio_output.h"

namespace corvane {
namespace {

// Open reports failure by returning true, so this output always fails, and it sets an error text.
class CFailingOutput : public IAudioOutput {
 public:
  bool Open(std::shared_ptr<CSoundMixer>, std::string& error) override {
    error = "no device";
    return true;
  }
  void Close() override {}
  void Pump() override {}
  bool IsOpen() const override { return false; }
};

TEST(AudioOutputRegistry, OpensByNameAndFallsBackToTheNullOutput) {
  CAudioOutputRegistry registry;
  RegisterDeviceFreeAudioOutputs(registry);
  // Register returns true for the second "null" and for the empty factory, and false for "broken".
  // The name list shows that "empty" was not added and "broken" was.
  EXPECT_TRUE(registry.Register("null", [](const CAudioOutputSettings&) { return nullptr; }));
  EXPECT_TRUE(registry.Register("empty", nullptr));
  EXPECT_FALSE(registry.Register("broken", [](const CAudioOutputSettings&) { return std::make_unique<CFailingOutput>(); }));
  EXPECT_EQ(registry.Names(), (std::vector<std::string>{"broken", "null", "virtual"}));

  auto mixer = std::make_shared<CSoundMixer>();
  CAudioOutputSettings settings{std::make_shared<CFixedStepClock>()};
  std::string note;
  auto chosen = OpenAudioOutput(registry, "virtual", mixer, settings, note);
  ASSERT_NE(chosen, nullptr);
  EXPECT_NE(dynamic_cast<CVirtualAudioOutput*>(chosen.get()), nullptr);
  EXPECT_TRUE(note.empty());

  for (const char* name : {"broken", "nonesuch"}) {
    auto fallback = OpenAudioOutput(registry, name, mixer, settings, note);
    ASSERT_NE(fallback, nullptr) << name;
    EXPECT_NE(dynamic_cast<CNullAudioOutput*>(fallback.get()), nullptr) << name;
    EXPECT_TRUE(fallback->IsOpen());
    EXPECT_NE(note.find(name), std::string::npos) << note;
  }
  // Without a clock even the null output cannot pace itself.
  EXPECT_EQ(OpenAudioOutput(registry, "broken", mixer, CAudioOutputSettings{}, note), nullptr);
}

}  // namespace
}  // namespace corvane
