#pragma once
// The interpreter: the script position and call stack, the loaded scenario
// files, the tag table, the variable store and the save files. The runner
// resets it once and then updates it every frame.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "screen/graphics_core.h"
#include "display/pointer_source.h"
#include "base/random_numbers.h"
#include "engine/backlog_view.h"
#include "engine/caret.h"
#include "engine/engine_window.h"
#include "engine/logger.h"
#include "engine/message_layers.h"
#include "engine/play_mode.h"
#include "engine/script_cache.h"
#include "engine/tag_table.h"
#include "engine/video_player.h"
#include "engine/wait_sources.h"
#include "engine/widget_host.h"
#include "input/input.h"
#include "input/key_config.h"
#include "save/save_files.h"
#include "sound/game_sound.h"
#include "sound/sound_output.h"
#include "vars/corvane_variables.h"

namespace corvane {

class CFileFactory;
class IClock;
class CLua;
class CEngineLuaHost;
class CServerSocket;
class CDebugActorFactory;
class CProcessCommunication;

class CCorvane {
 public:
  using CCorvaneKeyConfig = corvane::CCorvaneKeyConfig;

  // How deep tags may re-enter the dispatcher (tag, elseif, Lua).
  static constexpr int kMaxDispatchDepth = 256;
  // How deep calls may nest; a macro calling itself without end stops here.
  static constexpr size_t kMaxCallDepth = 4096;

  CCorvane(std::shared_ptr<CFileFactory> files, std::shared_ptr<IClock> clock);
  ~CCorvane();
  CCorvane(const CCorvane&) = delete;
  CCorvane& operator=(const CCorvane&) = delete;

  // Returns true when the boot script cannot be loaded.
  bool Reset();
  void Update(uint64_t now);
  // Brings the saves up to date before the program ends; the end of the
  // script relies on it (it writes nothing itself).
  void Shutdown();

  // ---- dispatch ----
  void ExecuteBlock(CScriptBlock block, bool internal);
  // Runs a recorded block again: its handler only (never a macro), without
  // substitution, tracing or the Lua tag filter, with the internal flag set
  // so that it does not record itself again.
  void ReplayBlock(CScriptBlock block);
  bool LoadScript(std::string& name);

  // ---- control flow (true on failure) ----
  bool Jump(std::string file, const std::string& label);
  bool Call(const std::string& file, const std::string& label);
  // true when the call stack was empty.
  bool Return();
  void PostJumpCleanup();
  // false when the block moved the position.
  bool FireHandlerBlock(const CScriptBlock& block);

  // ---- states ----
  void SetState(int32_t state);
  void RestoreState();
  int32_t State() const { return caret.state; }
  bool IsSkipping() const;

  // ---- play modes ----
  CPlayModes& PlayModes() { return playModes; }
  // A forced start ignores whether the mode is allowed.
  void StartAutoMode(bool forced);
  void StopAutoMode();
  void SetCommandSkip(bool on, bool forced);
  void SetControlSkip(bool on);
  // Fires the engine event's handler block; false when it moved the position.
  bool FireEngineEvent(EEngineEvent event);
  // The text, sound, video, backlog and HTTP states the waits watch; each
  // subsystem replaces its stand-in when it lands.
  CWaitSources& WaitSources() { return waitSources; }
  // The message layers of this reset (the default one "" and "backlog").
  CMessageLayers& Messages() { return *messages; }
  // The backlog: its settings start over at each reset, its pages do not.
  CBacklogView& Backlog() { return *backlog; }
  // Music, effects and voices: the managers are made anew at each reset.
  CGameSound& Sound() { return *sound; }
  // The mixer they and movies play into, and the output the runner gives
  // it; both last the whole run.
  CSoundOutput& Audio() { return *audio; }
  // The full-screen movie; it lasts the whole run and stops at each reset.
  CVideoPlayer& Video() { return *video; }

