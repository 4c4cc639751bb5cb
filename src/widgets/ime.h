#pragma once
// The in-game input method: typing goes into a message layer, which shows
// the text entered so far, the composition underlined and then the cursor
// "_", or, while the input method lists candidates, the candidates on the
// next line with the selected one in brackets. The system's own windows
// only place their candidate list next to the text.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "input/input.h"
#include "text/text_renderer.h"

namespace corvane {

class IIme {
 public:
  virtual ~IIme() = default;
  // x and y are not used: the text goes where the layer lays it out.
  virtual void StartInput(std::shared_ptr<CTextRenderer> renderer, int32_t x, int32_t y, const std::string& text) = 0;
  virtual std::string GetText() const = 0;
  virtual void SetOnChange(std::function<void(const std::string&)> callback) = 0;
  virtual void SetOnFinish(std::function<void()> callback) = 0;
};

class CIme : public IIme {
 public:
  // input places the system's candidate window; charset is the game's.
  CIme(CInput& input, int charset) : input(input), charset(charset) {}
  ~CIme() override { StopInput(); }
  CIme(const CIme&) = delete;
  CIme& operator=(const CIme&) = delete;

  void StartInput(std::shared_ptr<CTextRenderer> renderer, int32_t x, int32_t y, const std::string& text) override;
  std::string GetText() const override { return text; }
  void SetOnChange(std::function<void(const std::string&)> callback) override { onChange = std::move(callback); }
  void SetOnFinish(std::function<void()> callback) override { onFinish = std::move(callback); }

  // One typed event; false when handled. Nothing is handled while no input
  // runs or after Enter finished it. dropped is set when typed characters
  // were left out because the game's character set cannot hold them.
  bool HandleEvent(const CTextInputEvent& event, bool& dropped);
  void Redraw();
  // Ends input; the layer keeps what it shows.
  void StopInput();

  bool IsRunning() const { return !renderer.expired() && !finished; }
  bool IsFinished() const { return finished; }
  const std::string& Composition() const { return composition; }
  const std::vector<std::string>& Candidates() const { return candidates; }

 private:
  void PlaceSystemWindow(CTextRenderer& target);

  CInput& input;
  int charset;
  std::weak_ptr<CTextRenderer> renderer;
  std::string text;
  std::function<void(const std::string&)> onChange;
  std::function<void()> onFinish;
  bool finished = false;
  std::string composition;
  std::vector<std::string> candidates;
};

}  // namespace corvane
