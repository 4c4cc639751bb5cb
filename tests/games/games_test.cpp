// Plays every game folder under tests/games with the real program:
//   corvane -headless -game DIR -frames N -log FILE -dumpvars FILE -savedir DIR
// A game folder holds the game itself plus what the run must produce:
//   expected.log   the whole log, line by line (UTF-8)
//   expected.vars  lines that must appear in the variable dump
//   expected.exit  the exit status (default 0) and, on each further line,
//                  text that standard error must contain; {game} stands for
//                  the copied game folder
//   args           extra command-line arguments, one per line; {game} stands
//                  for the copied game folder
//   expected-frame-N.png
//                  the picture frame N must show (taken with -shot); every
//                  channel may differ by 2, since the expected pictures are
//                  composed by ImageMagick, which rounds differently
// Files named *.sjis-src are converted from UTF-8 to CP932 with iconv and
// stored without that suffix, so Shift_JIS games stay readable in the repo.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "app/help_text.h"
#include "base/serializer.h"
#include "save/save_files.h"
#include "vars/corvane_variables.h"
#include "base/file.h"
#include "graphics/png.h"
#include "render/software_surface.h"
#include "base/memory_file.h"
#include "sound/sound_loaders.h"
#include "support/file_text.h"
#include "support/temp_folder.h"
#include "support/wave_samples.h"

extern char** environ;

namespace corvane::testing {
namespace {

namespace fs = std::filesystem;

// Runs a program with arguments (no shell), standard output and error to
// files, in the folder cwd when one is given.
int Spawn(const std::vector<std::string>& argv, const std::string& out, const std::string& err,
          const std::string& cwd = "") {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void CopyGame(const fs::path& from, const fs::path& to) {
  for (const auto& entry : fs::recursive_directory_iterator(from)) {
    // Lexically: a link (to an installed font, say) is copied as the file
    // it points to, under its own name.
    fs::path rel = entry.path().lexically_relative(from);
    if (entry.is_directory()) {
      fs::create_directories(to / rel);
    } else if (rel.extension() == ".sjis-src") {
      fs::path target = to / rel;
      target.replace_extension();
      int rc = Spawn({"/usr/bin/iconv", "-f", "UTF-8", "-t", "CP932", "-o", target.string(), entry.path().string()},
                     "/dev/null", "/dev/null");
      ASSERT_EQ(rc, 0) << "iconv failed on " << entry.path();
    } else {
      fs::copy_file(entry.path(), to / rel);
    }
  }
}

// The frames named by expected-frame-N.png files.
std::vector<std::pair<int, fs::path>> ExpectedFrames(const fs::path& source) {
  std::vector<std::pair<int, fs::path>> frames;
  const std::string prefix = "expected-frame-";
  for (const auto& entry : fs::directory_iterator(source)) {
    std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) != 0 || entry.path().extension() != ".png") continue;
    frames.emplace_back(std::stoi(name.substr(prefix.size())), entry.path());
  }
  return frames;
}

bool LoadPng(const fs::path& path, CSurface& surface) {
  CFile file;
  return file.Open(path.string()) || CPng().Load(surface, file);
}

// Every pixel outside skip (left, top, right, bottom; right and bottom
// excluded) within 2 per channel.
struct CSkipArea {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool Contains(int32_t x, int32_t y) const { return x >= left && x < right && y >= top && y < bottom; }
};

void ExpectSamePicture(const fs::path& actualPath, const fs::path& expectedPath, CSkipArea skip = {}) {
  CSurface actual;
  CSurface expected;
  ASSERT_FALSE(LoadPng(actualPath, actual)) << "no picture at " << actualPath;
  ASSERT_FALSE(LoadPng(expectedPath, expected)) << expectedPath;
  ASSERT_EQ(actual.GetWidth(), expected.GetWidth());
  ASSERT_EQ(actual.GetHeight(), expected.GetHeight());
  int differing = 0;
  for (int32_t y = 0; y < actual.GetHeight(); ++y) {
    for (int32_t x = 0; x < actual.GetWidth(); ++x) {
      if (skip.Contains(x, y)) continue;
      int64_t a = actual.GetPixel(CPoint(x, y));
      int64_t e = expected.GetPixel(CPoint(x, y));
      for (int shift = 0; shift < 24; shift += 8) {
        int da = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((e >> shift) & 0xFF);
        if (da > 2 || da < -2) {
          if (++differing <= 5) ADD_FAILURE() << expectedPath.filename() << ": pixel " << x << "," << y << " differs";
          break;
        }
      }
    }
  }
  EXPECT_EQ(differing, 0);
}

// Pixels of white text in rows [top, bottom) of the demo's message window:
// the window and what shows through it are far darker.
int InkInRows(const fs::path& picture, int32_t top, int32_t bottom) {
  CSurface shot;
  if (LoadPng(picture, shot)) return -1;
  int ink = 0;
  for (int32_t y = top; y < bottom; ++y)
    for (int32_t x = 40; x < 760; ++x) {
      const int64_t p = shot.GetPixel(CPoint(x, y));
      if (((p >> 16) & 0xFF) >= 200 && ((p >> 8) & 0xFF) >= 200 && (p & 0xFF) >= 200) ++ink;
    }
  return ink;
}

class GameTest : public ::testing::TestWithParam<std::string> {};

TEST_P(GameTest, PlaysAsExpected) {
  fs::path source = fs::path(CORVANE_GAMES_DIR) / GetParam();
  CTempFolder work;
  fs::path game = fs::path(work.Path()) / "game";
  fs::create_directories(game);
  CopyGame(source, game);
  if (::testing::Test::HasFatalFailure()) return;

  std::vector<std::string> argv = {CORVANE_BINARY, "-headless", "-game", game.string(), "-frames", "600",
                                   "-log", work / "run.log", "-dumpvars", work / "vars.txt",
                                   "-savedir", work / "save"};
  for (std::string line : Lines(ReadFile(source / "args"))) {
    if (line.empty()) continue;
    if (size_t at = line.find("{game}"); at != std::string::npos) line.replace(at, 6, game.string());
    argv.push_back(line);
  }
  const std::vector<std::pair<int, fs::path>> frames = ExpectedFrames(source);
  std::string shots;
  for (const auto& [frame, expected] : frames)
    shots += (shots.empty() ? "" : ",") + std::to_string(frame) + ":" + (work / ("shot-" + std::to_string(frame) + ".png"));
  if (!shots.empty()) {
    argv.push_back("-shot");
    argv.push_back(shots);
  }
  int status = Spawn(argv, work / "stdout.txt", work / "stderr.txt");

  std::vector<std::string> exit = Lines(ReadFile(source / "expected.exit"));
  int expectedStatus = exit.empty() ? 0 : std::stoi(exit[0]);
  EXPECT_EQ(status, expectedStatus) << ReadFile(work / "stderr.txt");
  for (size_t i = 1; i < exit.size(); ++i) {
    std::string wanted = exit[i];
    // The program names the game folder as it resolved it.
    if (size_t at = wanted.find("{game}"); at != std::string::npos)
      wanted.replace(at, 6, fs::weakly_canonical(game).string());
    EXPECT_NE(ReadFile(work / "stderr.txt").find(wanted), std::string::npos) << ReadFile(work / "stderr.txt");
  }

  if (fs::exists(source / "expected.log"))
    EXPECT_EQ(Lines(ReadFile(work / "run.log")), Lines(ReadFile(source / "expected.log")));

  for (const auto& [frame, expected] : frames)
    ExpectSamePicture(work / ("shot-" + std::to_string(frame) + ".png"), expected);

  std::vector<std::string> dump = Lines(ReadFile(work / "vars.txt"));
  for (const std::string& line : Lines(ReadFile(source / "expected.vars")))
    EXPECT_NE(std::find(dump.begin(), dump.end(), line), dump.end()) << "missing from the dump: " << line;
}

std::vector<std::string> GameFolders() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(CORVANE_GAMES_DIR))
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