  // ---- saves ----
  // The whole interpreter state as a slot image; the backlog only when
  // withBacklog. Maps and sets go out in key order, so the same state
  // always gives the same bytes.
  void WriteSlot(CSerializer& serializer, bool withBacklog);
  // Writes a slot file to the save folder; true on failure (logged, and
  // the file there before is kept).
  bool SaveSlot(const std::string& name, bool withBacklog);
  // Reads a slot file and rebuilds the game from it, then runs the onLoad
  // hook once. True, with the game left as it was, when the file is
  // missing, short, foreign or of another kind, and when a slot was already
  // restored in this frame (a restored game that loads again at once would
  // never leave the frame).
  bool LoadSlot(const std::string& name);
  // saveg.dat when forced or when a "g." variable changed; system.dat when
  // an "s." variable changed.
  void SaveSystemData(bool force);
  // Resets the engine and rebuilds the game from a loaded slot image.
  void RestoreSlot(CSerializer& serializer);

  // How many blocks the dispatcher has run (tags, macros and replays), so
  // tools can tell how much work a frame or a load did.
  uint64_t BlocksRun() const { return blocksRun; }

  // ---- logging ----
  // Level-1 messages begin "%s(%d): " with the current file and the line.
  void Log(int32_t level, const char* format, ...) __attribute__((format(printf, 3, 4)));
  CLogger& Logger() { return logger; }
  // An engine message (UTF-8) in the game's character set, for text that
  // reaches the script (result variables); it lives as long as the engine.
  const char* GameText(const char* utf8) { return GameCharsetFormat(utf8); }

  // ---- debugging aids ----
  // The name of the process channel the engine opens.
  static constexpr const char* kDebugChannelName = "Corvane_Debug";
  // How long the end of the program waits for a debugging tool to take the
  // last log text and the goodbye.
  static constexpr int kDebugChannelGoodbyeMs = 1000;
  // The debug server of this reset; null when DEBUG_SERVER names no port
  // it may use.
  CServerSocket* DebugServer() const { return debugServer.get(); }
  // Opens the process channel as the opening side unless the engine has
  // one already (ready or not: a tool started later is not noticed).
  void OpenDebugChannel();
  CProcessCommunication* DebugChannel() const { return debugChannel.get(); }
  // Empties the script cache and loads again the files of the call stack
  // and of the current position, then says so in a message box.
  void DebugReload();

  // ---- state the tags work on ----
  CCaret& Caret() { return caret; }
  std::deque<CCaret>& CallStack() { return callStack; }
  CCorvaneVariables& Variables() { return *variables; }
  CScriptCache& Scripts() { return scripts; }
  ReadMarks& Marks() { return readMarks; }
  std::vector<std::string>& MacroFiles() { return macroFiles; }
  CSaveFiles& SaveFiles() { return saveFiles; }
  const CTagTable& Tags() const { return tags; }
  CTagTable& Tags() { return tags; }
  CFileFactory& Files() { return *files; }
  std::shared_ptr<CFileFactory> FileFactory() const { return files; }
  IClock& Clock() { return *clock; }
  int Charset() const { return charset; }
  uint64_t FrameTime() const { return frameTime; }
  int32_t AutoSaveMode() const { return autoSaveMode; }
  void SetAutoSaveMode(int32_t mode) { autoSaveMode = mode; }
  bool InsideMenu() const { return insideMenu; }
  // The Lua object, its hooks and tag filter; the state lives as long as
  // the engine.
  CLua& Lua() { return *lua; }
  // The random numbers of var's "random" and Lua's random.
  CRandomNumbers& Random() { return random; }
  // The file the caret is in ("" when none).
  const std::string& CurrentFile() const { return caret.file; }

