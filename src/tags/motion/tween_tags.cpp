// Tags: lytween, lytweendel, tweenset, /tweenset.
#include <memory>

#include "tags/standard_tags.h"
#include "base/parse_int.h"
#include "engine/corvane.h"
#include "engine/tag_table.h"
#include "motion/easing.h"
#include "motion/ttween.h"
#include "tags/motion/tween_tag_history.h"
#include "tags/motion/tween_tag_state.h"
#include "tags/layer/layer_messages.h"

namespace corvane {
namespace {

using CStatePtr = std::shared_ptr<CTweenTagState>;

// What a tween id names: a layer node (the root for "!"), or a display
// object registered by name ("~name"), which has no node.
struct CTweenTarget {
  std::shared_ptr<IDisplayObject> object;
  CCorvaneLayerPtr node;
};

bool IsNamedId(const std::string& id) { return !id.empty() && id[0] == '~'; }

bool FindTarget(CCorvane& engine, const std::string& id, CTweenTarget& out) {
  const CCorvaneLayerPtr& root = engine.Graphics().Root();
  if (!root) return false;
  CDisplayNodePtr found;
  if (!root->FindChild(id, found) && found) {
    out.node = std::dynamic_pointer_cast<CCorvaneLayer>(found);
    out.object = found;
    return true;
  }
  if (id == "!") {
    out.node = root;
    out.object = root;
    return true;
  }
  if (IsNamedId(id)) {
    auto& named = engine.Graphics().TopLevelObjects();
    auto it = named.find(id.substr(1));
    if (it != named.end() && it->second) {
      out.object = it->second;
      return true;
    }
  }
  return false;
}

void Attach(CTweenTagState& state, const CTweenTarget& target, const std::string& id, TweenHandle handle) {
  if (target.node)
    target.node->AttachTween(std::make_shared<CRegisteredLayerTween>(handle));
  else if (IsNamedId(id))
    state.AttachNamed(id, handle);
}

// The script waits (state 4) until every marked tween has completed or gone.
void WaitForTweens(CCorvane& engine, const std::vector<std::weak_ptr<bool>>& marks) {
  if (marks.empty()) return;
  for (const std::weak_ptr<bool>& mark : marks)
    engine.Caret().waitWhile.push_back([mark] { return IsTweenStillRunning(mark); });
  engine.SetState(kStateWaiting);
}

void RunLayerDelete(CCorvane& engine, const CScriptBlock& block, bool internal) {
  const TagHandler* handler = engine.Tags().Find("lydel");
  if (!handler) return;
  // Called directly: the parameters were substituted when lytween ran.
  CScriptBlock copy = block;
  copy.name = "lydel";
  (*handler)(engine, copy, internal);
}

const std::string& TextOr0(const CScriptBlock& b, const std::string& key) {
  static const std::string zero = "0";
  return b.Has(key) ? b.Get(key) : zero;
}

void LyTween(const CStatePtr& state, CCorvane& engine, CScriptBlock& b, bool internal) {
  state->Follow(engine.Graphics().Root());
  const std::string& id = b.Get("id");
  CTweenTarget target;
  if (!FindTarget(engine, id, target)) {
    engine.Log(2, kLayerNotFound, engine.CurrentFile().c_str(), b.line, b.name.c_str(), id.c_str());
    return;
  }
  ETweenProperty property;
  if (!TweenPropertyFromName(b.Get("param"), property)) return;

  const int32_t from = TweenValueFromScript(property, Atoi32(b.Get("from")));
  const int32_t to = TweenValueFromScript(property, Atoi32(b.Get("to")));
  auto tween = std::make_unique<TTween<int32_t>>();
  tween->from = from;
  tween->to = to;
  tween->duration = Atoi32(b.Get("msec"));
  tween->delay = Atoi32(b.Get("delay"));
  tween->ease = EaseTypeFromName(b.Get("ease"));
  if (b.Has("loop"))
    tween->repeatCount = Atoi32(b.Get("loop"));
  else if (b.Has("repeat"))
    tween->repeatCount = Atoi32(b.Get("repeat"));
  else if (b.Has("yoyo"))
    tween->yoyoCount = Atoi32(b.Get("yoyo"));
  const int32_t repeatCount = tween->repeatCount;
  const int32_t yoyoCount = tween->yoyoCount;
  tween->BindWeak(target.object,
                  [property](IDisplayObject& object, int32_t value) { WriteTweenProperty(object, property, value); });

  const bool sync = b.Flag("sync");
  const bool remove = b.Flag("delete");
  const bool event = b.Has("file") || b.Has("label") || b.Has("handler");
  CTweenDoneMark mark = sync ? std::make_shared<bool>(false) : nullptr;
  if (sync || remove || event) {
    // The tags' state lives as long as the engine: a tween outliving it
    // completes into nothing.
    std::weak_ptr<CTweenTagState> alive = state;
    CCorvane* owner = &engine;
    tween->onComplete = [alive, owner, mark, remove, event, block = b, internal] {
      if (mark) *mark = true;
      if (!alive.lock()) return;
      if (remove)
        RunLayerDelete(*owner, block, internal);
      else if (event && !mark)
        owner->FireLayerEvent(kEventClick, true, block);
    };
  }

  if (state->IsQueueOpen()) {
    state->Queue().Append(std::move(tween));
    state->AddQueueId(id);
    if (mark) state->AddQueueSync(mark);
  } else {
    WriteTweenProperty(*target.object, property, from);
    TweenHandle handle = CTweenRegistry::Instance().RegisterTween(std::move(tween));
    Attach(*state, target, id, handle);
    if (mark) WaitForTweens(engine, {mark});
  }

  if (internal) return;
  // Only -1 asks for an endless tween. Other negative counts run forever
  // too, but a save keeps them as the value they head for.
  const bool endless = repeatCount == -1 || yoyoCount == -1;
  if (!endless && !remove) {
    // A save holds where the tween ends.
    const bool backToStart = repeatCount == 0 && yoyoCount % 2 == 1;
    MergeRecordedProperty(engine.LayerTags(), id, b.Get("param"), TextOr0(b, backToStart ? "from" : "to"), b.line);
  } else {
    // Runs again after loading.
    engine.LayerTags()[id].push_back(b);
  }
}

void LyTweenDel(const CStatePtr& state, CCorvane& engine, CScriptBlock& b, bool internal) {
  state->Follow(engine.Graphics().Root());
  const std::string& id = b.Get("id");
  CTweenTarget target;
  if (FindTarget(engine, id, target)) {
    if (target.node) {
      target.node->FinishTweens();
    } else {
      for (TweenHandle handle : state->TakeNamed(id)) CTweenRegistry::Instance().FinishTween(handle);
    }
  }
  if (internal) return;
  CCorvane::LayerHistory& history = engine.LayerTags();
  std::vector<std::string> params = RemoveRecordedTweens(history, id);
  // The stopped tweens stay where they were left; a loaded game must show
  // them there too. A tween that deleted its layer leaves nothing to record.
  CTweenTarget after;
  if (!params.empty() && FindTarget(engine, id, after)) {
    // A node's prepared generation: a property set since the last commit is
    // already in the record and must not be overwritten by the shown value.
    const std::shared_ptr<IDisplayObject> current = after.node ? after.node->GetBackHolder() : after.object;
    for (const std::string& param : params) {
      ETweenProperty property;
      if (TweenPropertyFromName(param, property))
        MergeRecordedProperty(history, id, param, IntToString(ReadTweenProperty(*current, property)), b.line);
    }
  }
  auto it = history.find(id);
  if (it != history.end() && it->second.empty()) history.erase(it);
}

void TweenSet(const CStatePtr& state, CCorvane& engine, CScriptBlock&, bool) {
  state->Follow(engine.Graphics().Root());
  if (!state->IsQueueOpen()) state->OpenQueue();
}

void TweenSetEnd(const CStatePtr& state, CCorvane& engine, CScriptBlock&, bool) {
  state->Follow(engine.Graphics().Root());
  if (!state->IsQueueOpen()) return;
  std::vector<std::string> ids;
  std::vector<std::weak_ptr<bool>> syncs;
  std::unique_ptr<CTweenQueue> queue = state->TakeQueue(ids, syncs);
  TweenHandle handle = CTweenRegistry::Instance().RegisterTween(std::move(queue));
  for (const std::string& id : ids) {
    CTweenTarget target;
    if (FindTarget(engine, id, target)) Attach(*state, target, id, handle);
  }
  // A sync tween inside the set could not start its wait before the set
  // ran: the script would have waited for a queue never registered.
  WaitForTweens(engine, syncs);
}

template <void (*Handler)(const CStatePtr&, CCorvane&, CScriptBlock&, bool)>
TagHandler Bind(const CStatePtr& state) {
  return [state](CCorvane& engine, CScriptBlock& b, bool internal) { Handler(state, engine, b, internal); };
}

}  // namespace

void RegisterTweenTags(CTagTable& table) {
  auto state = std::make_shared<CTweenTagState>();
  table.Register("lytween", Bind<LyTween>(state));
  table.Register("lytweendel", Bind<LyTweenDel>(state));
  table.Register("tweenset", Bind<TweenSet>(state));
  table.Register("/tweenset", Bind<TweenSetEnd>(state));
}

}  // namespace corvane
