#pragma once
// The engine's tags, registered by the program and by test fixtures into an
// engine's tag table. The interpreter core knows none of them.
#include "engine/tag_table.h"

namespace corvane {

// Every tag below, then the tags with no effect on this platform.
void RegisterStandardTags(CTagTable& table);

// Registration, one function per group of tags.
void RegisterControlFlowTags(CTagTable& table);
void RegisterWaitTags(CTagTable& table);
void RegisterVarTags(CTagTable& table);
void RegisterFileTags(CTagTable& table);
void RegisterInputTags(CTagTable& table);
void RegisterLayerTags(CTagTable& table);
void RegisterAnimeTags(CTagTable& table);
void RegisterTweenTags(CTagTable& table);
void RegisterTransitionTags(CTagTable& table);
void RegisterEventTags(CTagTable& table);
void RegisterPlayModeTags(CTagTable& table);
void RegisterMessageTags(CTagTable& table);
void RegisterLinkTags(CTagTable& table);
void RegisterBacklogTags(CTagTable& table);
void RegisterLuaTags(CTagTable& table);
void RegisterSoundTags(CTagTable& table);
void RegisterSaveTags(CTagTable& table);
void RegisterVideoTags(CTagTable& table);
void RegisterDebugTags(CTagTable& table);
// httpget, httppost, openbrowser, unison.
void RegisterNetTags(CTagTable& table);
void RegisterSliderTags(CTagTable& table);
void RegisterWidgetTags(CTagTable& table);
// Tags with no effect on this platform: accepted and ignored, so scripts using them run.
void RegisterPlaceholderTags(CTagTable& table);

}  // namespace corvane
