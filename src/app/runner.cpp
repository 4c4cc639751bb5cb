#include "app/runner.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "app/backend_choice.h"
#include "app/boot_failure.h"
#include "app/dump_vars.h"
#include "app/engine_window_link.h"
#include "app/frame_pacer.h"
#include "app/graphics_window_link.h"
#include "app/help_text.h"
#include "app/main_window.h"
#include "app/platform.h"
#include "app/startup_config.h"
#include "app/startup_phases.h"
#include "app/termination_signal.h"
#include "base/charset.h"
#include "base/clock.h"
#include "base/file.h"
#include "base/file_system.h"
#include "base/os_calls.h"
#include "base/pack_archive_table.h"
#include "base/pack_file.h"
#include "base/parse_int.h"
#include "base/path.h"
#include "render/renderer_setup.h"
#include "engine/corvane.h"
#include "engine/video_decoder.h"
#include "tags/standard_tags.h"
#include "graphics/png.h"
#include "render/software_surface.h"
#include "input/scripted_input.h"
#include "input/scripted_input_source.h"
#include "motion/tween_registry.h"
#include "sound/audio_output_registry.h"
#include "sound/virtual_audio_output.h"
#include "sound/wave_writer.h"
#include "vars/dynamic_variables.h"

namespace corvane {
namespace {

constexpr const char* kStartupErrorCaption = "起動エラー";
constexpr const char* kStartupErrorText =
    "ウィンドウの生成に失敗したか、起動スクリプトの読み込みに失敗したため、エンジンを起動できません。";

std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string Absolute(const std::string& path) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
  return ec ? path : p.string();
}

bool ParseShots(const std::string& spec, std::vector<CScreenshotRequest>& shots) {
  size_t pos = 0;
  while (pos < spec.size()) {
    size_t comma = spec.find(',', pos);
    std::string item = spec.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
    pos = comma == std::string::npos ? spec.size() : comma + 1;
    size_t colon = item.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == item.size()) return true;
    size_t used = 0;
    int32_t frame = Strtol32(item.substr(0, colon), 10, &used);
    if (used != colon || frame < 1) return true;
    shots.push_back({static_cast<uint64_t>(frame), item.substr(colon + 1)});
  }
  return false;
}

bool IsRegularFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// The archive every name missing on disk is looked up in: the one given on
// the command line (a Windows executable with an archive appended works too),
// else one named like the program, else root.pfs, else the program itself.
std::string ChooseRootArchive(const CRunOptions& options, const std::string& executable) {
  if (!options.archive.empty()) return options.archive;
  std::string stem = executable.substr(executable.find_last_of('/') + 1);
  stem = stem.substr(0, stem.find_last_of('.'));
  std::string named = options.gameFolder + "/" + stem + ".pfs";
  if (!stem.empty() && IsRegularFile(named)) return named;
  std::string root = options.gameFolder + "/root.pfs";
  if (IsRegularFile(root)) return root;
  return executable;
}

void ShowStartupError(IMessageBox& messages) {
  messages.Show(kStartupErrorCaption, kStartupErrorText, EMessageBoxKind::kError, nullptr);
}

// The game as the main window runs it, one frame at a time.
class CGameFrames : public IFrameClient {
 public:
  // scripted: the input script to play, null when the window's input is used.
  // phases: null when start-up times are not logged.
  CGameFrames(CCorvane& engine, CScriptedInputSource* scripted, std::vector<CScreenshotRequest> shots,
              CStartupPhases* phases)
      : engine(engine), scripted(scripted), shots(std::move(shots)), phases(phases) {}

