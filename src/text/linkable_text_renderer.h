#pragma once
// The text renderer of every message layer: a CTextRenderer whose text can
// hold links. Characters printed while a link is open get an invisible hit
// layer of their cell's size; the layers report click, rollover and rollout
// to their character, and once a frame each link gathers what its
// characters saw. Pointing at any character of a link makes the whole run
// glow (the hit layers fade a white overlay in and out), wherever its lines
// were broken; a click on any of them runs the link's action once.
//
// Ownership: the renderer owns its links, blocks own their characters, a
// character owns its hit layer. A link only watches its characters and is
// destroyed with the page, before they go.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "graphics/surface_factory.h"
#include "motion/tween_registry.h"
#include "text/text_char.h"
#include "text/text_renderer.h"

namespace corvane {

class CLinkableTextRenderer : public CTextRenderer {
 public:
  class COneLink;
  class CLinkableOneChar;
  // Runs from inside the update pass, whatever the interpreter is doing: an
  // action that must respect the interpreter's state defers itself (the
  // link tags do). Kept as given, so the backlog can hand in one that runs
  // at once.
  using CAction = std::function<void()>;

  // The overlay's brightest alpha and the time one swing takes.
  static constexpr int32_t kGlowAlpha = 128;
  static constexpr int32_t kGlowMilliseconds = 500;

  CLinkableTextRenderer(std::shared_ptr<IGlyphSource> glyphSource, std::shared_ptr<ILayerFactory> layerFactory,
                        std::shared_ptr<ISurfaceFactory> surfaceFactory);
  ~CLinkableTextRenderer() override;

  // The text's update pass (hit layers deliver this frame's pointer events
  // in it), then every link looks at its characters.
  void OnUpdate(const CMatrix2D& local, float effectiveAlpha, int32_t dirty) override;
  bool PlaceBlock(std::shared_ptr<COneBlock> block) override;
  // Also ends every link of the page and closes the open one.
  void ClearPage(const std::vector<CTweenInfo>& outTweens) override;
  using CTextRenderer::ClearPage;
  std::shared_ptr<COneChar> CreateChar(int code, bool isRuby) override;
  // Closes the open link first: text printed after the page was laid out
  // (after a click wait, say) is outside it.
  void Layout() override;

  virtual bool IsLinkable() const { return linkable; }
  virtual void SetLinkable(bool value) { linkable = value; }
  // Opens a new link (closing the open one); characters made from now on
  // belong to it.
  virtual void BeginLink(CAction action);
  virtual void EndLink();
  virtual void EnableLinks();
  // The links stop reacting and lose their glow at once.
  virtual void DisableLinks();

  bool IsInLink() const { return inLink; }
  const std::vector<std::unique_ptr<COneLink>>& GetLinks() const { return links; }

 private:
  std::shared_ptr<ISurfaceFactory> surfaceFactory;
  bool linkable = true;
  std::vector<std::unique_ptr<COneLink>> links;
  bool inLink = false;
  // PlaceBlock re-enters itself when it wraps or pulls back; only the
  // outermost call hands the block's characters to the link.
  int32_t placeDepth = 0;
};

class CLinkableTextRenderer::CLinkableOneChar : public CTextRenderer::COneChar {
 public:
  // A hit layer is made only while owner has a link open, and only for a
  // cell with room in it (a character without a glyph has no advance).
  CLinkableOneChar(CLinkableTextRenderer& owner, int code, bool isRuby);
  ~CLinkableOneChar() override;

  // Hit layers take the same pass as their glyph, drawn over it.
  bool TakesUpdates() const override { return hitLayer != nullptr; }
  void OnUpdate(const CMatrix2D& local, float effectiveAlpha, int32_t dirty) override;
  void OnDraw(const CMatrix2D& local, float effectiveAlpha, int32_t dirty) override;

  virtual void EnableLink();
  virtual void DisableLink();
  virtual void StartHighlight();
  // Lets the glow finish its swing down to 0 instead of cutting it off.
  virtual void EndHighlight();
  virtual void OnClick() { clicked = true; }
  virtual void OnRollover() { hovered = true; }
  virtual void OnRollout() { hovered = false; }

  bool clicked = false;
  bool hovered = false;
  std::shared_ptr<ILayer> hitLayer;
  TweenHandle highlightTween = 0;

 private:
  void CancelHighlight();
};

class CLinkableTextRenderer::COneLink {
 public:
  COneLink(CLinkableTextRenderer& renderer, CAction action) : renderer(renderer), action(std::move(action)) {}
  virtual ~COneLink() = default;

  // Once a frame, after the characters were updated.
  virtual void UpdateLink();

  // Weak: a link never keeps a character (or its block) alive.
  std::vector<std::weak_ptr<CLinkableOneChar>> linkChars;
  CLinkableTextRenderer& renderer;
  CAction action;
  bool highlighted = false;
};

}  // namespace corvane
