// Tags: link, /link, linkreset, linkenable and linkdisable. A link's text is
// the text printed between link and /link on the current message layer; a
// click on it fires the link block as a handler block (a jump, a call or a
// handler tag), through the same door as layer events, so a click that
// comes while the interpreter cannot take it (hidden messages, the backlog,
// a transition) waits until the state is restored.
#include "display/layer.h"
#include "engine/corvane.h"
#include "engine/tag_table.h"
#include "tags/standard_tags.h"
#include "text/linkable_text_renderer.h"

namespace corvane {
namespace {

// Null when the current layer's renderer cannot hold links.
CLinkableTextRenderer* LinkRenderer(CCorvane& engine) {
  return dynamic_cast<CLinkableTextRenderer*>(&engine.Messages().Current());
}

// Script links defer like layer events. The backlog's voice links will be
// the exception: the backlog state is just where these wait, so the backlog
// hands BeginLink its own action that replays the voice at once.
CLinkableTextRenderer::CAction ScriptLinkAction(CCorvane& engine, const CScriptBlock& block) {
  CCorvane* owner = &engine;
  // Penetrating: a link is never hidden by the first click another layer
  // took this frame.
  return [owner, block] { owner->FireLayerEvent(kEventClick, true, block); };
}

void Link(CCorvane& engine, CScriptBlock& b, bool internal) {
  // Written into the block, so the record replays the same target.
  if (!b.Has("file")) b.params["file"] = engine.CurrentFile();
  if (CLinkableTextRenderer* renderer = LinkRenderer(engine)) renderer->BeginLink(ScriptLinkAction(engine, b));
  engine.Messages().Record(b, internal);
}

void EndLink(CCorvane& engine, CScriptBlock& b, bool internal) {
  if (CLinkableTextRenderer* renderer = LinkRenderer(engine)) renderer->EndLink();
  engine.Messages().Record(b, internal);
}

void EnableLinks(CCorvane& engine, CScriptBlock&, bool) {
  if (CLinkableTextRenderer* renderer = LinkRenderer(engine)) renderer->EnableLinks();
}

void DisableLinks(CCorvane& engine, CScriptBlock&, bool) {
  if (CLinkableTextRenderer* renderer = LinkRenderer(engine)) renderer->DisableLinks();
}

}  // namespace

void RegisterLinkTags(CTagTable& table) {
  table.Register("link", Link);
  table.Register("/link", EndLink);
  table.Register("linkenable", EnableLinks);
  table.Register("linkreset", EnableLinks);
  table.Register("linkdisable", DisableLinks);
}

}  // namespace corvane
