#include "text/linkable_text_renderer.h"

#include "graphics/pixel_format.h"
#include "motion/ttween.h"
#include "text/text_block.h"

namespace corvane {

// ---- renderer ----

CLinkableTextRenderer::CLinkableTextRenderer(std::shared_ptr<IGlyphSource> glyphSource,
                                             std::shared_ptr<ILayerFactory> layerFactory,
                                             std::shared_ptr<ISurfaceFactory> surfaceFactory)
    : CTextRenderer(std::move(glyphSource), std::move(layerFactory)), surfaceFactory(std::move(surfaceFactory)) {}

// The links go before the lines: they must never look at characters that
// are being destroyed.
CLinkableTextRenderer::~CLinkableTextRenderer() { links.clear(); }

void CLinkableTextRenderer::OnUpdate(const CMatrix2D& local, float effectiveAlpha, int32_t dirty) {
  CTextRenderer::OnUpdate(local, effectiveAlpha, dirty);
  // By index: an action may clear the page, and with it every link.
  for (size_t i = 0; i < links.size(); ++i) links[i]->UpdateLink();
}

bool CLinkableTextRenderer::PlaceBlock(std::shared_ptr<COneBlock> block) {
  // Held only for this call: a dropped block must not outlive it here.
  std::shared_ptr<COneBlock> placed = block;
  ++placeDepth;
  const bool full = CTextRenderer::PlaceBlock(std::move(block));
  --placeDepth;
  if (full) return true;
  if (placeDepth != 0 || !inLink || links.empty() || !placed) return false;
  COneLink& link = *links.back();
  for (const auto* row : {&placed->chars, &placed->rubyChars}) {
    for (const auto& c : *row)
      if (auto linkable = std::dynamic_pointer_cast<CLinkableOneChar>(c)) link.linkChars.push_back(linkable);
  }
  return false;
}

void CLinkableTextRenderer::ClearPage(const std::vector<CTweenInfo>& outTweens) {
  CTextRenderer::ClearPage(outTweens);
  // A page clearing out with tweens stays drawn for a while: its overlays
  // must not glow or take clicks meanwhile.
  DisableLinks();
  links.clear();
  inLink = false;
}

std::shared_ptr<CTextRenderer::COneChar> CLinkableTextRenderer::CreateChar(int code, bool isRuby) {
  return std::make_shared<CLinkableOneChar>(*this, code, isRuby);
}

void CLinkableTextRenderer::Layout() {
  if (inLink) EndLink();
  CTextRenderer::Layout();
}

void CLinkableTextRenderer::BeginLink(CAction action) {
  if (inLink) EndLink();
  links.push_back(std::make_unique<COneLink>(*this, std::move(action)));
  inLink = true;
}

void CLinkableTextRenderer::EndLink() { inLink = false; }

void CLinkableTextRenderer::EnableLinks() {
  for (const auto& link : links)
    for (const auto& weak : link->linkChars)
      if (auto c = weak.lock()) c->EnableLink();
}

void CLinkableTextRenderer::DisableLinks() {
  for (const auto& link : links) {
    for (const auto& weak : link->linkChars)
      if (auto c = weak.lock()) c->DisableLink();
    link->highlighted = false;
  }
}

// ---- one link ----

void CLinkableTextRenderer::COneLink::UpdateLink() {
  bool clicked = false;
  bool hovered = false;
  for (const auto& weak : linkChars) {
    auto c = weak.lock();
    if (!c) continue;
    clicked = clicked || c->clicked;
    hovered = hovered || c->hovered;
    c->clicked = false;
  }
  if (clicked) {
    renderer.DisableLinks();
    highlighted = false;
    // A copy: the action may clear the page, which destroys this link.
    CAction run = action;
    if (run) run();
    return;
  }
  if (!highlighted && hovered) {
    for (const auto& weak : linkChars)
      if (auto c = weak.lock()) c->StartHighlight();
    highlighted = true;
  } else if (highlighted && !hovered) {
    for (const auto& weak : linkChars)
      if (auto c = weak.lock()) c->EndHighlight();
    highlighted = false;
  }
}

// ---- one character ----

CLinkableTextRenderer::CLinkableOneChar::CLinkableOneChar(CLinkableTextRenderer& owner, int code, bool isRuby)
    : COneChar(owner, code, isRuby) {
  if (!owner.inLink || !owner.surfaceFactory || !owner.GetLayerFactory()) return;
  const CProperty& property = owner.GetProperty();
  const int64_t width = GetAdvance();
  const int64_t height = isRuby ? int64_t{property.rubysize} + property.spacetop
                                : int64_t{property.size} + property.spacemiddle + property.spacebottom;
  // A cell without room (no glyph, or kerning eating the advance) gets no
  // layer: a surface of that size cannot be made, and would hit nothing.
  if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX) return;
  std::shared_ptr<ISurface> surface = owner.surfaceFactory->Create();
  if (!surface ||
      surface->Init(static_cast<int32_t>(width), static_cast<int32_t>(height), kPixelFormatArgb, 0))
    return;
  surface->Lock();
  surface->Fill(0xFFFFFFFFu);
  surface->Unlock();
  std::shared_ptr<ILayer> layer = owner.GetLayerFactory()->Create();
  if (!layer) return;
  layer->SetSurface(std::move(surface));
  // The rectangle also covers the spacing above its row.
  layer->SetTop(isRuby ? -property.spacetop : -property.spacemiddle);
  layer->SetAlpha(0);
  layer->SetLayerMode(1);  // additive: the overlay brightens the glyph
  hitLayer = std::move(layer);
  EnableLink();
}