INSTANTIATE_TEST_SUITE_P(Games, GameTest, ::testing::ValuesIn(GameFolders()),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
}  // namespace corvane::testing

namespace corvane::testing {
namespace {

// After the night the demo waits for clicks and a choice. Clicks on the
// first link's place every 40 frames get through whatever the timing: each
// ends a click wait, or follows the link once it is there.
std::string ClickThrough() {
  std::string input;
  for (int frame = 330; frame <= 900; frame += 40) input += std::to_string(frame) + " click 60 546\n";
  return input;
}

void WriteInput(const fs::path& path, const std::string& text) {
  std::ofstream input(path);
  input << text;
}

TEST(DemoGame, PlaysToItsEndAndCountsPlays) {
  CTempFolder work;
  WriteInput(work / "input.txt", ClickThrough());
  for (int play = 1; play <= 2; ++play) {
    int status = Spawn({CORVANE_BINARY, "-headless", "-game", std::string(CORVANE_SOURCE_DIR) + "/examples/demo",
                        "-savedir", work / "save", "-dumpvars", work / "vars.txt", "-input", work / "input.txt"},
                       work / "out.txt", work / "err.txt");
    ASSERT_EQ(status, 0) << ReadFile(work / "err.txt");
    std::vector<std::string> dump = Lines(ReadFile(work / "vars.txt"));
    for (const std::string& line : {"g.plays=" + std::to_string(play), std::string("t.sum=55"),
                                    std::string("t.built=made by the tag tag, with a comma"),
                                    std::string("t.night=set"), std::string("t.choice=forest")})
      EXPECT_NE(std::find(dump.begin(), dump.end(), line), dump.end()) << line;
    // Nobody clicked, so the bell never rang.
    EXPECT_EQ(std::find(dump.begin(), dump.end(), "t.rang=1"), dump.end());
  }
}

// The demo's Lua module (examples/demo/lua/demo.lua): its frame hook counts
// every frame after the first, whose blocks install it, and its tag filter
// puts t.note in brackets.
TEST(DemoGame, LuaModuleCountsFramesAndFiltersATag) {
  CTempFolder work;
  for (int frames : {100, 137}) {
    int status = Spawn({CORVANE_BINARY, "-headless", "-game", std::string(CORVANE_SOURCE_DIR) + "/examples/demo",
                        "-frames", std::to_string(frames), "-savedir", work / "save", "-dumpvars", work / "vars.txt"},
                       work / "out.txt", work / "err.txt");
    ASSERT_EQ(status, 0) << ReadFile(work / "err.txt");
    std::vector<std::string> dump = Lines(ReadFile(work / "vars.txt"));
    for (const std::string& line : {"t.frames=" + std::to_string(frames - 1), std::string("t.note=[first play]")})
      EXPECT_NE(std::find(dump.begin(), dump.end(), line), dump.end()) << line;
    std::filesystem::remove_all(work / "save");
  }
}

// The program killed at random moments while it saves at every click wait
// never leaves a slot that does not load: each write goes to a temporary
// file that is renamed only when complete. The temporaries that kills leave
// are removed by the next run.
TEST(SaveStream, KillingTheProgramNeverLeavesABrokenSlot) {
  CTempFolder work;
  const fs::path game = fs::path(CORVANE_GAMES_DIR) / "save_stream";
  const fs::path slot = fs::path(work.Path()) / "save" / "autosave.dat";
  const std::vector<std::string> argv = {CORVANE_BINARY, "-headless", "-game", game.string(), "-frames", "1000000",
                                         "-input", (game / "input.txt").string(), "-savedir", work / "save"};
  int found = 0;
  for (int round = 0; round < 16; ++round) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // Spread over start-up and the stream: 60 to 285 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(60 + (round * 97) % 240));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!fs::exists(slot)) continue;
    ++found;
    const std::string bytes = ReadFile(slot);
    char kind = 0;
    int32_t version = 0;
    ASSERT_FALSE(ParseSaveHeader(bytes, kind, version)) << "round " << round;
    EXPECT_EQ(kind, kSaveKindSlot);
    CSerializer image;
    ASSERT_FALSE(image.Load(reinterpret_cast<const uint8_t*>(bytes.data()) + 8, bytes.size() - 8));
    CCorvaneVariables variables;
    ASSERT_FALSE(image.Read(30, variables)) << "round " << round;
    EXPECT_NE(variables.GetString("n"), "") << "round " << round;
  }
  EXPECT_GT(found, 0);
  // A clean run sweeps what the kills left.
  ASSERT_EQ(Spawn({CORVANE_BINARY, "-headless", "-game", game.string(), "-frames", "5", "-savedir", work / "save"},
                  work / "out.txt", work / "err.txt"),
            0);
  for (const auto& entry : fs::directory_iterator(work / "save"))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

// S saves the demo in the middle of its choice scene; a new run that presses
// L at the bell, which waits for clicks and keys, goes on from the saved
// scene.
TEST(DemoGame, SavesOnAKeyAndANewRunLoadsIt) {
  CTempFolder work;
  auto run = [&](const std::string& input, int frames) {
    WriteInput(work / "input.txt", input);
    int status = Spawn({CORVANE_BINARY, "-headless", "-game", std::string(CORVANE_SOURCE_DIR) + "/examples/demo",
                        "-frames", std::to_string(frames), "-input", work / "input.txt", "-savedir", work / "save",
                        "-dumpvars", work / "vars.txt"},
                       work / "out.txt", work / "err.txt");
    EXPECT_EQ(status, 0) << ReadFile(work / "err.txt");
    std::string scene;
    for (const std::string& line : Lines(ReadFile(work / "vars.txt")))
      if (line.rfind("scene=", 0) == 0) scene = line.substr(6);
    return scene;
  };
  const std::string saved = run("420 key S\n", 425);
  ASSERT_TRUE(fs::exists(fs::path(work / "save") / "demo1.dat"));
  const std::string unloaded = run("", 310);
  EXPECT_NE(saved, unloaded);
  EXPECT_EQ(run("290 key L\n300 key L\n", 310), saved);
}

// The demo plays without tracing to the terminal: nothing on standard error.
TEST(DemoGame, PlaysQuietly) {
  CTempFolder work;
  WriteInput(work / "input.txt", ClickThrough());
  int status = Spawn({CORVANE_BINARY, "-headless", "-game", std::string(CORVANE_SOURCE_DIR) + "/examples/demo",
                      "-savedir", work / "save", "-input", work / "input.txt"},
                     work / "out.txt", work / "err.txt");
  ASSERT_EQ(status, 0) << ReadFile(work / "err.txt");
  EXPECT_EQ(ReadFile(work / "err.txt"), "");
}

// Renderers and window drivers by name, through the real program: the
// picture of tests/games/scene_shot at frame 10, and the line on standard
// error when the renderer asked for is not the one drawing. Headless runs
// draw with software unless -renderer says otherwise, so system.ini's
// RENDERER does not count there.
TEST(RendererChoice, ByNameOnTheCommandLineAndInSystemIni) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string ini;          // lines added to [WINDOWS] of system.ini
    bool drawn;               // the scene shows (else a black screen)
    const char* line;         // standard error must hold it; "" for no line at all
  } cases[] = {
      {"software", {"-headless", "-renderer", "software"}, "", true, ""},
      {"default", {"-headless"}, "", true, ""},
      {"-fsr", {"-headless", "-fsr"}, "", true, ""},
      {"null", {"-headless", "-renderer", "null"}, "", false, ""},
      {"null in any case", {"-headless", "-renderer", "NULL"}, "", false, ""},
      {"-window headless", {"-window", "headless", "-renderer", "null"}, "", false, ""},
      {"unknown", {"-headless", "-renderer", "nosuch"}, "", true,
       "corvane: no renderer named \"nosuch\" (known: gl, software, null); fell back to software\n"},
      {"gl without a window", {"-headless", "-renderer", "gl"}, "", true,
       "corvane: the renderer gl cannot start; fell back to software\n"},
      {"RENDERER headless", {"-headless"}, "RENDERER=null\n", true, ""},
      {"-renderer over RENDERER", {"-headless", "-renderer", "null"}, "RENDERER=software\n", false, ""},
      {"WINDOW", {"-renderer", "null"}, "WINDOW=headless\n", false, ""},
  };
  const fs::path source = fs::path(CORVANE_GAMES_DIR) / "scene_shot";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTempFolder work;
    fs::path game = fs::path(work.Path()) / "game";
    fs::create_directories(game);
    CopyGame(source, game);
    if (!c.ini.empty()) {
      std::ofstream ini(game / "system.ini", std::ios::app);
      ini << c.ini;
    }
    std::vector<std::string> argv = {CORVANE_BINARY, "-game", game.string(), "-frames", "10", "-shot",
                                     "10:" + (work / "shot.png"), "-savedir", work / "save"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    int status = Spawn(argv, work / "out.txt", work / "err.txt");
    const std::string err = ReadFile(work / "err.txt");
    ASSERT_EQ(status, 0) << err;
    EXPECT_EQ(err, c.line);
    if (c.drawn) {
      ExpectSamePicture(work / "shot.png", source / "expected-frame-10.png");
    } else {
      CSurface shot;
      ASSERT_FALSE(LoadPng(work / "shot.png", shot));
      EXPECT_EQ(shot.GetWidth(), 320);
      EXPECT_EQ(shot.GetHeight(), 240);
      for (int32_t y = 0; y < shot.GetHeight(); y += 7)
        for (int32_t x = 0; x < shot.GetWidth(); x += 7)
          ASSERT_EQ(shot.GetPixel(CPoint(x, y)) & 0xFFFFFF, 0) << x << "," << y;
    }
  }
}

