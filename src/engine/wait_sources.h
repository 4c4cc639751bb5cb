#pragma once
// What the waiting checks ask of the text, sound, video, backlog and HTTP
// subsystems. Each is a small interface the subsystem plugs into the engine;
// until one does, a stand-in answers as if the thing were finished or
// absent, so a wait on it ends at once instead of hanging the script.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "script/script_block.h"

namespace corvane {

// The message layers' effect lists (set by scetween).
enum EMessageEffect : int32_t {
  kEffectIn = 0,
  kEffectOut = 1,
  kEffectShow = 2,
  kEffectHide = 3,
};

// The current message layer and the message layers as a whole.
class IMessageLayerState {
 public:
  virtual ~IMessageLayerState() = default;
  // Name of the current message layer ("" is the default one).
  virtual std::string CurrentName() = 0;
  // The current layer has shown all its text (true when there is none).
  virtual bool IsTextComplete() = 0;
  // Shows the rest of the current layer's text at once.
  virtual void ShowRestOfText() = 0;
  // The current layer's display effects have finished.
  virtual bool AreEffectsFinished() = 0;
  // Runs one of the current layer's effect lists; an empty list while skipping.
  virtual void RunEffects(EMessageEffect which, bool skipping) = 0;
  // Shows the click-wait glyph (the page glyph when a new page follows)
  // unless one is shown already; HideClickGlyph hides and forgets it.
  virtual void ShowClickGlyph(bool page) = 0;
  virtual void HideClickGlyph() = 0;
  // Hides or shows all message layers (hide key, backlog).
  virtual void SetMessagesVisible(bool visible) = 0;
};

// Sound-effect channels and the music manager.
class ISoundState {
 public:
  virtual ~ISoundState() = default;
  // The effect channel exists and is playing (false for a missing channel).
  virtual bool IsChannelPlaying(const std::string& channel) = 0;
  // Sets (or, with an empty block, removes) a sound-finish handler: on the
  // music manager when music is true, otherwise on the named effect channel
  // if it exists.
  virtual void SetFinishHandler(bool music, const std::string& channel, const CScriptBlock& block) = 0;
};

// The full-screen movie of the video state.
class IVideoPlayback {
 public:
  virtual ~IVideoPlayback() = default;
  virtual bool IsPlaying() = 0;
  // 0 no skipping, 1 advance (or skipping) ends it, 2 the menu key ends it.
  virtual int32_t SkipMode() = 0;
  virtual void Stop() = 0;
};

// The backlog view.
class IBacklogView {
 public:
  virtual ~IBacklogView() = default;
  // Opens on the newest page; true when it refuses (empty, or no layer).
  virtual bool Open() = 0;
  // Shows the backlog's own layer again after the message layers were
  // hidden for it (it may be one of them).
  virtual void Reveal() = 0;
  virtual void Close() = 0;
  virtual void Older() = 0;
  virtual void Newer() = 0;
  virtual bool IsNewestShown() = 0;
  // Extra layer shown with the backlog ("" when none).
  virtual std::string ExtraLayer() = 0;
  // Ids of the layers hidden while the backlog is shown.
  virtual std::vector<std::string> HiddenLayers() = 0;
};

// The running HTTP request or server-save exchange.
class IHttpRequestState {
 public:
  virtual ~IHttpRequestState() = default;
  // Called every frame of the HTTP state: moves the request on (and ends
  // it). True when no request is left, so the state ends.
  virtual bool Update() = 0;
};

// Stand-ins used until the subsystems exist: text is always shown in full,
// effects are over, no channel plays and no request is running.
class CNoMessageLayers : public IMessageLayerState {
 public:
  std::string CurrentName() override { return std::string(); }
  bool IsTextComplete() override { return true; }
  void ShowRestOfText() override {}
  bool AreEffectsFinished() override { return true; }
  void RunEffects(EMessageEffect, bool) override {}
  void ShowClickGlyph(bool) override {}
  void HideClickGlyph() override {}
  void SetMessagesVisible(bool) override {}
};

class CNoSound : public ISoundState {
 public:
  bool IsChannelPlaying(const std::string&) override { return false; }
  void SetFinishHandler(bool, const std::string&, const CScriptBlock&) override {}
};

class CNoHttpRequest : public IHttpRequestState {
 public:
  bool Update() override { return true; }
};

// The subsystems the waits watch; each slot always holds an object (the
// engine puts its backlog and its movie player in when it is built).
struct CWaitSources {
  std::shared_ptr<IMessageLayerState> messages = std::make_shared<CNoMessageLayers>();
  std::shared_ptr<ISoundState> sound = std::make_shared<CNoSound>();
  std::shared_ptr<IVideoPlayback> video;
  std::shared_ptr<IBacklogView> backlog;
  std::shared_ptr<IHttpRequestState> http = std::make_shared<CNoHttpRequest>();
};

}  // namespace corvane