  // ---- graphics ----
  // Starts the renderer and the graphics environment. Called by the runner
  // before Reset; a reset without it starts a headless software renderer at
  // the game size.
  bool InitGraphics(const CGraphicsSetup& setup);
  // Tells the decoder ahead what the blocks after the caret will load (each
  // update does; the program also does before the first frame).
  void PlanDecodeAhead();
  CGraphicsCore& Graphics() { return *graphics; }
  // The input object as the layers' pointer (for the runner's layer factories).
  const std::shared_ptr<IPointerSource>& Pointer() const { return pointer; }
  // The main window, for caption, full screen and message boxes; may be null.
  void SetWindow(IEngineWindow* value) { window = value; }
  IEngineWindow* Window() const { return window; }
  // ---- layers ----
  // The blocks that built each layer, by layer path, in the order they are
  // replayed after a load.
  using LayerHistory = std::map<std::string, std::vector<CScriptBlock>>;
  LayerHistory& LayerTags() { return layerTags; }
  // A layer's pointer event fired (kind 0-5). Without penetration only the
  // first click and the first rollover of a frame are handled. In states
  // 0, 1, 3 and 4 the block fires at once; otherwise it waits until the
  // state is restored.
  void FireLayerEvent(int kind, bool penetration, const CScriptBlock& block);
  // A sound ended with a handler block set on it (setonsoundfinish). Like a
  // layer event, it fires at once in states 0, 1, 3 and 4 and otherwise
  // waits until the state is restored.
  void FireSoundFinish(const CScriptBlock& block);
  std::vector<CScriptBlock>& DeferredLayerEvents() { return deferredLayerEvents; }
  // ---- input ----
  // The frame loop attaches the input source and updates the input before
  // the engine. Key bindings made by keyconfig last for the whole run.
  CInput& Input() { return *input; }
  CCorvaneKeyConfig& KeyConfig() { return *keyConfig; }
  // A key of the role went down this frame (Enter with Alt held excepted).
  bool IsRolePushed(int32_t role) { return keyConfig->IsRoleDecided(role); }
  // A key of the role is held down.
  bool IsRoleHeld(int32_t role) { return keyConfig->IsRoleDown(role); }
  // ---- widgets ----
  // The text field, the in-game input method and the dialog of ime and
  // dialog; sliders are top-level display objects of the graphics core.
  CWidgetHost& Widgets() { return *widgets; }
  // The kit text fields and dialogs draw with (this reset's character set).
  CWidgetKit WidgetKit();

 private:
  void SetEngineSystemVariables();
  // s.bgmvol, s.sevol and the s.segain. family onto the channels.
  void ApplySoundVolumes();
  // Ends a state-4 wait whose waitWhile conditions have all cleared.
  void EndConditionWait();
  void StepLoop();
  // What a check decided: go on with the step loop or stop it for this frame.
  enum class ECheck { Continue, Stop };
  ECheck WaitingChecks();
  ECheck UserCommands();
  ECheck MenuCommand();
  ECheck HideCommand();
  ECheck BacklogCommand();
  // Sends the log text over the process channel and polls the channel
  // and the debug server.
  void ServiceDebugAids();
  // Drops the debug server; while it is answering (a reset run from Lua it
  // was sent), only once its update has returned.
  void DropDebugServer();
  ECheck ClickWaitCheck();
  ECheck WaitConditions();
  ECheck StateCheck();
  bool PlayModeKeys();
  void ShowClickGlyph();
  void SetLayersVisible(const std::vector<std::string>& ids, bool visible);
  void SetClickSkipped();
  void Substitute(CScriptBlock& block, std::string* trace);
  // A block read from a save that may not run (firing: as a handler block,
  // whose own name does not run): logged, true.
  bool RefusedFromSave(const CScriptBlock& block, bool firing = false);
  // Fills the image, runs the onSave hook (what it changes reaches the next
  // save) and writes the file; true on failure.
  bool WriteSaveFile(const std::string& name, char kind, const std::function<void(CSerializer&)>& fill);
  void TraceBlock(const CScriptBlock& original, const CScriptBlock& substituted);
  bool CallMacro(const CScriptBlock& block);
  // Fires a handler block now when the state takes one, else defers it.
  void FireWhenTaken(const CScriptBlock& block);

