// var's questions about the layer tree and the sound channels.
#include "display/corvane_layer.h"
#include "engine/corvane.h"
#include "sound/game_sound.h"
#include "tags/engine/var_functions.h"
#include "text/font_property.h"

namespace corvane {
namespace {

// The properties as the script last set them: the back generation, where
// the layer tags write and where paths are looked up.
void SetLayerFields(CCorvaneVariables& vars, const std::string& prefix, const CProgressiveDisplayObjectSet& node) {
  // A node with no back holder reports its own values.
  const std::shared_ptr<IDisplayObject>& back = node.GetBackHolder();
  const IDisplayObject& shown = back ? *back : static_cast<const IDisplayObject&>(node);
  vars.SetInt(prefix + ".left", shown.GetX());
  vars.SetInt(prefix + ".top", shown.GetY());
  vars.SetInt(prefix + ".width", shown.GetWidth());
  vars.SetInt(prefix + ".height", shown.GetHeight());
  vars.SetInt(prefix + ".alpha", shown.GetAlpha());
  // Scales are stored as percentages through ScaleToPercent.
  vars.SetInt(prefix + ".xscale", CFontProperty::ScaleToPercent(shown.GetXScale()));
  vars.SetInt(prefix + ".yscale", CFontProperty::ScaleToPercent(shown.GetYScale()));
  vars.SetInt(prefix + ".rotate", shown.GetRotate());
  vars.SetInt(prefix + ".layermode", shown.GetLayerMode());
  // visible is stored as 1 or 0.
  vars.SetInt(prefix + ".visible", shown.GetVisible() ? 1 : 0);
}

void LayerInfo(CCorvane& engine, const CScriptBlock& b) {
  const CCorvaneLayerPtr& root = engine.Graphics().Root();
  // With no root layer nothing is written, not even size.
  if (!root) return;
  CCorvaneVariables& vars = engine.Variables();
  const std::string& name = b.Get("name");
  if (b.Has("id")) {
    // With an id, only that node's fields are written, under name itself (name.left, name.top and
    // so on), with no id or size entries. An unknown id writes nothing.
    if (const CProgressiveDisplayObjectSet* node = root->FindChildRaw(b.Get("id")))
      SetLayerFields(vars, name, *node);
    return;
  }
  CDisplayNodeMap all;
  root->CollectAll("", all);
  // With style "map" each entry goes under its path, as in name.<path>.left. Otherwise each goes
  // under a running index, name.0, name.1, in the map's order. size counts the entries in both
  // styles.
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

// Sound-effect channels are named by their ids; "gain" is the channel's own
// volume (what s.segain. and the fades set), before the master volume.
void SoundInfo(CCorvane& engine, const CScriptBlock& b) {
  CCorvaneVariables& vars = engine.Variables();
  const std::string& name = b.Get("name");
  CGameSound& sound = engine.Sound();
  CSoundManager& effects = sound.Effects();
  if (b.Has("id")) {
    const int32_t channel = sound.EffectChannel(b.Get("id"));
    // A channel of 0, or one absent from the manager, writes only playing as 0; gain keeps
    // whatever it held before.
    if (channel == 0 || !effects.Has(channel)) {
      vars.SetInt(name + ".playing", 0);
      return;
    }
    vars.SetInt(name + ".playing", effects.IsPlaying(channel) ? 1 : 0);
    vars.SetInt(name + ".gain", effects.GetVolume(channel));
    return;
  }
  // Without an id, name.playing reports the music channel, and the effect entries follow it.
  vars.SetInt(name + ".playing", sound.Music().IsPlaying(sound.MusicChannel()) ? 1 : 0);
  int32_t k = 0;
  for (const auto& [id, channel] : sound.EffectIds()) {
    // Ids whose channel has no live entry are skipped without using up an index, so the written
    // indices run from 0 to size-1 with no gaps.
    if (!effects.Has(channel)) continue;
    const std::string prefix = name + "." + std::to_string(k++);
    vars.SetString(prefix + ".id", id);
    vars.SetInt(prefix + ".playing", effects.IsPlaying(channel) ? 1 : 0);
    vars.SetInt(prefix + ".gain", effects.GetVolume(channel));
  }
  vars.SetInt(name + ".size", k);
}

}  // namespace

void AddVarLayerFunctions(VarFunctionTable& table) {
  table["get_layer_info"] = LayerInfo;
  table["get_sound_info"] = SoundInfo;
}

}  // namespace corvane
