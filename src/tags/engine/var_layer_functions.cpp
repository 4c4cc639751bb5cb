// var's questions about the layer tree and the sound channels.
#include "display/corvane_layer.h"
#include "engine/corvane.h"
#include "tags/engine/var_functions.h"
#include "text/font_property.h"

namespace corvane {
namespace {

// The properties as the script last set them: the back generation, where
// the layer tags write and where paths are looked up.
void SetLayerFields(CCorvaneVariables& vars, const std::string& prefix, const CProgressiveDisplayObjectSet& node) {
  const std::shared_ptr<IDisplayObject>& back = node.GetBackHolder();
  const IDisplayObject& shown = back ? *back : static_cast<const IDisplayObject&>(node);
  vars.SetInt(prefix + ".left", shown.GetX());
  vars.SetInt(prefix + ".top", shown.GetY());
  vars.SetInt(prefix + ".width", shown.GetWidth());
  vars.SetInt(prefix + ".height", shown.GetHeight());
  vars.SetInt(prefix + ".alpha", shown.GetAlpha());
  vars.SetInt(prefix + ".xscale", CFontProperty::ScaleToPercent(shown.GetXScale()));
  vars.SetInt(prefix + ".yscale", CFontProperty::ScaleToPercent(shown.GetYScale()));
  vars.SetInt(prefix + ".rotate", shown.GetRotate());
  vars.SetInt(prefix + ".layermode", shown.GetLayerMode());
  vars.SetInt(prefix + ".visible", shown.GetVisible() ? 1 : 0);
}

void LayerInfo(CCorvane& engine, const CScriptBlock& b) {
  const CCorvaneLayerPtr& root = engine.Graphics().Root();
  if (!root) return;
  CCorvaneVariables& vars = engine.Variables();
  const std::string& name = b.Get("name");
  if (b.Has("id")) {
    if (const CProgressiveDisplayObjectSet* node = root->FindChildRaw(b.Get("id")))
      SetLayerFields(vars, name, *node);
    return;
  }
  CDisplayNodeMap all;
  root->CollectAll("", all);
  const bool byPath = b.Get("style") == "map";
  int32_t index = 0;
  for (const auto& [path, node] : all) {
    const std::string prefix = name + "." + (byPath ? path : std::to_string(index));
    vars.SetString(prefix + ".id", path);
    SetLayerFields(vars, prefix, *node);
    ++index;
  }
  vars.SetInt(name + ".size", index);
}

// The sound managers are not part of the engine yet: every channel reads
// as silent, which is what a game sees when nothing plays.
void SoundInfo(CCorvane& engine, const CScriptBlock& b) {
  CCorvaneVariables& vars = engine.Variables();
  const std::string& name = b.Get("name");
  engine.Log(2, "%s(%d): [var system=\"get_sound_info\"] サウンドの情報はまだ取得できません。",
             engine.CurrentFile().c_str(), b.line);
  vars.SetInt(name + ".playing", 0);
  if (!b.Has("id")) vars.SetInt(name + ".size", 0);
}

}  // namespace

void AddVarLayerFunctions(VarFunctionTable& table) {
  table["get_layer_info"] = LayerInfo;
  table["get_sound_info"] = SoundInfo;
}

}  // namespace corvane
