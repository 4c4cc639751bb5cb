/*
 * Fills a tag table with every group of engine tags by calling each group's registration function
 * in turn. The placeholder tags, which are accepted and ignored, go last, after every group that
 * has real handlers.
 */
#include "tags/standard_tags.h"

namespace corvane {

void RegisterStandardTags(CTagTable& table) {
  RegisterControlFlowTags(table);
  RegisterWaitTags(table);
  RegisterVarTags(table);
  RegisterFileTags(table);
  RegisterInputTags(table);
  RegisterLayerTags(table);
  RegisterAnimeTags(table);
  RegisterTweenTags(table);
  RegisterTransitionTags(table);
  RegisterEventTags(table);
  RegisterPlayModeTags(table);
  RegisterMessageTags(table);
  RegisterLinkTags(table);
  RegisterBacklogTags(table);
  RegisterLuaTags(table);
  RegisterSoundTags(table);
  RegisterSaveTags(table);
  RegisterVideoTags(table);
  RegisterDebugTags(table);
  RegisterNetTags(table);
  RegisterSliderTags(table);
  RegisterWidgetTags(table);
  RegisterPlaceholderTags(table);
}

}  // namespace corvane
