#include "engine/corvane.h"

#include <algorithm>
#include <cstdarg>

#include "base/charset.h"
#include "base/clock.h"
#include "base/file.h"
#include "base/parse_int.h"
#include "render/renderer_setup.h"
#include "debugging/process_communication.h"
#include "debugging/server_socket.h"
#include "engine/backlog_voice_links.h"
#include "engine/debug_actor.h"
#include "engine/engine_messages.h"
#include "engine/sound_wait_source.h"
#include "engine/picture_look_ahead.h"
#include "engine/system_variables.h"
#include "input/input_pointer_source.h"
#include "engine/engine_lua_host.h"
#include "lua/lua_binding.h"
#include "sound/null_audio_output.h"
#include "vars/dynamic_variables.h"

namespace corvane {
namespace {

// Keeps the dispatcher's re-entry depth for the duration of one block.
class CDepthGuard {
 public:
  explicit CDepthGuard(int& depth) : depth(depth) { ++depth; }
  ~CDepthGuard() { --depth; }

 private:
  int& depth;
};

bool IsMaskedParameter(const std::string& name) { return name == "pass" || name == "key"; }

// The mixer's rate: AUDIO_RATE from system.ini when it is a rate sources
// may have, else 44100.
uint32_t AudioRateFromConfig() {
  int32_t rate = CDynamicVariables::Instance().GetInt("ini.AudioRate");
  return rate >= 8000 && rate <= static_cast<int32_t>(kMaxSoundSampleRate) ? static_cast<uint32_t>(rate)
                                                                             : kDefaultOutputRate;
}

}  // namespace

CCorvane::CCorvane(std::shared_ptr<CFileFactory> files, std::shared_ptr<IClock> clock)
    : files(std::move(files)),
      clock(std::move(clock)),
      random(static_cast<uint32_t>(this->clock->CalendarSeconds())),
      luaHost(std::make_unique<CEngineLuaHost>(*this)),
      lua(std::make_unique<CLua>(luaHost.get())),
      variables(std::make_unique<CCorvaneVariables>()),
      scripts(
          this->files,
          [this](const std::string& code, const std::string& chunk, std::string& error) {
            if (!lua->RunSource(code, chunk)) return false;
            error = lua->LastError();
            return true;
          },
          [this](const std::string& message) { Log(1, "%s", message.c_str()); }),
      saveFiles([this](const std::string& name) {
        Log(1, kSaveWriteFailed, name.c_str());
      }) {
  variables->quoteCharacters.insert('\'');
  pointer = std::make_shared<CInputPointerSource>(*input);
  backlog = std::make_shared<CBacklogView>(*this, backlogPages, messages);
  waitSources.backlog = backlog;
  backlogPages->SetVoiceLinks(std::make_shared<CBacklogVoiceLinks>(*this));
  audio = std::make_unique<CSoundOutput>(std::make_shared<CSoundMixer>(AudioRateFromConfig()));
  sound = std::make_unique<CGameSound>(MakeStandardSoundLoaders(this->files), audio->Mixer());
  // Until the runner gives it a device, sound plays silently on the engine
  // clock, so sounds last as long as they are and their waits end.
  {
    auto paced = std::make_unique<CNullAudioOutput>(this->clock);
    std::string error;
    if (!paced->Open(audio->Mixer(), error)) audio->SetOutput(std::move(paced));
  }
  waitSources.sound = std::make_shared<CSoundWaitSource>(*this, *sound);
  video = std::make_shared<CVideoPlayer>(*graphics);
  video->SetSoundMixer(audio->Mixer());
  waitSources.video = video;
}

bool CCorvane::InitGraphics(const CGraphicsSetup& setup) { return graphics->Init(setup, files); }

CCorvane::~CCorvane() {
  if (debugChannel) {
    // The last lines and the goodbye, with its terminating zero.
    if (logger.Mode() == 2) {
      std::string text = logger.TakeChannelText();
      if (!text.empty()) debugChannel->Send(std::string_view(text.c_str(), text.size() + 1));
    }
    debugChannel->Send(std::string_view("EXIT", 5));
    debugChannel->Drain(kDebugChannelGoodbyeMs);
  }
  DropDebugServer();
  // The sound-finish handlers and the voice links refer to this engine.
  waitSources.sound = std::make_shared<CNoSound>();
  sound.reset();
}

bool CCorvane::Reset() {
  CDynamicVariables& config = CDynamicVariables::Instance();
  std::string boot = config.GetString("ini.Boot");
  charset = CharsetFromName(config.GetString("ini.Charset"));
  scripts.SetCharset(charset);
  logger.SetCharset(charset);

  PostJumpCleanup();
  // A field or dialog of the game being left goes with it; whatever it was
  // to set stays unset.
  widgets->Cancel();
  // Every play-mode setting, the menu requests and the engine event and key
  // handlers start over; the modes stop without firing their handlers,
  // which belong to the game being left.
  playModes = CPlayModes();
  // Lua's globals and its tag filter stay; the engine's hooks go.
  lua->ClearHooks();

  variables = std::make_unique<CCorvaneVariables>();
  variables->quoteCharacters.insert('\'');
  variables->charsetCode = charset;

  macroFiles = {"macro.iet"};

  if (!graphics->IsInitialised()) {
    CGraphicsSetup setup;
    setup.renderers = std::make_shared<CGraphicRenderer>();
    RegisterSoftwareRenderer(*setup.renderers, nullptr, pointer);
    setup.clientWidth = config.GetInt("ini.Width") > 0 ? config.GetInt("ini.Width") : 800;
    setup.clientHeight = config.GetInt("ini.Height") > 0 ? config.GetInt("ini.Height") : 600;
    setup.surfaceCacheSize = config.GetInt("ini.SurfaceCacheSize");
    setup.decodeAheadSize = DecodeAheadSizeFromConfig(config);
    setup.sidePicture = config.GetString("ini.SidePicture");
    setup.charset = charset;
    if (graphics->Init(setup, files)) return true;
  }
  // The backlog lets go of its renderer before the layers go; its pages stay.
  backlogPages->Close();
  // The old message layers go before the tree they draw over.
  if (messages) waitSources.messages = std::make_shared<CNoMessageLayers>();
  messages.reset();
  // A movie of the game being left stops with it, and so does a request.
  video->Stop();
  waitSources.http = std::make_shared<CNoHttpRequest>();
  graphics->ResetRoot();
  layerTags.clear();
  messages = std::make_shared<CMessageLayers>(*graphics, files, charset);
  waitSources.messages = messages;
  backlog = std::make_shared<CBacklogView>(*this, backlogPages, messages);
  waitSources.backlog = backlog;
  deferredLayerEvents.clear();
  sound->Reset(MakeStandardSoundLoaders(files, charset));
  DropDebugServer();

  caret = CCaret(boot, 0);
  callStack.clear();
  insideMenu = false;
  menuNesting = 0;
  runToLine = 0;

  logger.SetMode(config.GetInt("ini.DebugMode"));
  logger.SetLevel(config.GetInt("ini.DebugLevel"));

  std::string saveFolder = config.GetString("SaveDataPath");
  saveFiles.SetFolder(saveFolder);
  for (const char* name : {"s.bgmvol", "s.sevol", "s.voicevol", "s.automodewait"}) variables->SetInt(name, 1000);
  saveFiles.LoadSystemFile("saveg.dat", kSaveKindGlobal, *variables, readMarks);
  saveFiles.LoadSystemFile("system.dat", kSaveKindSystem, *variables, readMarks);
  SetEngineSystemVariables();
  // Now, not at the next frame: a restore replays its music and effects
  // before that frame mixes them.
  ApplySoundVolumes();
  variables->SetString("s.current_message_layer", messages->CurrentLayerName());

  const uint16_t port = static_cast<uint16_t>(config.GetInt("ini.DebugServer"));
  if (port > 1023 && port < 49152) {
    debugActors = std::make_unique<CDebugActorFactory>(*this, port);
    debugServer = std::make_unique<CServerSocket>(debugActors.get(), port);
  }

  std::string name = caret.file;
  if (LoadScript(name)) return true;
  caret.file = name;
  return false;
}

void CCorvane::SetEngineSystemVariables() { SetEngineSystemVariablesOf(*variables); }

void CCorvane::ApplySoundVolumes() {
  sound->ApplyVolumes(variables->GetInt("s.bgmvol"), variables->GetInt("s.sevol"),
                      [this](const std::string& id, int32_t& gain) {
                        CVariant* value = variables->Find("s.segain." + id);
                        if (!value) return false;
                        gain = value->GetInt();
                        return true;
                      });
}

bool CCorvane::LoadScript(std::string& name) { return scripts.Load(name); }

void CCorvane::Update(uint64_t now) {
  frameTime = now;
  struct CUpdating {
    CCorvane& engine;
    explicit CUpdating(CCorvane& engine) : engine(engine) {
      engine.updating = true;
      engine.restoredThisUpdate = false;
    }
    ~CUpdating() { engine.updating = false; }
  } updatingNow(*this);
  widgets->ReleaseDeferred();
  widgets->Pump(now, [this] {
    if (droppedTypingLogged) return;
    droppedTypingLogged = true;
    Log(1, kTypedCharactersDropped);
  });
  video->Update(now);
  graphics->Update();
  firstClickHandled = firstRolloverHandled = false;
  audio->Pump();
  sound->Update();
  for (const auto& report : sound->TakeFailures()) report();
  ServiceDebugAids();
  ApplySoundVolumes();
  lua->CallHook(ELuaHook::kEnterFrame);
  if (PlayModeKeys()) return;
  EndConditionWait();
  // Before the blocks run too, so the worker starts on a scene while this
  // thread builds it.
  PlanDecodeAhead();
  StepLoop();
  PlanDecodeAhead();
}

void CCorvane::ServiceDebugAids() {
  if (logger.Mode() == 2 && debugChannel) {
    std::string text = logger.TakeChannelText();
    if (!text.empty()) debugChannel->Send(std::string_view(text.c_str(), text.size() + 1));
    debugChannel->Update();
  }
  if (debugServer) {
    servingDebug = true;
    debugServer->Update();
    servingDebug = false;
    retiredDebugServer.reset();
    retiredDebugActors.reset();
  }
}

void CCorvane::DropDebugServer() {
  // Only the server being updated must wait; one made by the same reset
  // is not answering anything yet.
  if (servingDebug && debugServer && !retiredDebugServer) {
    retiredDebugServer = std::move(debugServer);
    retiredDebugActors = std::move(debugActors);
  }
  debugServer.reset();
  debugActors.reset();
}

void CCorvane::OpenDebugChannel() {
  if (debugChannel) return;
  debugChannel = std::make_unique<CProcessCommunication>(kDebugChannelName, 0);
  debugChannel->SetCharset(charset);
}

CWidgetKit CCorvane::WidgetKit() {
  return CWidgetKit(graphics->SharedLayerFactory(), graphics->SharedSurfaceFactory(), graphics->SharedLoaders(), files,
                    charset);
}

void CCorvane::PlanDecodeAhead() {
  CDecodeAhead* ahead = graphics->IsInitialised() ? graphics->DecodeAhead() : nullptr;
  if (!ahead) return;
  // Planned again only when the caret moved.
  CPlanPoint point{caret.file, caret.index, callStack.size(), caret.pending.size(), macroFiles.size()};
  if (point == plannedAt) return;
  if (PassedOnlyPlainBlocks(point)) return;
  plannedAt = point;
  plainCheckedTo = point.index;
  ahead->Plan(LookAheadPictures(scripts, tags, caret, callStack, macroFiles, kLookAheadBlocks));
}

bool CCorvane::PassedOnlyPlainBlocks(const CPlanPoint& point) const {
  // Text runs a block or two a frame: the pictures ahead stay the same as
  // long as the caret only went forward over blocks that load none and go
  // nowhere else. The far end of the window is looked at again after a
  // stretch of such blocks.
  if (point.file != plannedAt.file || point.calls != plannedAt.calls || point.pending != 0 ||
      plannedAt.pending != 0 || point.macroFiles != plannedAt.macroFiles || point.index <= plannedAt.index ||
      point.index - plannedAt.index > kPlainStretch)
    return false;
  const CScriptFile* file = scripts.Find(point.file);
  if (!file || static_cast<size_t>(point.index) > file->blocks.size()) return false;
  for (int32_t i = std::max(plannedAt.index, plainCheckedTo); i < point.index; ++i) {
    const std::string& name = file->blocks[static_cast<size_t>(i)].name;
    // Unknown names are macro calls; declared tags load pictures or jump.
    if (!tags.Has(name) || tags.LookAhead(name)) return false;
  }
  plainCheckedTo = point.index;
  return true;
}

void CCorvane::EndConditionWait() {
  if (caret.state != kStateWaiting || caret.waitWhile.empty()) return;
  for (const auto& running : caret.waitWhile)
    if (running && running()) return;
  caret.ClearWaits();
  PostJumpCleanup();
  SetState(kStateRunning);
}

void CCorvane::Shutdown() {
  if (autoSaveMode != 0 && messages) {
    // Whatever the game was waiting on ends with the program: the save
    // resumes where the script would have gone on. Blocks still queued on
    // the caret are saved with it and run after loading.
    const int32_t state = caret.state;
    if (state != kStateRunning && state != kStateClickWait && state != kStateStopped && state != kStateEnd) {
      caret.state = caret.previousState == kStateClickWait || caret.previousState == kStateStopped
                        ? caret.previousState
                        : kStateRunning;
    }
    SaveSlot("autosave.dat", true);
    caret.state = state;
  }
  SaveSystemData(true);
}

void CCorvane::StepLoop() {
  for (;;) {
    switch (caret.state) {
      case kStateRunning: {
        if (!caret.pending.empty()) {
          CScriptBlock block = std::move(caret.pending.front());
          caret.pending.pop_front();
          ExecuteBlock(std::move(block), false);
        } else {
          const CScriptFile* file = caret.file.empty() ? nullptr : scripts.Find(caret.file);
          if (!file || caret.index < 0 || static_cast<size_t>(caret.index) >= file->blocks.size()) {
            if (Return()) {
              SetState(kStateEnd);
              return;
            }
            continue;
          }
          int32_t i = caret.index;
          std::set<int32_t>& marks = readMarks[caret.file];
          if (marks.insert(i).second && !playModes.skipUnread && playModes.commandSkip) {
            // Unread text stops the skip. Its handler may move the position;
            // then the loop starts again from there.
            const std::string fileName = caret.file;
            const size_t depth = callStack.size();
            SetCommandSkip(false, false);
            if (caret.file != fileName || caret.index != i || callStack.size() != depth || !caret.pending.empty())
              continue;
          }
          ++caret.index;
          ExecuteBlock(file->blocks[static_cast<size_t>(i)], false);
        }
        if (caret.state == kStateEnd) return;
        if (caret.state != kStateRunning) return;
        break;
      }
      case kStateClickWait:
      case kStateStopped:
      case kStateWaiting:
        if (WaitingChecks() == ECheck::Stop) return;
        break;
      case kStateTransition:
      case kStateHidden:
      case kStateBacklog:
      case kStateVideo:
      case kStateHttp:
        if (StateCheck() == ECheck::Stop) return;
        break;
      default:
        // Dialogs and restoring end through their own components.
        return;
    }
  }
}

void CCorvane::Substitute(CScriptBlock& block, std::string* trace) {
  for (auto& [name, value] : block.params) {
    size_t dollars = 0;
    while (dollars < value.size() && value[dollars] == '$') ++dollars;
    if (dollars == 0) {
      if (trace) *trace += " " + name + "=\"" + (IsMaskedParameter(name) ? std::string("***") : value) + "\"";
      continue;
    }
    std::string original = value;
    std::string result = value.substr(dollars);
    for (size_t k = 0; k < dollars; ++k) result = variables->EvaluateToString(result);
    value = std::move(result);
    if (trace) {
      bool masked = IsMaskedParameter(name);
      *trace += " " + name + "=\"" + (masked ? std::string("***") : original) + "\"(" +
                (masked ? std::string("***") : value) + ")";
    }
  }
}

void CCorvane::ExecuteBlock(CScriptBlock block, bool internal) {
  if (block.name.empty()) return;
  if (dispatchDepth >= kMaxDispatchDepth) {
    Log(1, kTagsNestedTooDeep, caret.file.c_str(), block.line, block.name.c_str());
    return;
  }
  CDepthGuard guard(dispatchDepth);
  ++blocksRun;

  bool trace = !internal && logger.Enabled(3);
  std::string traceText;
  Substitute(block, trace ? &traceText : nullptr);
  if (trace) {
    if (block.line >= 1)
      Log(3, kTagTrace, caret.file.c_str(), block.line, block.name.c_str(), traceText.c_str());
    else
      Log(3, kTagTraceWithoutLine, block.name.c_str(), traceText.c_str());
  }
  // After substitution: what a save's block names is judged as it runs.
  if (block.fromSave && RefusedFromSave(block)) return;
  if (!internal && runToLine != 0 && block.line >= runToLine) runToLine = 0;
  // Blocks Lua built itself carry line -1 and are not filtered.
  if (!internal && block.line != -1 && lua->HasTagFilter()) {
    bool drop = false;
    if (lua->TagFilter(block, drop))
      Log(1, kLuaTagFilterFailed, block.name.c_str(), lua->LastError().c_str());
    else if (drop)
      return;
  }

  if (const TagHandler* handler = tags.Find(block.name)) {
    (*handler)(*this, block, internal);
    return;
  }
  if (!CallMacro(block))
    Log(1, kUnknownTag, caret.file.c_str(), block.line, block.name.c_str());
}

bool CCorvane::CallMacro(const CScriptBlock& block) {
  std::vector<std::string> macroList = macroFiles;
  for (const std::string& file : macroList) {
    if (Call(file, block.name)) continue;
    if (CCorvaneVariables* scope = variables->TopScope())
      for (const auto& [name, value] : block.params) scope->SetString(name, value);
    return true;
  }
  return false;
}

bool CCorvane::Jump(std::string file, const std::string& label) {
  if (file.empty()) file = caret.file;
  if (file.empty() || LoadScript(file)) return true;
  const CScriptFile* script = scripts.Find(file);
  if (!script) return true;
  int32_t index = 0;
  if (!label.empty()) {
    auto it = script->labels.find(label);
    if (it == script->labels.end()) return true;
    index = it->second;
  }
  caret = CCaret(file, index);
  PostJumpCleanup();
  return false;
}

bool CCorvane::Call(const std::string& file, const std::string& label) {
  if (callStack.size() >= kMaxCallDepth) return true;
  callStack.push_back(caret);
  if (Jump(file, label)) {
    callStack.pop_back();
    return true;
  }
  if (insideMenu) ++menuNesting;
  variables->PushScope();
  return false;
}

bool CCorvane::Return() {
  if (callStack.empty()) return true;
  caret = std::move(callStack.back());
  callStack.pop_back();
  if (insideMenu) {
    if (menuNesting != 0) {
      --menuNesting;
    } else {
      insideMenu = false;
      SaveSystemData(false);
    }
  }
  variables->PopScope();
  return false;
}

void CCorvane::PostJumpCleanup() {
  caret.noGlyph = false;
  waitSources.messages->HideClickGlyph();
}

bool CCorvane::FireHandlerBlock(const CScriptBlock& block) {
  if (block.name.empty()) return true;
  if (block.fromSave && RefusedFromSave(block, true)) return true;
  if (block.Has("file") || block.Has("label")) {
    bool failed = block.Flag("call") ? Call(block.Get("file"), block.Get("label"))
                                     : Jump(block.Get("file"), block.Get("label"));
    if (failed) return true;
  } else if (block.Has("handler")) {
    // The handler runs on an empty position and returns when done; the
    // return pops a scope, so give it one to pop.
    callStack.push_back(caret);
    caret = CCaret();
    variables->PushScope();
  } else {
    return true;
  }
  if (block.Has("handler")) {
    caret.pending.emplace_back(block.Get("handler"), block.params, block.line);
    caret.pending.back().fromSave = block.fromSave;
  }
  return false;
}

void CCorvane::SetState(int32_t state) {
  if (caret.state == kStateRestoring) return;
  caret.previousState = caret.state;
  caret.state = state;
  if ((state == kStateClickWait || state == kStateStopped) && !IsSkipping()) {
    SaveSystemData(false);
    if (autoSaveMode == 2) SaveSlot("autosave.dat", false);
  }
  // The end of the script leaves the saves to Shutdown, which the program
  // calls after the frame the script ends in: writing and syncing them here
  // would hold that frame back.
  if (state == kStateHidden) FireEngineEvent(kEventHideIn);
  if (state == kStateBacklog) FireEngineEvent(kEventBacklogIn);
  if (state == kStateClickWait) lua->CallHook(ELuaHook::kClickWaitIn);
  if (caret.previousState == kStateClickWait && state == kStateRunning) lua->CallHook(ELuaHook::kClickWaitOut);
}

void CCorvane::RestoreState() {
  const int32_t left = caret.state;
  caret.state = caret.previousState;
  // Layer events that came while the interpreter could not take them.
  std::vector<CScriptBlock> deferred;
  deferred.swap(deferredLayerEvents);
  for (const CScriptBlock& block : deferred) FireHandlerBlock(block);
  if (left == kStateHidden) FireEngineEvent(kEventHideOut);
  if (left == kStateBacklog) FireEngineEvent(kEventBacklogOut);
}

void CCorvane::FireLayerEvent(int kind, bool penetration, const CScriptBlock& block) {
  if (!penetration) {
    bool* mark = kind == 0 ? &firstClickHandled : kind == 1 ? &firstRolloverHandled : nullptr;
    if (mark) {
      if (*mark) return;
      *mark = true;
    }
  }
  FireWhenTaken(block);
}

void CCorvane::FireSoundFinish(const CScriptBlock& block) { FireWhenTaken(block); }

void CCorvane::FireWhenTaken(const CScriptBlock& block) {
  const int32_t state = caret.state;
  if (state == kStateRunning || state == kStateClickWait || state == kStateStopped || state == kStateWaiting)
    FireHandlerBlock(block);
  else
    deferredLayerEvents.push_back(block);
}

const char* CCorvane::GameCharsetFormat(const char* format) {
  if (charset == kCharsetUtf8) return format;
  auto it = convertedFormats.find(format);
  if (it == convertedFormats.end()) {
    std::string converted;
    if (Utf8ToCp932(format, converted)) converted = format;
    it = convertedFormats.emplace(format, std::move(converted)).first;
  }
  return it->second.c_str();
}

bool CCorvane::IsSkipping() const {
  return playModes.skipAllowed && (playModes.commandSkip || playModes.controlSkip || runToLine != 0);
}

void CCorvane::Log(int32_t level, const char* format, ...) {
  if (!logger.Enabled(level)) return;
  va_list args;
  va_start(args, format);
  logger.WriteV(level, static_cast<int>(callStack.size()), GameCharsetFormat(format), args);
  va_end(args);
}

}  // namespace corvane