  // The engine's messages are written in UTF-8; a Shift_JIS game logs them
  // in Shift_JIS like its own text. Converted formats are kept by address.
  const char* GameCharsetFormat(const char* format);

  std::shared_ptr<CFileFactory> files;
  std::shared_ptr<IClock> clock;
  std::unordered_map<const char*, std::string> convertedFormats;
  CRandomNumbers random;
  std::unique_ptr<CEngineLuaHost> luaHost;
  // After its host: goes first.
  std::unique_ptr<CLua> lua;
  CLogger logger;
  CTagTable tags;
  std::unique_ptr<CCorvaneVariables> variables;
  CScriptCache scripts;
  ReadMarks readMarks;
  std::vector<std::string> macroFiles;
  CCaret caret;
  std::deque<CCaret> callStack;
  CSaveFiles saveFiles;
  std::unique_ptr<CInput> input = std::make_unique<CInput>();
  std::unique_ptr<CCorvaneKeyConfig> keyConfig = std::make_unique<CCorvaneKeyConfig>(*input);
  // After the input: layers read the pointer until the tree is gone.
  std::shared_ptr<IPointerSource> pointer;
  std::unique_ptr<CGraphicsCore> graphics = std::make_unique<CGraphicsCore>();
  IEngineWindow* window = nullptr;
  // After the input and the graphics, which its widgets use.
  std::unique_ptr<CWidgetHost> widgets = std::make_unique<CWidgetHost>(*input, *graphics);
  // Typed characters the game's character set cannot hold were logged.
  bool droppedTypingLogged = false;
  LayerHistory layerTags;
  // The size of the last slot written: the next is usually about as big.
  size_t slotSizeHint = 0;
  std::shared_ptr<CMessageLayers> messages;
  std::shared_ptr<CBackLog> backlogPages = std::make_shared<CBackLog>();
  std::shared_ptr<CBacklogView> backlog;
  std::vector<CScriptBlock> deferredLayerEvents;
  std::unique_ptr<CSoundOutput> audio;
  std::unique_ptr<CGameSound> sound;
  // This frame has already handled a non-penetrating click / rollover.
  bool firstClickHandled = false;
  bool firstRolloverHandled = false;
  int charset = 0;
  uint64_t frameTime = 0;
  int dispatchDepth = 0;
  uint64_t blocksRun = 0;
  int32_t autoSaveMode = 0;
  bool insideMenu = false;
  int32_t menuNesting = 0;
  CPlayModes playModes;
  CWaitSources waitSources;
  // After the graphics, which it draws on.
  std::shared_ptr<CVideoPlayer> video;
  int32_t runToLine = 0;
  // Inside Update, and whether a slot was restored there already.
  bool updating = false;
  bool restoredThisUpdate = false;
  bool restoring = false;

  // The server after the factory whose actors it holds: it goes first.
  std::unique_ptr<CDebugActorFactory> debugActors;
  std::unique_ptr<CServerSocket> debugServer;
  std::unique_ptr<CDebugActorFactory> retiredDebugActors;
  std::unique_ptr<CServerSocket> retiredDebugServer;
  bool servingDebug = false;
  std::unique_ptr<CProcessCommunication> debugChannel;

  // Blocks after the caret that decoding ahead looks at: a few scenes.
  static constexpr size_t kLookAheadBlocks = 300;
  struct CPlanPoint {
    std::string file;
    int32_t index = -1;
    size_t calls = 0;
    size_t pending = 0;
    size_t macroFiles = 0;
    bool operator==(const CPlanPoint&) const = default;
  };
  CPlanPoint plannedAt;
  // Blocks from plannedAt up to this index are known to be plain, so each
  // passed block is looked up once, not once a frame.
  mutable int32_t plainCheckedTo = 0;
  // How far the caret may run over plain blocks before the look-ahead
  // walks again.
  static constexpr int32_t kPlainStretch = 64;
  bool PassedOnlyPlainBlocks(const CPlanPoint& point) const;
};

}  // namespace corvane