  void UpdateFrame(uint64_t now) override {
    ++frame;
    // Tweens first, then the input, then the interpreter; a shown dialog
    // owns the keyboard, so the input keeps its states meanwhile.
    CTweenRegistry::Instance().UpdateTweens(now);
    if (scripted) scripted->BeginFrame(frame, engine.Input());
    if (engine.State() != kStateDialog) engine.Input().Update(now);
    engine.Update(now);
  }
  void DrawFrame() override {
    engine.Graphics().DrawFrame();
    if (phases && !firstFrameDrawn) {
      firstFrameDrawn = true;
      phases->Mark("first frame");
      if (engine.Logger().Enabled(3)) engine.Logger().Write(3, 0, "%s", phases->Describe().c_str());
    }
    for (const CScreenshotRequest& shot : shots)
      if (shot.frame == frame) WriteShot(shot.file);
    // Once a second, what scene changes freed goes back to the system.
    if (frame % kTrimInterval == 0) os::ReturnFreeMemory();
  }
  bool HasEnded() override { return engine.State() == kStateEnd; }
  bool IsSkipping() override { return engine.IsSkipping(); }
  // The closing save. It also runs when the script ended by itself, since
  // reaching the end does not bring the saves up to date on its own.
  void OnDestroy(bool ended) override {
    engine.Shutdown();
    for (const CScreenshotRequest& shot : shots)
      if (shot.frame > frame)
        std::fprintf(stderr, "corvane: no screenshot %s: the game ended at frame %llu\n", shot.file.c_str(),
                     static_cast<unsigned long long>(frame));
  }

 private:
  // What the player sees this frame, as a PNG file.
  void WriteShot(const std::string& file) {
    CSurface picture;
    engine.Graphics().Renderer().Capture(picture);
    std::string png;
    if (picture.GetWidth() <= 0 || CPng().Save(picture, png, 6) || WriteFileAtomically(file, png))
      std::fprintf(stderr, "corvane: cannot write the screenshot %s\n", file.c_str());
  }

  CCorvane& engine;
  CScriptedInputSource* scripted;
  std::vector<CScreenshotRequest> shots;
  static constexpr uint64_t kTrimInterval = 60;
  CStartupPhases* phases;
  bool firstFrameDrawn = false;
  uint64_t frame = 0;
};

}  // namespace

bool ReadRunOptions(const ArgumentMap& args, const std::string& executablePath, CRunOptions& options,
                    std::string& error) {
  auto get = [&](const char* key) -> const std::string* {
    auto it = args.find(key);
    return it == args.end() ? nullptr : &it->second;
  };
  if (const std::string* game = get("game"); game && !game->empty())
    options.gameFolder = *game;
  else if (const std::string* first = get("0"))
    options.gameFolder = *first;
  else
    options.gameFolder = FolderOf(executablePath);
  options.gameFolder = Absolute(options.gameFolder);
  options.headless = get("headless") != nullptr;
  if (const std::string* frames = get("frames")) {
    size_t used = 0;
    int32_t n = Strtol32(*frames, 10, &used);
    if (used == 0 || used != frames->size() || n < 1) {
      error = "-frames needs a number of 1 or more";
      return true;
    }
    options.frames = static_cast<uint64_t>(n);
  }
  if (const std::string* input = get("input")) options.inputFile = *input;
  if (const std::string* shot = get("shot"); shot && ParseShots(*shot, options.shots)) {
    error = "-shot needs FRAME:FILE[,FRAME:FILE...]";
    return true;
  }
  // From the folder the program was started in, like -dumpvars: the file
  // layer would take a relative name from the game folder.
  for (CScreenshotRequest& shot : options.shots) shot.file = Absolute(shot.file);
  if (const std::string* dump = get("dumpvars")) options.dumpVarsFile = Absolute(*dump);
  if (const std::string* log = get("log")) options.logFile = *log;
  if (const std::string* archive = get("archive"); archive && !archive->empty()) options.archive = Absolute(*archive);
  if (const std::string* key = get("pfskey")) options.pfsKey = *key;
  if (const std::string* save = get("savedir"); save && !save->empty()) options.saveFolder = Absolute(*save);
  if (const std::string* wav = get("wav")) {
    if (wav->empty()) {
      error = "-wav needs a file name";
      return true;
    }
    options.wavFile = Absolute(*wav);
  }
  return false;
}

int RunGame(const std::vector<std::string>& arguments, const CPlatformRegistry& platforms) {
  CAudioOutputRegistry outputs;
  RegisterDeviceFreeAudioOutputs(outputs);
  return RunGame(arguments, platforms, outputs);
}

int RunGame(const std::vector<std::string>& arguments, const CPlatformRegistry& platforms,
            const CAudioOutputRegistry& audioOutputs) {
  CVideoDecoderRegistry videoDecoders;
  return RunGame(arguments, platforms, audioOutputs, videoDecoders);
}

