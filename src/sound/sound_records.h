#pragma once
// What a save keeps of the sound: the block of the looping music now
// playing and the blocks of looping effects by id. Loading a save replays
// them, which starts the music and the effects again; channels and fades
// are not saved.
#include <map>
#include <string>

#include "script/script_block.h"

namespace corvane {

struct CSoundRecords {
  // A looping track is playing and musicTag started it.
  bool hasMusic = false;
  CScriptBlock musicTag;
  // Looping effects by id.
  std::map<std::string, CScriptBlock> otherTags;

  void Clear() { *this = CSoundRecords(); }
};

}  // namespace corvane
