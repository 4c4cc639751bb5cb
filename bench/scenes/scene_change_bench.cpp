// Scene changes through the real program: start-up to the first frame on
// screen, CPU per scene and peak memory, headless and in a window with each
// renderer. Each scene shows a 1280x720 background and three 400x600 sprites;
// ten backgrounds and ten sprites are cycled, so a scene never repeats the
// one before it.
//
// CORVANE_BENCH_PROGRAM names another build of the program to measure (to
// compare two builds on the same machine). Run under a display for the window cases (xvfb-run -a ...); without one
// they are skipped. The images are made once by make-scene-images.sh (needs
// ImageMagick) in $TMPDIR/corvane-scene-bench.
//
// Counters: first_frame_s is the wall time from exec to the start-up line the
// program logs once its first frame is drawn (headless runs, which log no
// wall-clock times, are timed from exec to the exit of a one-frame run, and
// report nothing for 100 scenes); cpu_s and peak_MiB are the
// child's user+system time and maximum resident set; cpu_per_scene_ms
// divides the CPU time by the number of scenes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path& WorkFolder() {
  static const fs::path folder = [] {
    const char* tmp = std::getenv("TMPDIR");
    return fs::path(tmp && *tmp ? tmp : "/tmp") / "corvane-scene-bench";
  }();
  return folder;
}

bool MakeImages() {
  static int made = -1;
  if (made < 0) {
    std::string command = std::string("sh '") + CORVANE_SCENE_SCRIPT + "' '" + (WorkFolder() / "images").string() + "'";
    made = std::system(command.c_str()) == 0 ? 1 : 0;
  }
  return made == 1;
}

// A game of scenes scene changes; each is shown for 50 ms, then the next
// one is built and flipped in.
fs::path MakeGame(int scenes) {
  fs::path game = WorkFolder() / ("game" + std::to_string(scenes));
  fs::create_directories(game);
  std::ofstream ini(game / "system.ini");
  ini << "[WINDOWS]\nWIDTH=1280\nHEIGHT=720\nCHARSET=UTF-8\nBOOT=main.iet\nDEBUG_MODE=1\nDEBUG_LEVEL=3\n"
         "SAVEPATH=save\n";
  // The program reads only inside the game folder: link the images in.
  fs::create_directories(game / "images");
  for (const auto& entry : fs::directory_iterator(WorkFolder() / "images")) {
    const fs::path target = game / "images" / entry.path().filename();
    std::error_code ec;
    if (fs::exists(target, ec)) continue;
    fs::create_hard_link(entry.path(), target, ec);
    if (ec) fs::copy_file(entry.path(), target, ec);
  }
  std::ofstream script(game / "main.iet");
  const std::string images = "images";
  for (int i = 0; i < scenes; ++i) {
    script << "[lyc id=bg file=\"" << images << "/bg" << i % 10 << ".png\"]\n";
    for (int s = 0; s < 3; ++s) {
      script << "[lyc id=sp" << s << " file=\"" << images << "/sp" << (i + s * 3) % 10 << ".png\" left="
             << 40 + s * 420 << " top=" << 60 + 20 * s << "]\n";
    }
    script << "[flip]\n[wait time=50 input=0]\n";
  }
  return game;
}

struct CRun {
  double firstFrameSeconds = -1;  // -1: not told
  double wallSeconds = 0;
  double cpuSeconds = 0;
  double peakMiB = 0;
  bool failed = true;
};

CRun RunProgram(const fs::path& game, std::vector<std::string> options, bool firstFrameAtExit) {
  CRun run;
  int log[2];
  if (pipe(log) != 0) return run;
  const char* program = std::getenv("CORVANE_BENCH_PROGRAM");
  std::vector<std::string> args = {program && *program ? program : CORVANE_PROGRAM, "-game", game.string(), "-log", "/dev/fd/3"};
  args.insert(args.end(), options.begin(), options.end());
  const auto started = std::chrono::steady_clock::now();
  pid_t child = fork();
  if (child == 0) {
    dup2(log[1], 3);
    int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, 2);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(log[1]);
  if (child < 0) {
    close(log[0]);
    return run;
  }
  FILE* lines = fdopen(log[0], "r");
  char line[16384];
  while (lines && std::fgets(line, sizeof line, lines)) {
    if (run.firstFrameSeconds < 0 && std::string(line).find("start-up:") != std::string::npos)
      run.firstFrameSeconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  }
  if (lines) std::fclose(lines);
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return run;
  run.cpuSeconds = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
                   usage.ru_stime.tv_usec / 1e6;
  run.peakMiB = usage.ru_maxrss / 1024.0;
  // A fixed-clock run logs no wall-clock times: its first frame is timed by
  // a run of one frame, to the exit.
  if (run.firstFrameSeconds < 0 && firstFrameAtExit)
    run.firstFrameSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  run.failed = !WIFEXITED(status) || WEXITSTATUS(status) != 0;
  return run;
}

void SceneChanges(benchmark::State& state, int scenes, std::vector<std::string> options, bool windowed) {
  const bool headless = !windowed;
  if (headless && scenes == 1) {
    options.push_back("-frames");
    options.push_back("1");
  }
  if (windowed && !std::getenv("DISPLAY")) {
    state.SkipWithError("no display (run under xvfb-run)");
    return;
  }
  if (!MakeImages()) {
    state.SkipWithError("cannot make the images (ImageMagick missing?)");
    return;
  }
  const fs::path game = MakeGame(scenes);
  double firstFrame = 0, cpu = 0, peak = 0;
  for (auto _ : state) {
    CRun run = RunProgram(game, options, headless && scenes == 1);
    if (run.failed) {
      state.SkipWithError("the program failed");
      return;
    }
    state.SetIterationTime(run.firstFrameSeconds >= 0 ? run.firstFrameSeconds : run.wallSeconds);
    firstFrame += run.firstFrameSeconds;
    cpu += run.cpuSeconds;
    if (run.peakMiB > peak) peak = run.peakMiB;
  }
  const double n = static_cast<double>(state.iterations());
  if (firstFrame >= 0) state.counters["first_frame_s"] = firstFrame / n;
  state.counters["cpu_s"] = cpu / n;
  state.counters["cpu_per_scene_ms"] = cpu / n / scenes * 1000.0;
  state.counters["peak_MiB"] = peak;
}

void Register(const char* name, std::vector<std::string> options, bool windowed) {
  for (int scenes : {1, 100}) {
    benchmark::RegisterBenchmark((std::string("SceneChanges/") + name + "/" + std::to_string(scenes)).c_str(),
                                 [=](benchmark::State& state) { SceneChanges(state, scenes, options, windowed); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(scenes == 1 ? 5 : 2);
  }
}

}  // namespace

int main(int argc, char** argv) {
  Register("headless", {"-headless"}, false);
  Register("window_software", {"-renderer", "software"}, true);
  Register("window_gl", {"-renderer", "gl"}, true);
  Register("window_default", {}, true);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
