// slider places a draggable track-and-knob control bound to an integer
// variable; uidel removes a top-level object by its id.
#include "base/parse_int.h"
#include "engine/corvane.h"
#include "tags/standard_tags.h"
#include "tags/widgets/widget_messages.h"
#include "widgets/ui_slider.h"

namespace corvane {
namespace {

void SliderTag(CCorvane& engine, CScriptBlock& block, bool) {
  CGraphicsCore& graphics = engine.Graphics();
  if (!graphics.IsInitialised()) return;
  auto slider = std::make_shared<CUISlider>(graphics.SharedLayerFactory(), graphics.SharedSurfaceFactory(),
                                            graphics.SharedLoaders().get(), engine.Pointer());
  CUISlider::CProperties properties;
  for (const char* name : {"x", "y", "var_min", "var_max"}) properties[name] = Atoi32(block.Get(name));
  for (const char* name : {"width", "height"})
    if (block.Has(name)) properties[name] = Atoi32(block.Get(name));
  for (const char* name : {"background_path", "controller_path"})
    if (block.Has(name)) properties[name] = block.Get(name);
  const std::string variable = block.Get("var_name");
  properties["var_now"] = engine.Variables().GetInt(variable);
  // The engine outlives its top-level objects; the variable store of the
  // moment is asked each time (a reset replaces it, and the slider with it).
  CCorvane* owner = &engine;
  properties["onslide"] = CUISlider::COnSlide([owner, variable](int32_t value) {
    owner->Variables().SetInt(variable, value);
  });
  if (slider->Init(properties)) {
    engine.Log(1, kSliderBadParameters, engine.CurrentFile().c_str(), block.line, block.name.c_str());
    return;
  }
  graphics.TopLevelObjects()[block.Get("id")] = std::move(slider);
}

void UiDelTag(CCorvane& engine, CScriptBlock& block, bool) {
  engine.Graphics().TopLevelObjects().erase(block.Get("id"));
}

}  // namespace

void RegisterSliderTags(CTagTable& table) {
  table.Register("slider", SliderTag);
  table.Register("uidel", UiDelTag);
}

}  // namespace corvane
