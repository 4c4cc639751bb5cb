#pragma once
// The backlog as the interpreter runs it: the settings the backlog tags
// change (reset with the engine) over the pages (which outlive resets), and
// the view the waits open, scroll and close in the backlog's message layer.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/wait_sources.h"
#include "text/backlog.h"

namespace corvane {

class CCorvane;
class CMessageLayers;

class CBacklogView : public IBacklogView {
 public:
  // Per message layer: an extra layer shown while the backlog is open over it.
  struct CIconInfo {
    bool enabled = false;
    std::string layer;
  };

  // messages may be empty (before the first reset); the view then refuses to open.
  CBacklogView(CCorvane& engine, std::shared_ptr<CBackLog> pages, std::weak_ptr<CMessageLayers> messages);

  CBackLog& Pages() { return *pages; }

  // ---- settings ----
  // rp stores pages (its backlog parameter overrides this).
  bool write = true;
  // Pages keep their font tags and the font stack they need.
  bool keepFonts = true;
  // The message layer the backlog is shown in.
  std::string layer = "backlog";
  // Layer paths hidden while the backlog is shown.
  std::vector<std::string> hidden;
  std::map<std::string, CIconInfo> icons;

  // ---- what the waits ask ----
  bool Open() override;
  void Reveal() override;
  void Close() override;
  void Older() override;
  void Newer() override;
  bool IsNewestShown() override;
  std::string ExtraLayer() override;
  std::vector<std::string> HiddenLayers() override { return hidden; }

 private:
  CCorvane& engine;
  std::shared_ptr<CBackLog> pages;
  std::weak_ptr<CMessageLayers> messages;
};

}  // namespace corvane