// tests/games/plain_text: white text without shadow or outline over grey
// 200. A plain character's cell holds "B, G, R = the text colour and A = a",
// so blending it over the grey gives 200 + (255 - 200) x a / 255 at every
// pixel: from the grey up to white, never below the grey (2 of rounding).
TEST(PlainText, EdgesBlendFromTheBackgroundToTheTextColour) {
  CTempFolder work;
  const fs::path game = fs::path(CORVANE_GAMES_DIR) / "plain_text";
  int status = Spawn({CORVANE_BINARY, "-headless", "-game", game.string(), "-frames", "20", "-shot",
                      "20:" + (work / "shot.png"), "-savedir", work / "save"},
                     work / "out.txt", work / "err.txt");
  ASSERT_EQ(status, 0) << ReadFile(work / "err.txt");
  CSurface shot;
  ASSERT_FALSE(LoadPng(work / "shot.png", shot));
  int white = 0, edges = 0, darker = 0;
  for (int32_t y = 0; y < shot.GetHeight(); ++y)
    for (int32_t x = 0; x < shot.GetWidth(); ++x) {
      const int64_t p = shot.GetPixel(CPoint(x, y));
      const int r = static_cast<int>((p >> 16) & 0xFF), g = static_cast<int>((p >> 8) & 0xFF),
                b = static_cast<int>(p & 0xFF);
      if (r < 198 || g < 198 || b < 198) ++darker;
      if (r >= 253 && g >= 253 && b >= 253) ++white;
      else if (r > 202) ++edges;
    }
  EXPECT_EQ(darker, 0) << "pixels darker than the background";
  EXPECT_GT(white, 500) << "the text is there";
  EXPECT_GT(edges, 100) << "its anti-aliased edges are there";
}

