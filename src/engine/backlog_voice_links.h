#pragma once
// The backlog's voice lines as links: a click replays the voice through the
// interpreter as an internal block (it plays again, nothing is recorded) and
// makes the page's links clickable again. The click acts at once, even
// though the interpreter is in the backlog state: that state is just where
// the reader clicks it.
#include "text/backlog.h"

namespace corvane {

class CCorvane;

class CBacklogVoiceLinks : public IBacklogVoiceLinks {
 public:
  explicit CBacklogVoiceLinks(CCorvane& engine) : engine(engine) {}
  void BeginVoiceLink(CTextRenderer& renderer, const CScriptBlock& voice) override;
  void EndVoiceLink(CTextRenderer& renderer) override;

 private:
  CCorvane& engine;
};

}  // namespace corvane