CLinkableTextRenderer::CLinkableOneChar::~CLinkableOneChar() { CancelHighlight(); }

void CLinkableTextRenderer::CLinkableOneChar::OnUpdate(const CMatrix2D& local, float effectiveAlpha,
                                                       int32_t dirty) {
  COneChar::OnUpdate(local, effectiveAlpha, dirty);
  if (hitLayer) hitLayer->Update(local, effectiveAlpha);
}

void CLinkableTextRenderer::CLinkableOneChar::OnDraw(const CMatrix2D& local, float effectiveAlpha, int32_t dirty) {
  COneChar::OnDraw(local, effectiveAlpha, dirty);
  if (hitLayer) hitLayer->Draw(local, effectiveAlpha);
}

void CLinkableTextRenderer::CLinkableOneChar::EnableLink() {
  if (!hitLayer) return;
  // The character owns the layer, so the layer never calls a gone character.
  hitLayer->SetHandler(kEventClick, [this] { OnClick(); });
  hitLayer->SetHandler(kEventRollover, [this] { OnRollover(); });
  hitLayer->SetHandler(kEventRollout, [this] { OnRollout(); });
}

void CLinkableTextRenderer::CLinkableOneChar::DisableLink() {
  clicked = false;
  hovered = false;
  CancelHighlight();
  if (!hitLayer) return;
  hitLayer->SetAlpha(0);
  hitLayer->SetHandler(kEventClick, CLayerHandler());
  hitLayer->SetHandler(kEventRollover, CLayerHandler());
  hitLayer->SetHandler(kEventRollout, CLayerHandler());
}

void CLinkableTextRenderer::CLinkableOneChar::StartHighlight() {
  CancelHighlight();
  if (!hitLayer) return;
  auto tween = std::make_unique<TTween<int32_t>>();
  tween->from = 0;
  tween->to = kGlowAlpha;
  tween->duration = kGlowMilliseconds;
  tween->ease = kEaseLinear;
  tween->yoyoCount = -1;
  tween->BindWeak(hitLayer, [](ILayer& layer, int32_t value) { layer.SetAlpha(value); });
  highlightTween = CTweenRegistry::Instance().RegisterTween(std::move(tween));
}

void CLinkableTextRenderer::CLinkableOneChar::EndHighlight() {
  if (highlightTween == 0) return;
  TTween<int32_t>* tween = CTweenRegistry::Instance().GetTween(highlightTween);
  if (!tween || tween->IsDone()) return;
  // Swinging down: this swing ends at 0. Swinging up: one more, back down.
  tween->yoyoCount = tween->IsReversed() ? 0 : 1;
}

void CLinkableTextRenderer::CLinkableOneChar::CancelHighlight() {
  if (highlightTween == 0) return;
  CTweenRegistry::Instance().CancelTween(highlightTween);
  highlightTween = 0;
}

}  // namespace corvane
