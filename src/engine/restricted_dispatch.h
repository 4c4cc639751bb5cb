#pragma once
// What a block read from a save file may run. Players trade saves, so a
// slot is untrusted bytes: its queued blocks, its handlers of every kind,
// its page and layer records may only draw the screen, play sound and go
// to places in the game's own scripts. Nothing from a save may build a tag
// from text (tag), load or write saves, touch files, call native or Lua
// code, or reach the network, and no file it names may lie outside the
// game.
#include <string>

#include "engine/tag_table.h"
#include "script/script_block.h"

namespace corvane {

// The records a slot keeps; each replays only the tags that record it.
enum class EReplayRecord {
  kLayer,     // lyc, lyprop, lytween, lyevent, lyedit, anime, video
  kMusic,     // splay, sfadein, sxfade
  kOther,     // seplay, sefadein
  kSetting,   // indent, prohibit
  kPage,      // the message tags a page records
};

// A tag a block from a save may run.
bool IsAllowedFromSave(const std::string& tag);
// A file parameter of the block names a place outside the game folder
// (absolute, a drive, a ".." component).
bool NamesOutsidePath(const CScriptBlock& block, int charset);
// A block from a save may run: it and the tag its "handler" parameter
// hands on are allowed tags or macros (calls into the game's own macro
// files), and every file it names lies inside the game.
bool MayRunFromSave(const CScriptBlock& block, const CTagTable& tags, int charset);
// A handler block from a save may fire: it goes to a place inside the game
// and the tag its "handler" parameter names is allowed (its own name is the
// tag that set it, which does not run again).
bool MayFireFromSave(const CScriptBlock& block, const CTagTable& tags, int charset);
// The block is one the record keeps and may run from a save.
bool IsReplayable(EReplayRecord record, const CScriptBlock& block, const CTagTable& tags, int charset);

}  // namespace corvane