// The demo's message window holds its text in (44, 484)-(756, 584); the
// pictures are compared around it, and the text is checked on its own.
const CSkipArea kDemoTextArea{40, 480, 760, 590};

// The command the README gives for looking at a frame.
TEST(DemoGame, FrameSixtyShowsTheStage) {
  CTempFolder work;
  int status = Spawn({CORVANE_BINARY, "-game", std::string(CORVANE_SOURCE_DIR) + "/examples/demo", "-headless",
                      "-frames", "60", "-shot", "60:" + (work / "out.png"), "-savedir", work / "save"},
                     work / "out.txt", work / "err.txt");
  ASSERT_EQ(status, 0) << ReadFile(work / "err.txt");
  ExpectSamePicture(work / "out.png", fs::path(CORVANE_SOURCE_DIR) / "tests/app/fixtures/demo-stage.png",
                    kDemoTextArea);
}

// The frames where the demo holds still after each motion, composed by
// tests/app/fixtures/make_demo_frame.sh. Each is picked mid-way through a
// still stretch (the star's frame lasts 12 frames), so a frame of latency
// more or less in the engine does not change the picture.
TEST(DemoGame, StillFramesMatchTheComposedPictures) {
  struct Shot {
    int frame;
    const char* picture;
  };
  // 140: the walk (a one-second tween) has ended and the star shows its
  //      first frame. 296: the rule wipe has ended on the night background
  //      with the bell, and the looping star is on its second frame.
  const Shot shots[] = {{60, "demo-stage.png"}, {140, "demo-walked.png"}, {296, "demo-night.png"}};
  CTempFolder work;
  std::string shotList;
  for (const Shot& shot : shots)
    shotList += (shotList.empty() ? "" : ",") + std::to_string(shot.frame) + ":" +
                (work / ("shot-" + std::to_string(shot.frame) + ".png"));
  int status = Spawn({CORVANE_BINARY, "-game", std::string(CORVANE_SOURCE_DIR) + "/examples/demo", "-headless",
                      "-frames", "300", "-shot", shotList, "-savedir", work / "save"},
                     work / "out.txt", work / "err.txt");
  ASSERT_EQ(status, 0) << ReadFile(work / "err.txt");
  for (const Shot& shot : shots) {
    SCOPED_TRACE(shot.frame);
    ExpectSamePicture(work / ("shot-" + std::to_string(shot.frame) + ".png"),
                      fs::path(CORVANE_SOURCE_DIR) / "tests/app/fixtures" / shot.picture, kDemoTextArea);
  }
  // Two lines of 24-pixel text with a shadow under 12-pixel ruby, each line
  // 38 pixels tall from y = 484: ruby rows 484-495 and 522-533, text rows
  // 497-520 and 535-558. Only the second line has ruby. The text types in
  // (a character every 30 ms, each fading in over 200 ms) from the first
  // wait on: by frame 60 part of it shows, by frame 140 all of it.
  auto shot = [&](int frame) { return work / ("shot-" + std::to_string(frame) + ".png"); };
  for (int frame : {140, 296}) {
    SCOPED_TRACE(frame);
    EXPECT_EQ(InkInRows(shot(frame), 484, 496), 0) << "no ruby on the first line";
    EXPECT_GT(InkInRows(shot(frame), 497, 521), 800) << "the first line";
    EXPECT_GT(InkInRows(shot(frame), 522, 534), 60) << "the ruby of the second line";
    EXPECT_GT(InkInRows(shot(frame), 535, 559), 800) << "the second line";
    EXPECT_EQ(InkInRows(shot(frame), 560, 590), 0) << "nothing below";
  }
  const int typedAt60 = InkInRows(shot(60), 484, 590);
  const int typedAt140 = InkInRows(shot(140), 484, 590);
  EXPECT_GT(typedAt60, 0);
  EXPECT_LT(typedAt60, typedAt140 * 9 / 10) << "still typing at frame 60";
}

