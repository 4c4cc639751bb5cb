#include "tags/motion/tween_tag_history.h"

#include <cmath>

namespace corvane {

bool TweenPropertyFromName(const std::string& name, ETweenProperty& out) {
  static const std::map<std::string, ETweenProperty> names = {
      {"left", kTweenLeft},     {"top", kTweenTop},       {"alpha", kTweenAlpha},
      {"xscale", kTweenXScale}, {"yscale", kTweenYScale}, {"rotate", kTweenRotate},
  };
  auto it = names.find(name);
  if (it == names.end()) return false;
  out = it->second;
  return true;
}

namespace {

int32_t FixedToPercent(int32_t fixed) {
  return static_cast<int32_t>(std::lround(static_cast<double>(fixed) * 100.0 / kScaleOne));
}

}  // namespace

int32_t ReadTweenProperty(const IDisplayObject& object, ETweenProperty property) {
  switch (property) {
    case kTweenLeft:
      return object.GetX();
    case kTweenTop:
      return object.GetY();
    case kTweenAlpha:
      return object.GetAlpha();
    case kTweenXScale:
      return FixedToPercent(object.GetXScale());
    case kTweenYScale:
      return FixedToPercent(object.GetYScale());
    case kTweenRotate:
      return object.GetRotate();
  }
  return 0;
}

void WriteTweenProperty(IDisplayObject& object, ETweenProperty property, int32_t value) {
  switch (property) {
    case kTweenLeft:
      object.SetLeft(value);
      break;
    case kTweenTop:
      object.SetTop(value);
      break;
    case kTweenAlpha:
      object.SetAlpha(value);
      break;
    case kTweenXScale:
      object.SetXScale(value);
      break;
    case kTweenYScale:
      object.SetYScale(value);
      break;
    case kTweenRotate:
      object.SetRotate(value);
      break;
  }
}

void MergeRecordedProperty(CLayerHistory& history, const std::string& id, const std::string& name,
                           const std::string& value, int32_t line) {
  std::vector<CScriptBlock>& blocks = history[id];
  for (CScriptBlock& block : blocks) {
    if (block.name != "lyprop") continue;
    block.params[name] = value;
    return;
  }
  blocks.emplace_back("lyprop", CScriptBlock::Params{{"id", id}, {name, value}}, line);
}

std::vector<std::string> RemoveRecordedTweens(CLayerHistory& history, const std::string& id) {
  std::vector<std::string> params;
  auto it = history.find(id);
  if (it == history.end()) return params;
  std::erase_if(it->second, [&](const CScriptBlock& block) {
    if (block.name != "lytween") return false;
    params.push_back(block.Get("param"));
    return true;
  });
  return params;
}

}  // namespace corvane