int RunGame(const std::vector<std::string>& arguments, const CPlatformRegistry& platforms,
            const CAudioOutputRegistry& audioOutputs, const CVideoDecoderRegistry& videoDecoders) {
  CStartupPhases phases;
  ArgumentMap args = ParseArguments(arguments);
  if (std::string information = RequestedInformation(args); !information.empty()) {
    std::fputs(information.c_str(), stdout);
    return 0;
  }
  std::string executable = os::ExecutablePath();
  CRunOptions options;
  std::string error;
  if (ReadRunOptions(args, executable, options, error)) {
    std::fprintf(stderr, "corvane: %s\n", error.c_str());
    return 2;
  }

  std::vector<CInputEvent> inputEvents;
  if (!options.inputFile.empty()) {
    std::string text;
    if (ReadNativeFile(options.inputFile, text)) {
      std::fprintf(stderr, "corvane: cannot read the input file %s\n", options.inputFile.c_str());
      return 2;
    }
    if (ParseInputScript(text, inputEvents, error)) {
      std::fprintf(stderr, "corvane: %s: %s\n", options.inputFile.c_str(), error.c_str());
      return 2;
    }
  }

  CDynamicVariables& registry = CDynamicVariables::Instance();
  registry.SetMap("ApplicationArguments", args);
  registry.SetString("ApplicationPath", executable);
  registry.SetString("GameDataPath", options.gameFolder);
  SetGameDataFolder(options.gameFolder);

  CPackArchiveTable& archives = CPackArchiveTable::Instance();
  if (!options.pfsKey.empty()) {
    CPackKey key;
    if (ParsePackKey(options.pfsKey, key)) {
      std::fprintf(stderr, "corvane: -pfskey needs 40 hexadecimal digits\n");
      return 2;
    }
    archives.SetKey(key);
  }
  archives.SetRootArchive(ChooseRootArchive(options, executable));

  auto files = std::make_shared<CCorvanePackFileFactory>();
  const bool unreadableIni = LoadSystemIni(*files, registry);
  archives.SetCharset(CharsetFromName(registry.GetString("ini.Charset")));

  if (registry.GetBool("ini.ScreenSaver")) {
    if (args.count("p") || args.count("P")) return 0;
    if (!args.count("s") && !args.count("S")) {
      std::fprintf(stderr, "%s\n", registry.GetString("ini.ScreenSaverTitle").c_str());
      return 0;
    }
  }

  std::string saveFolder = options.saveFolder;
  if (saveFolder.empty()) {
    saveFolder = ResolveSaveFolder(options.gameFolder, registry.GetString("ini.SavePath"),
                                   registry.GetInt("ini.SavePathCSIDL"));
  } else {
    std::error_code ignored;
    std::filesystem::create_directories(saveFolder, ignored);
  }
  registry.SetString("SaveDataPath", saveFolder);
  phases.Mark("configuration");

  // The window backend by name (see ChooseWindow), and headless (with a
  // note on standard error) when it cannot open a window.
  CTerminationSignal::Install();
  const CWindowChoice windowChoice = ChooseWindow(args, registry.GetString("ini.Window"), platforms);
  if (!windowChoice.note.empty()) std::fprintf(stderr, "%s\n", windowChoice.note.c_str());
  std::unique_ptr<IPlatform> platform = OpenPlatform(platforms, windowChoice.name);
  if (!platform) {
    CStandardErrorMessageBox fallback;
    ShowStartupError(fallback);
    return 1;
  }
  std::unique_ptr<IMessageBox> messages = platform->CreateMessageBox();
  std::unique_ptr<IWindow> window = platform->CreateMainWindow();

  std::shared_ptr<CFixedStepClock> fixedClock;
  std::shared_ptr<IClock> clock;
  std::unique_ptr<IFramePacer> pacer;
  if (windowChoice.fixedClock) {
    fixedClock = std::make_shared<CFixedStepClock>(1);
    clock = fixedClock;
    pacer = std::make_unique<CFixedStepPacer>(*fixedClock);
  } else {
    clock = std::make_shared<CMonotonicClock>();
    pacer = std::make_unique<CFps>(*clock);
  }

  // Reported once the platform is open, so that a windowed run shows the box.
  if (unreadableIni) {
    std::fprintf(stderr, "corvane: cannot read %s\n", JoinPath(options.gameFolder, "system.ini").c_str());
    ShowStartupError(*messages);
    return 1;
  }

  CMainWindowSettings settings;
  settings.logicalWidth = registry.GetInt("ini.Width");
  settings.logicalHeight = registry.GetInt("ini.Height");
  settings.sideCut = registry.GetBool("ini.SideCut");
  settings.fixedAspectRatio = registry.GetBool("ini.FixedAspectRatio");
  settings.screenSaver = registry.GetBool("ini.ScreenSaver");
  CMainWindow mainWindow(*window, *pacer, settings);
  mainWindow.SetTerminationCheck(&CTerminationSignal::IsRequested);
  CWindowRequest request;
  request.clientWidth = settings.logicalWidth;
  request.clientHeight = settings.logicalHeight;
  request.style = ChooseWindowStyle(registry.GetBool("ini.Frameless"), registry.GetBool("ini.Resizable"));
  CRendererChoice rendererChoice =
      ChooseRenderer(args, registry.GetString("ini.Renderer"), registry.GetBool("ini.ForceSoftwareRender"),
                     std::string(window->BackendName()) != kHeadlessPlatformName);
  // Unless "gl" was named, a GL driver that draws on the CPU gives way to
  // our own software renderer. When the system's device list already says
  // so, the window is made without OpenGL and no context is made to ask
  // the driver.
  std::string softwareGlDriver;
  if (!rendererChoice.asked && rendererChoice.order.front() == kGlRendererName &&
      platform->GpuDrawsOnCpu(softwareGlDriver))
    rendererChoice.order = RendererTryOrder(kSoftwareRendererName);
  const bool softwareRenderer = rendererChoice.order.front() != kGlRendererName;
  request.openGl = !softwareRenderer;
  if (mainWindow.Create(request, softwareRenderer, *messages)) {
    ShowStartupError(*messages);
    return 1;
  }

  phases.Mark("window");

  // Declared before the engine, which reads it until it is destroyed. An
  // input script replaces the window's keyboard and mouse.
  CScriptedInputSource scriptedInput(std::move(inputEvents), registry.GetInt("ini.Width"),
                                     registry.GetInt("ini.Height"));
  std::unique_ptr<IInputSource> windowInput =
      options.inputFile.empty() ? platform->CreateInputSource(*window) : nullptr;
  auto engine = std::make_unique<CCorvane>(files, clock);
  RegisterStandardTags(engine->Tags());
  {
    // A fixed-clock run shows the same movie pictures in the same frames
    // every time.
    CVideoDecoderSettings videoSettings;
    videoSettings.followEngineClock = windowChoice.fixedClock;
    engine->Video().SetDecoderMaker(
        [&videoDecoders, videoSettings] { return videoDecoders.CreatePreferred(videoSettings); });
  }
  engine->Input().SetSource(windowInput ? windowInput.get() : &scriptedInput);

  // The renderers in the order they are tried (see ChooseRenderer): the one
  // asked for, or "gl" when the window has a GPU device, then "software",
  // which always starts.
  CGraphicsSetup graphics;
  graphics.renderers = std::make_shared<CGraphicRenderer>();
  CRendererParts rendererParts;
  rendererParts.gpuDevice = [&] { return platform->CreateGpuDevice(*window); };
  rendererParts.presenter = platform->CreateSoftwarePresenter(*window);
  rendererParts.pointer = engine->Pointer();
  if (!rendererChoice.asked)
    rendererParts.onSoftwareGlSkipped = [&](const std::string& driver) { softwareGlDriver = driver; };
  RegisterRenderers(*graphics.renderers, rendererChoice.order, rendererParts);
  graphics.clientWidth = window->GetClientWidth();
  graphics.clientHeight = window->GetClientHeight();
  graphics.surfaceCacheSize = registry.GetInt("ini.SurfaceCacheSize");
  graphics.decodeAheadSize = DecodeAheadSizeFromConfig(registry);
  graphics.sidePicture = registry.GetString("ini.SidePicture");
  graphics.charset = CharsetFromName(registry.GetString("ini.Charset"));
  if (engine->InitGraphics(graphics)) {
    ShowStartupError(*messages);
    return 1;
  }
  if (std::string note = RendererNote(rendererChoice, graphics.renderers->GetActiveName()); !note.empty())
    std::fprintf(stderr, "%s\n", note.c_str());
  phases.Mark("renderer " + graphics.renderers->GetActiveName());
  CGraphicsWindowLink windowLink(engine->Graphics());
  mainWindow.SetRenderer(&windowLink);
  mainWindow.SetInput(&engine->Input());
  mainWindow.Refit();
  CEngineWindowLink engineWindow(mainWindow, *window, *messages, graphics.charset);
  engine->SetWindow(&engineWindow);
  if (!options.logFile.empty() && engine->Logger().OpenFile(options.logFile)) {
    std::fprintf(stderr, "corvane: cannot write the log file %s\n", options.logFile.c_str());
    return 2;
  }
  if (engine->Reset()) {
    std::fprintf(stderr, "corvane: %s\n",
                 DescribeBootFailure(options.gameFolder, registry.GetString("ini.Boot"), *files, archives,
                                     !options.archive.empty())
                     .c_str());
    ShowStartupError(*messages);
    return 1;
  }

  // Sound from the first frame on. A fixed-clock run mixes on that clock and
  // can keep all it mixed for -wav; a windowed one plays on the device, or
  // silently on the engine clock when no device opens.
  if (!options.wavFile.empty() && !windowChoice.fixedClock) {
    std::fprintf(stderr, "corvane: -wav records headless runs only; no WAVE file is written\n");
    options.wavFile.clear();
  }
  CVirtualAudioOutput* recorder = nullptr;
  {
    CAudioOutputSettings audioSettings;
    audioSettings.clock = clock;
    const std::string audioName = ChooseAudioOutput(windowChoice.fixedClock, audioOutputs);
    std::string audioNote;
    std::unique_ptr<IAudioOutput> audio =
        OpenAudioOutput(audioOutputs, audioName, engine->Audio().Mixer(), audioSettings, audioNote);
    if (!audioNote.empty())
      std::fprintf(stderr, "corvane: %s; sound runs on the engine clock without a device\n", audioNote.c_str());
    if (!options.wavFile.empty()) {
      recorder = dynamic_cast<CVirtualAudioOutput*>(audio.get());
      if (recorder) recorder->SetRecording(true);
    }
    if (audio) engine->Audio().SetOutput(std::move(audio));
  }

  // The log takes its mode and level from the reset.
  if (!softwareGlDriver.empty())
    engine->Logger().Write(1, 0, "%s", SoftwareGlNote(softwareGlDriver, graphics.renderers->GetActiveName()).c_str());
  phases.Mark("script");
  // A window shows its first picture (cleared) while the first scene is
  // decoded ahead: the first present costs the window system most, and the
  // two overlap. Fixed-clock runs have no such cost and keep their frames.
  if (!windowChoice.fixedClock) {
    engine->PlanDecodeAhead();
    engine->Graphics().DrawFrame();
  }

  // Times on the wall clock would make the log of a fixed-clock run differ
  // from run to run: only real-time runs report them.
  CGameFrames game(*engine, windowInput ? nullptr : &scriptedInput, options.shots,
                   windowChoice.fixedClock ? nullptr : &phases);
  mainWindow.Run(game, options.frames);
  // Tween callbacks may refer to the engine: none may outlive it.
  CTweenRegistry::Instance().DeleteAllTweens();

  if (!options.wavFile.empty()) {
    if (!recorder || CWaveWriter::Write(options.wavFile, recorder->Recorded(), recorder->OutputRate()))
      std::fprintf(stderr, "corvane: cannot write %s\n", options.wavFile.c_str());
  }

  if (!options.dumpVarsFile.empty()) {
    std::string dump = FormatVariableDump(engine->Variables(), engine->Charset());
    if (WriteFileAtomically(options.dumpVarsFile, dump))
      std::fprintf(stderr, "corvane: cannot write %s\n", options.dumpVarsFile.c_str());
  }
  return 0;
}

}  // namespace corvane
