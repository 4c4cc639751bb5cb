#pragma once
// lyevent: attaches, removes, enables or disables a pointer-event handler of
// a layer. A handler hands a copy of its block to the interpreter, which
// runs it as an event (or defers it while it cannot take events).
#include <optional>
#include <string_view>

#include "script/script_block.h"

namespace corvane {

class CCorvane;

// The event kind (0-5) of a type name: click, rollover, rollout, dragin,
// drag, dragout.
std::optional<int> PointerEventFromName(std::string_view name);

void LayerEventTag(CCorvane& engine, CScriptBlock& block, bool internal);

}  // namespace corvane
