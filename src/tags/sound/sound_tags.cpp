// Tags: splay, sfadein, sstop, sfadeout, sfade, sxfade (music); seplay,
// sefadein, sestop, sefadeout (effects by id); voice and /voice (an effect
// that the message page records, so the backlog can play it again). Blocks
// the engine replays itself (internal) play their sound but leave the save
// records alone.
#include <cstdlib>
#include <string>

#include "engine/corvane.h"
#include "engine/tag_table.h"
#include "tags/sound/sound_messages.h"
#include "tags/standard_tags.h"

namespace corvane {
namespace {

int32_t IntParam(const CScriptBlock& b, const char* name, int32_t fallback) {
  return b.Has(name) ? std::atoi(b.Get(name).c_str()) : fallback;
}

// Music loops unless loop is "0".
bool MusicLoops(const CScriptBlock& b) { return !b.Has("loop") || b.Get("loop") != "0"; }

// The file message, with the tag's own place in the script. The place is
// taken now: by the time a sound decoded off the frame fails, the script
// has moved on.
CSoundManager::FailureReport FileFailure(CCorvane& engine, const CScriptBlock& b) {
  return [&engine, file = engine.CurrentFile(), line = b.line, tag = b.name, sound = b.Get("file")] {
    engine.Log(1, kSoundFileFailure, file.c_str(), line, tag.c_str(), sound.c_str());
  };
}

void LogFileFailure(CCorvane& engine, const CScriptBlock& b) { FileFailure(engine, b)(); }

// A file that exists is decoded off the frame: whether it decodes is known
// a frame or more later, and then the same message is logged.
void NoteFileFailure(CCorvane& engine, CSoundManager& manager, int32_t channel, const CScriptBlock& b) {
  if (channel != 0) manager.SetFailureReport(channel, FileFailure(engine, b));
}

// What a save restarts: the block of a looping track. A track that does
// not loop, or that failed after the old one stopped, leaves no music to
// restore.
void RecordMusic(CCorvane& engine, const CScriptBlock& b, bool playing, bool internal) {
  if (internal) return;
  CSoundRecords& records = engine.Sound().Records();
  if (playing && MusicLoops(b)) {
    records.musicTag = b;
    records.hasMusic = true;
  } else {
    records.hasMusic = false;
  }
}

void PlayMusic(CCorvane& engine, CScriptBlock& b, bool internal) {
  const bool failed = engine.Sound().PlayMusic(b.Get("file"), MusicLoops(b), IntParam(b, "time", 0),
                                               IntParam(b, "gain", 1000));
  if (failed)
    LogFileFailure(engine, b);
  else
    NoteFileFailure(engine, engine.Sound().Music(), engine.Sound().MusicChannel(), b);
  RecordMusic(engine, b, !failed, internal);
}

void StopMusic(CCorvane& engine, CScriptBlock& b, bool internal) {
  engine.Sound().StopMusic(IntParam(b, "time", 0));
  if (!internal) engine.Sound().Records().hasMusic = false;
}

void FadeMusic(CCorvane& engine, CScriptBlock& b, bool internal) {
  engine.Sound().FadeMusic(IntParam(b, "time", 0), IntParam(b, "gain", 0));
  // A restored track plays at the gain it was faded to.
  CSoundRecords& records = engine.Sound().Records();
  if (!internal && records.hasMusic) records.musicTag.params["gain"] = b.Get("gain");
}

void CrossFadeMusic(CCorvane& engine, CScriptBlock& b, bool internal) {
  const bool failed = engine.Sound().CrossFadeMusic(b.Get("file"), MusicLoops(b), IntParam(b, "time", 0),
                                                    IntParam(b, "gain", 1000));
  if (failed)
    LogFileFailure(engine, b);
  else
    NoteFileFailure(engine, engine.Sound().Music(), engine.Sound().MusicChannel(), b);
  RecordMusic(engine, b, !failed, internal);
}

void PlayEffect(CCorvane& engine, CScriptBlock& b, bool internal) {
  const std::string id = b.Get("id");
  CGameSound& sound = engine.Sound();
  sound.DropEffect(id);
  // The looping effect recorded under the id has just stopped.
  if (!internal) sound.Records().otherTags.erase(id);
  if (IntParam(b, "skippable", 0) != 0 && engine.IsSkipping()) return;
  int32_t gain = 1000;
  if (CVariant* value = engine.Variables().Find("s.segain." + id)) gain = value->GetInt();
  const bool loop = b.Flag("loop");
  if (sound.PlayEffect(id, b.Get("file"), loop, IntParam(b, "time", 0), gain)) {
    LogFileFailure(engine, b);
    return;
  }
  NoteFileFailure(engine, sound.Effects(), sound.EffectChannel(id), b);
  if (loop && !internal) sound.Records().otherTags[id] = b;
}

void StopEffect(CCorvane& engine, CScriptBlock& b, bool internal) {
  const std::string id = b.Get("id");
  engine.Sound().StopEffect(id, IntParam(b, "time", 0));
  if (!internal) engine.Sound().Records().otherTags.erase(id);
}

void Voice(CCorvane& engine, CScriptBlock& b, bool internal) {
  engine.Messages().Record(b, internal);
  PlayEffect(engine, b, internal);
}

void EndVoice(CCorvane& engine, CScriptBlock& b, bool internal) {
  engine.Messages().Record(b, internal);
}

}  // namespace

void RegisterSoundTags(CTagTable& table) {
  table.Register("splay", PlayMusic);
  table.Register("sfadein", PlayMusic);
  table.Register("sstop", StopMusic);
  table.Register("sfadeout", StopMusic);
  table.Register("sfade", FadeMusic);
  table.Register("sxfade", CrossFadeMusic);
  table.Register("seplay", PlayEffect);
  table.Register("sefadein", PlayEffect);
  table.Register("sestop", StopEffect);
  table.Register("sefadeout", StopEffect);
  table.Register("voice", Voice);
  table.Register("/voice", EndVoice);
}

}  // namespace corvane