// Clicks given with -input reach the layers' click handlers: the figure
// (while the stage holds still) and the bell (after the night came). A click
// on the empty sky only ends the last wait.
TEST(DemoGame, ClicksRingTheBellAndTouchTheFigure) {
  struct Case {
    const char* name;
    const char* input;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  const Case cases[] = {
      {"figure and bell", "30 click 400 460\n270 click 112 112\n", {"t.touched=1", "t.rang=1"}, {}},
      {"bell only", "270 click 112 112\n", {"t.rang=1"}, {"t.touched=1"}},
      {"sky only", "30 click 200 200\n270 click 300 100\n", {"t.night=set"}, {"t.touched=1", "t.rang=1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTempFolder work;
    WriteInput(work / "input.txt", c.input + ClickThrough());
    int status = Spawn({CORVANE_BINARY, "-game", std::string(CORVANE_SOURCE_DIR) + "/examples/demo", "-headless",
                        "-input", work / "input.txt", "-savedir", work / "save", "-dumpvars", work / "vars.txt"},
                       work / "out.txt", work / "err.txt");
    ASSERT_EQ(status, 0) << ReadFile(work / "err.txt");
    std::vector<std::string> dump = Lines(ReadFile(work / "vars.txt"));
    for (const std::string& line : c.present)
      EXPECT_NE(std::find(dump.begin(), dump.end(), line), dump.end()) << "missing: " << line;
    for (const std::string& line : c.absent)
      EXPECT_EQ(std::find(dump.begin(), dump.end(), line), dump.end()) << "unexpected: " << line;
  }
}

// The arrow of the demo's click waits, yellow (255, 224, 96), in the
// region [left, right) x [top, bottom). The star, paler (255, 240, 128),
// does not count.
int ArrowPixels(const fs::path& picture, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  CSurface shot;
  if (LoadPng(picture, shot)) return -1;
  int count = 0;
  for (int32_t y = top; y < bottom; ++y)
    for (int32_t x = left; x < right; ++x) {
      const int64_t p = shot.GetPixel(CPoint(x, y));
      const int64_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      if (r >= 240 && g >= 205 && g <= 235 && b >= 70 && b <= 115) ++count;
    }
  return count;
}

// The summed brightness of a region: a glowing link is brighter.
int64_t Brightness(const fs::path& picture, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  CSurface shot;
  if (LoadPng(picture, shot)) return -1;
  int64_t sum = 0;
  for (int32_t y = top; y < bottom; ++y)
    for (int32_t x = left; x < right; ++x) {
      const int64_t p = shot.GetPixel(CPoint(x, y));
      sum += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
    }
  return sum;
}

// After the night, the demo waits for a click with an arrow hanging after
// the text, then offers two links; the pointer over one makes it glow and a
// click follows it. At the next click wait the wheel brings back the choice
// page from the backlog and Escape closes it; two more clicks end the game.
// The choice page has two lines (text rows 497-520 and 535-558), the pages
// after it one, so ink on the second row tells which page is shown.
TEST(DemoGame, ArrowLinkChoiceAndBacklog) {
  struct Case {
    const char* name;
    int32_t linkX;            // where the link is clicked, on the second line
    const char* choice;
  };
  const Case cases[] = {{"the forest", 60, "t.choice=forest"}, {"the sea", 190, "t.choice=sea"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTempFolder work;
    WriteInput(work / "input.txt", "420 click 400 300\n500 move " + std::to_string(c.linkX) + " 546\n530 click " +
                                       std::to_string(c.linkX) +
                                       " 546\n600 wheel 1\n630 key ESCAPE\n660 click 400 300\n720 click 400 300\n");
    std::string shots;
    for (int frame : {410, 498, 515, 590, 615, 645})
      shots += (shots.empty() ? "" : ",") + std::to_string(frame) + ":" + (work / (std::to_string(frame) + ".png"));
    int status = Spawn({CORVANE_BINARY, "-game", std::string(CORVANE_SOURCE_DIR) + "/examples/demo", "-headless",
                        "-input", work / "input.txt", "-shot", shots, "-savedir", work / "save", "-dumpvars",
                        work / "vars.txt"},
                       work / "out.txt", work / "err.txt");
    ASSERT_EQ(status, 0) << ReadFile(work / "err.txt");
    std::vector<std::string> dump = Lines(ReadFile(work / "vars.txt"));
    EXPECT_NE(std::find(dump.begin(), dump.end(), c.choice), dump.end());
    auto shot = [&](int frame) { return work / (std::to_string(frame) + ".png"); };

    // Frame 410: the intro's click wait. The arrow hangs after the second
    // line's last character (the line ends near x = 570), not where its
    // layer was made (the top left corner), and only once.
    EXPECT_GT(ArrowPixels(shot(410), 560, 515, 620, 575), 20);
    EXPECT_EQ(ArrowPixels(shot(410), 0, 0, 40, 40), 0);
    EXPECT_EQ(ArrowPixels(shot(410), 0, 0, 800, 600), ArrowPixels(shot(410), 560, 515, 620, 575));
    // 515: a quarter second over the link, it glows; the other link does not.
    const int32_t otherX = c.linkX == 60 ? 190 : 60;
    EXPECT_GT(Brightness(shot(515), c.linkX - 16, 530, c.linkX + 56, 560),
              Brightness(shot(498), c.linkX - 16, 530, c.linkX + 56, 560) * 11 / 10);
    EXPECT_EQ(Brightness(shot(515), otherX - 16, 530, otherX + 56, 560),
              Brightness(shot(498), otherX - 16, 530, otherX + 56, 560));
    // 590: the chosen page waits with the arrow on its only line.
    EXPECT_GT(InkInRows(shot(590), 497, 521), 200);
    EXPECT_EQ(InkInRows(shot(590), 535, 559), 0);
    EXPECT_GT(ArrowPixels(shot(590), 40, 484, 760, 530), 20);
    // 615: the backlog shows the choice page, without the arrow.
    EXPECT_GT(InkInRows(shot(615), 535, 559), 150);
    EXPECT_EQ(ArrowPixels(shot(615), 0, 0, 800, 600), 0);
    // 645: closed again.
    EXPECT_EQ(InkInRows(shot(645), 535, 559), 0);
    EXPECT_GT(ArrowPixels(shot(645), 40, 484, 760, 530), 20);
  }
}

// The closing movie: after the last click wait the demo plays a second of
// ffmpeg's test pattern over the whole screen, which a click skips.
TEST(DemoGame, ClosingMovieCoversTheScreenAndAClickSkipsIt) {
  // To the end as in ArrowLinkChoiceAndBacklog: the click at 720 ends the
  // last click wait and the movie starts.
  const std::string toTheEnd = "420 click 400 300\n500 move 60 546\n530 click 60 546\n660 click 400 300\n"
                               "720 click 400 300\n";
  struct Case {
    const char* name;
    const char* extra;
    const char* movie;
  } cases[] = {{"watched", "", "t.movie=watched"}, {"skipped", "750 click 400 300\n", "t.movie=skipped"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTempFolder work;
    WriteInput(work / "input.txt", toTheEnd + c.extra);
    int status = Spawn({CORVANE_BINARY, "-game", std::string(CORVANE_SOURCE_DIR) + "/examples/demo", "-headless",
                        "-input", work / "input.txt", "-shot", "715:" + (work / "715.png") + ",745:" + (work / "745.png"),
                        "-savedir", work / "save", "-dumpvars", work / "vars.txt", "-frames", "900"},
                       work / "out.txt", work / "err.txt");
    ASSERT_EQ(status, 0) << ReadFile(work / "err.txt");
    std::vector<std::string> dump = Lines(ReadFile(work / "vars.txt"));
    EXPECT_NE(std::find(dump.begin(), dump.end(), c.movie), dump.end()) << c.movie;
    // Mid-movie the whole screen, message window included, is the movie.
    CSurface before, during;
    ASSERT_FALSE(LoadPng(work / "715.png", before));
    ASSERT_FALSE(LoadPng(work / "745.png", during));
    int differing = 0, samples = 0;
    for (int32_t y = 5; y < 600; y += 10)
      for (int32_t x = 5; x < 800; x += 10, ++samples)
        if (before.GetPixel(CPoint(x, y)) != during.GetPixel(CPoint(x, y))) ++differing;
    EXPECT_GT(differing, samples * 3 / 4);
  }
}

// A demo sound decoded by the engine's own loaders, intro and loop joined.
std::vector<int16_t> DecodeDemoSound(const std::string& name) {
  auto files = std::make_shared<CMemoryFileFactory>();
  for (const char* file : {"theme_a.ogg", "theme_b.ogg", "night.ogg", "bell.wav"})
    files->Add(std::string("sounds/") + file,
               ReadFile(fs::path(CORVANE_SOURCE_DIR) / "examples/demo/sounds" / file));
  std::shared_ptr<ISound> sound;
  std::vector<int16_t> samples;
  if (MakeStandardSoundLoaders(files)->LoadByName(sound, "sounds/" + name)) return samples;
  std::vector<char> buffer(8192);
  std::string bytes;
  for (int64_t n; (n = sound->Read(buffer.data(), buffer.size())) > 0;) bytes.append(buffer.data(), n);
  samples.resize(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

// The first output frame the mixer plays of a sound started in frame n of
// a headless run: frame n's clock reading, floor(n * 1000 / 60) ms after the
// start, at 44100 frames a second.
size_t FirstFrameOfSoundStartedIn(int n) { return static_cast<size_t>(n * 1000 / 60) * 44100 / 1000; }

// -wav writes what the demo sounds like: the music from frame 1 (its intro
// running into its loop and the loop into itself without a gap, sample for
// sample), the night's music after its cross-fade from a frame's start, the
// bell from the frame of the click, and a file as long as the run.
TEST(DemoGame, WavHoldsTheMusicTheBellAndTheLoopPoints) {
  CTempFolder work;
  const int frames = 420;
  std::vector<int16_t> runs[2];
  for (int bell = 0; bell < 2; ++bell) {
    WriteInput(work / "input.txt", bell ? "270 click 112 112\n" : "");
    const std::string wav = "run" + std::to_string(bell) + ".wav";
    int status = Spawn({CORVANE_BINARY, "-game", std::string(CORVANE_SOURCE_DIR) + "/examples/demo", "-headless",
                        "-frames", std::to_string(frames), "-input", work / "input.txt", "-savedir", work / "save",
                        "-wav", wav},
                       work / "out.txt", work / "err.txt", work.Path());
    ASSERT_EQ(status, 0) << ReadFile(work / "err.txt");
    uint32_t rate = 0;
    runs[bell] = ReadWaveSamples(work / wav, rate);
    EXPECT_EQ(rate, 44100u);
    ASSERT_EQ(runs[bell].size(), FirstFrameOfSoundStartedIn(frames) * 2);
  }
  const std::vector<int16_t>& quiet = runs[0];

  // The music: silence until frame 1's sound, then theme_a, theme_b, theme_b.
  const std::vector<int16_t> intro = DecodeDemoSound("theme_a.ogg");  // goes on into theme_b
  const std::vector<int16_t> loop = DecodeDemoSound("theme_b.ogg");
  ASSERT_FALSE(intro.empty());
  ASSERT_FALSE(loop.empty());
  std::vector<int16_t> music = intro;
  music.insert(music.end(), loop.begin(), loop.end());
  const size_t musicAt = FirstFrameOfSoundStartedIn(1) * 2;
  for (size_t i = 0; i < musicAt; ++i) ASSERT_EQ(quiet[i], 0) << i;
  for (size_t i = 0; i < music.size(); ++i)
    ASSERT_EQ(quiet[musicAt + i], music[i]) << "sample " << i << " of intro + loop + loop";

  // The bell: the two runs differ from the click's frame on by the bell itself.
  const std::vector<int16_t> bell = DecodeDemoSound("bell.wav");
  ASSERT_FALSE(bell.empty());
  const size_t bellAt = FirstFrameOfSoundStartedIn(270) * 2;
  for (size_t i = 0; i < bellAt; ++i) ASSERT_EQ(runs[1][i], quiet[i]) << i;
  for (size_t i = 0; i < bell.size(); ++i)
    ASSERT_EQ(runs[1][bellAt + i] - quiet[bellAt + i], bell[i]) << "bell sample " << i;
  for (size_t i = bellAt + bell.size(); i < quiet.size(); ++i) ASSERT_EQ(runs[1][i], quiet[i]) << i;

  // The night's music, once its 1.5 s fade is over, is the file itself from
  // the start of the frame whose block began the cross-fade.
  const std::vector<int16_t> night = DecodeDemoSound("night.ogg");
  ASSERT_GT(night.size(), 44100u * 2 * 2);
  const size_t past = 44100 * 2 * 17 / 10;  // 1.7 s in: fade done, still in the first pass
  int found = 0;
  for (int n = 1; n < frames && !found; ++n) {
    const size_t at = FirstFrameOfSoundStartedIn(n) * 2;
    if (at + past + 4410 > quiet.size()) break;
    if (std::equal(night.begin() + past, night.begin() + past + 4410, quiet.begin() + at + past)) found = n;
  }
  ASSERT_NE(found, 0) << "the night's music is not where a frame's sound starts";
  // The first piece played untouched until then.
  EXPECT_LE(musicAt + music.size(), FirstFrameOfSoundStartedIn(found) * 2);
}

// The option names of the README's "Command line" table: the code spans of
// each row's first cell ("-game DIR", "-h", "--help", ...).
std::vector<std::string> ReadmeOptions() {
  std::vector<std::string> options;
  std::istringstream readme(ReadFile(fs::path(CORVANE_SOURCE_DIR) / "README.md"));
  bool inSection = false;
  for (std::string line; std::getline(readme, line);) {
    if (line.rfind("#", 0) == 0) inSection = line == "### Command line";
    if (!inSection || line.rfind("| `", 0) != 0) continue;
    std::string cell = line.substr(1, line.find('|', 1) - 1);
    static const std::regex span("`([^`]+)`");
    for (auto it = std::sregex_iterator(cell.begin(), cell.end(), span); it != std::sregex_iterator(); ++it)
      options.push_back((*it)[1]);
  }
  return options;
}

// -h, --help and --version answer and exit without looking for a game, even
// with a game folder or another option after them.
TEST(ProgramInformation, HelpAndVersionPrintAndExit) {
  const std::vector<std::string> readmeOptions = ReadmeOptions();
  ASSERT_GE(readmeOptions.size(), 12u);
  struct Case {
    std::vector<std::string> args;
    std::string expected;
  } cases[] = {
      {{"--help"}, HelpText()},
      {{"-h"}, HelpText()},
      {{"--help", "/no/such/game"}, HelpText()},
      {{"-headless", "-game", "/no/such/game", "-h"}, HelpText()},
      {{"--version"}, std::string("corvane ") + CORVANE_VERSION + "\n"},
      {{"--version", "/no/such/game", "-frames", "1"}, std::string("corvane ") + CORVANE_VERSION + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
    CTempFolder work;
    std::vector<std::string> argv = {CORVANE_BINARY};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    ASSERT_EQ(Spawn(argv, work / "out.txt", work / "err.txt"), 0) << ReadFile(work / "err.txt");
    const std::string out = ReadFile(work / "out.txt");
    EXPECT_EQ(out, c.expected);
    EXPECT_EQ(ReadFile(work / "err.txt"), "");
  }
  // The help is the README's table: every option there has an entry, at the
  // start of a line or after "-h, ".
  const std::string help = HelpText();
  for (const std::string& option : readmeOptions) {
    bool found = false;
    for (size_t at = help.find(option); at != std::string::npos && !found; at = help.find(option, at + 1)) {
      size_t end = at + option.size();
      found = at >= 2 && (help.compare(at - 2, 2, "  ") == 0 || help.compare(at - 2, 2, ", ") == 0) &&
              end < help.size() && (help[end] == ' ' || help[end] == ',' || help[end] == '\n');
    }
    EXPECT_TRUE(found) << "missing from --help: " << option;
  }
}

// A relative -shot file is the user's, relative to where the program was
// started, not to the game folder the game's own files come from.
TEST(RunnerFiles, RelativeShotIsWrittenInTheWorkingFolder) {
  CTempFolder work;
  work.Write("game/main.iet", "[wait time=1000 input=0]\n");
  fs::create_directories(work / "started-here");
  int status = Spawn({CORVANE_BINARY, "-headless", "-game", work / "game", "-frames", "3", "-shot",
                      "2:shots/two.png,3:three.png", "-savedir", work / "save"},
                     work / "out.txt", work / "err.txt", work / "started-here");
  ASSERT_EQ(status, 0) << ReadFile(work / "err.txt");
  for (const char* shot : {"shots/two.png", "three.png"}) {
    SCOPED_TRACE(shot);
    EXPECT_TRUE(fs::is_regular_file(fs::path(work / "started-here") / shot));
    EXPECT_FALSE(fs::exists(fs::path(work / "game") / shot));
    CSurface picture;
    ASSERT_FALSE(LoadPng(fs::path(work / "started-here") / shot, picture));
    EXPECT_EQ(picture.GetWidth(), 800);
  }
}

// "-log FILE": the file is started empty each run, so a second run into the
// same file leaves exactly its own lines: tests/games/trace_utf8's log, once.
TEST(RunnerFiles, LogFileHoldsOneRun) {
  CTempFolder work;
  const fs::path game = fs::path(CORVANE_GAMES_DIR) / "trace_utf8";
  const std::vector<std::string> expected = Lines(ReadFile(game / "expected.log"));
  ASSERT_FALSE(expected.empty());
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    ASSERT_EQ(Spawn({CORVANE_BINARY, "-headless", "-game", game.string(), "-frames", "5", "-log", work / "run.log",
                     "-savedir", work / "save"},
                    work / "out.txt", work / "err.txt"),
              0)
        << ReadFile(work / "err.txt");
    EXPECT_EQ(Lines(ReadFile(work / "run.log")), expected);
  }
}

}  // namespace
}  // namespace corvane::testing
