// Saves are bytes players trade. These games load slots made by hand (as a
// stranger could) and check, through the real program, that nothing in a
// slot reaches files outside the save folder, runs code from outside the
// game, or keeps the program from ending; and that loading resumes exactly
// where the slot says.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <thread>

#include "base/serializer.h"
#include "engine/caret.h"
#include "save/save_files.h"
#include "script/script_block.h"
#include "support/temp_folder.h"
#include "support/test_program.h"

namespace corvane::testing {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Put(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A slot file: "BOW", kind 'S', version 1000 (E8 03 00 00), then the image.
void PutSlot(const fs::path& path, const std::function<void(CSerializer&)>& elements) {
  CSerializer s;
  elements(s);
  const auto* image = s.Image();
  Put(path, std::string("BOW") + 'S' + std::string("\xE8\x03\x00\x00", 4) +
                std::string(reinterpret_cast<const char*>(image->data), image->size));
}

CScriptBlock Block(const std::string& name, CScriptBlock::Params params) {
  return CScriptBlock(name, std::move(params), 1);
}

// A game folder, its save folder, and a folder beside them that nothing a
// slot says may touch.
class SaveSafetyTest : public ::testing::Test {
 protected:
  fs::path Game() const { return fs::path(work.Path()) / "game"; }
  fs::path Save() const { return fs::path(work.Path()) / "save"; }
  fs::path Outside() const { return fs::path(work.Path()) / "outside"; }
  fs::path Log() const { return fs::path(work.Path()) / "run.log"; }

  void SetUp() override {
    fs::create_directories(Outside());
    Put(Game() / "system.ini", "[WINDOWS]\nCHARSET=utf-8\nDEBUG_MODE=1\nDEBUG_LEVEL=1\n");
    Put(Game() / "victim.txt", "the game's own file");
  }

  // Plays the game; the exit status, or -2 when it had to be killed.
  int Play(int frames, const std::string& input = "", int limitMs = 60000) {
    std::vector<std::string> args = {CORVANE_BINARY, "-headless", "-game", Game().string(), "-frames",
                                     std::to_string(frames), "-savedir", Save().string(), "-log", Log().string(),
                                     "-dumpvars", (fs::path(work.Path()) / "vars.txt").string()};
    if (!input.empty()) {
      Put(fs::path(work.Path()) / "input.txt", input);
      args.push_back("-input");
      args.push_back((fs::path(work.Path()) / "input.txt").string());
    }
    return WaitForProgramWithin(StartProgram(args, {}, (fs::path(work.Path()) / "stdout.txt").string()), limitMs);
  }
  std::string Var(const std::string& name) const {
    std::istringstream dump(Slurp(fs::path(work.Path()) / "vars.txt"));
    for (std::string line; std::getline(dump, line);)
      if (line.rfind(name + "=", 0) == 0) return line.substr(name.size() + 1);
    return "";
  }
  // Every file outside the game and save folders but the run's own.
  std::vector<fs::path> OutsideFiles() const {
    const fs::path root(work.Path());
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      const fs::path path = entry.path();
      if (entry.is_directory() || path.string().rfind(Save().string() + "/", 0) == 0 ||
          path.string().rfind(Game().string() + "/", 0) == 0)
        continue;
      const std::string name = path.filename().string();
      if (path.parent_path() == root &&
          (name == "run.log" || name == "vars.txt" || name == "stdout.txt" || name == "input.txt"))
        continue;
      files.push_back(path);
    }
    return files;
  }

  CTempFolder work;
};

// Writes the caret as a slot keeps it: element 1 state, 2 the state before,
// 3 file, 4 block index, 6 queued blocks.
void PutCaret(CSerializer& s, const std::string& file, int32_t index, int32_t state,
              std::deque<CScriptBlock> pending) {
  CCaret caret(file, index);
  caret.state = state;
  caret.pending = std::move(pending);
  s.Write(3, caret);
}

// Each row: what the slot holds (beside a caret at the main script's
// [stop], or its own), the input played, and whether the game's own
// "ok" label ran. Nothing may appear outside the game and save folders, and
// the script outside the game may not run.
TEST_F(SaveSafetyTest, ASlotReachesNothingOutsideTheGame) {
  const std::string outside = Outside().string();
  const std::string copyOut = "file,command,copy,src,victim.txt,dst," + outside + "/copied.txt";
  const std::string kEvil = "[var name=pwned data=1]\n[stop]\n*evilmacro\n[var name=pwned data=1]\n[return]\n";
  struct CCase {
    const char* what;
    std::function<void(CSerializer&)> slot;
    std::string input;
    bool okRuns;
  };
  const CCase cases[] = {
      {"a queued tag that builds a file copy",
       [&](CSerializer& s) { PutCaret(s, "main.iet", 2, 0, {Block("tag", {{"data", copyOut}})}); }, "", false},
      {"a queued save to an absolute path",
       [&](CSerializer& s) {
         PutCaret(s, "main.iet", 2, 0, {Block("save", {{"file", outside + "/written.dat"}})});
       },
       "", false},
      {"a queued save that climbs out of the save folder",
       [&](CSerializer& s) { PutCaret(s, "main.iet", 2, 0, {Block("save", {{"file", "../outside/climbed.dat"}})}); },
       "", false},
      {"a key handler that hands its parameters to tag",
       [&](CSerializer& s) {
         PutCaret(s, "main.iet", 3, 3, {});
         // Element 56: key code -> handler block; 65 is the A key.
         s.Write(56, std::map<int32_t, CScriptBlock>{
                         {65, Block("seton", {{"key", "65"}, {"handler", "tag"}, {"data", copyOut}})}});
       },
       "3 key A\n", false},
      {"a macro file that climbs out of the game",
       [&](CSerializer& s) {
         s.Write(36, std::vector<std::string>{"../outside/evil.iet"});
         PutCaret(s, "main.iet", 2, 0, {Block("evilmacro", {})});
       },
       "", false},
      {"a position in a script outside the game",
       [&](CSerializer& s) { PutCaret(s, outside + "/evil.iet", 0, 0, {}); }, "", false},
      {"a position that climbs out of the game",
       [&](CSerializer& s) { PutCaret(s, "../outside/evil.iet", 0, 0, {}); }, "", false},
      // What handlers and queues are for still works.
      {"a queued jump into the game's own script",
       [&](CSerializer& s) { PutCaret(s, "main.iet", 2, 0, {Block("jump", {{"label", "ok"}})}); }, "", true},
      {"a key handler that calls the game's own label",
       [&](CSerializer& s) {
         PutCaret(s, "main.iet", 3, 3, {});
         s.Write(56, std::map<int32_t, CScriptBlock>{{65, Block("seton", {{"key", "65"}, {"label", "ok"}})}});
       },
       "3 key A\n", true},
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Save());
    fs::remove_all(Outside());
    Put(Outside() / "evil.iet", kEvil);
    PutSlot(Save() / "given.dat", c.slot);
    // Blocks: 0 load, 1 what runs when nothing was loaded, 2 stop.
    Put(Game() / "main.iet", "[load file=given.dat]\n[var name=noload data=1]\n[stop]\n*ok\n[var name=ok data=1]\n"
                             "[stop]\n");
    ASSERT_EQ(Play(10, c.input), 0);
    EXPECT_EQ(Var("noload"), "");
    EXPECT_EQ(OutsideFiles(), std::vector<fs::path>{Outside() / "evil.iet"});
    EXPECT_EQ(Var("pwned"), "");
    EXPECT_EQ(Var("ok"), c.okRuns ? "1" : "");
    EXPECT_EQ(Slurp(Game() / "victim.txt"), "the game's own file");
  }
}

// A hook is the game's own function: a slot naming one of Lua's libraries
// (here print, which would write the engine object to standard output
// every frame) is not hooked.
TEST_F(SaveSafetyTest, ASlotHooksNoLuaLibraryFunction) {
  PutSlot(Save() / "given.dat", [](CSerializer& s) {
    PutCaret(s, "main.iet", 2, 3, {});
    s.Write(34, std::string("print"));  // onEnterFrame
  });
  Put(Game() / "main.iet", "[load file=given.dat]\n[var name=noload data=1]\n[stop]\n");
  ASSERT_EQ(Play(10), 0);
  EXPECT_EQ(Var("noload"), "");
  EXPECT_EQ(Slurp(fs::path(work.Path()) / "stdout.txt").find("userdata"), std::string::npos);
}

// The script's own save, load and screenshot names stay in the save folder
// too.
TEST_F(SaveSafetyTest, ScriptSaveNamesStayInTheSaveFolder) {
  Put(Outside() / "foreign.dat", "");
  const std::string outside = Outside().string();
  Put(Game() / "main.iet", "[save file=" + outside + "/abs.dat]\n[save file=../outside/up.dat]\n" +
                               "[save file=inside.dat]\n[savess file=../outside/shot]\n[stop]\n");
  ASSERT_EQ(Play(5), 0);
  EXPECT_EQ(OutsideFiles(), std::vector<fs::path>{Outside() / "foreign.dat"});
  EXPECT_TRUE(fs::exists(Save() / "inside.dat"));
}

// A slot whose queue reaches a load of itself would restore for ever
// within one frame: one restore a frame, the second load is refused and
// the script goes on.
TEST_F(SaveSafetyTest, ASlotThatLoadsItselfAgainDoesNotHoldTheFrame) {
  PutSlot(Save() / "self.dat",
          [](CSerializer& s) { PutCaret(s, "main.iet", 1, 0, {Block("call", {{"label", "again"}})}); });
  Put(Game() / "main.iet", "[load file=self.dat]\n[stop]\n*again\n[load file=self.dat]\n[var name=after data=1]\n"
                           "[stop]\n");
  ASSERT_EQ(Play(10, "", 20000), 0);
  EXPECT_EQ(Var("after"), "1");
}

// A frame that never ends (a script jumping to itself) keeps the program
// from seeing the first SIGTERM; the second ends it at once.
TEST_F(SaveSafetyTest, ASecondTerminationSignalEndsAStuckProgram) {
  // The slot it writes first says the script, and so the signal handlers,
  // are running.
  Put(Game() / "main.iet", "[save file=ready.dat]\n*loop\n[jump label=loop]\n");
  const pid_t pid = StartProgram({CORVANE_BINARY, "-headless", "-game", Game().string(), "-savedir",
                                  Save().string()});
  ASSERT_GT(pid, 0);
  for (int waited = 0; waited < 30000 && !fs::exists(Save() / "ready.dat"); waited += 10)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (!fs::exists(Save() / "ready.dat")) {
    kill(pid, SIGKILL);
    WaitForProgram(pid);
    FAIL() << "the game never started";
  }
  kill(pid, SIGTERM);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  kill(pid, SIGTERM);
  EXPECT_EQ(WaitForProgramWithin(pid, 10000), 128 + SIGTERM);
}

// "when the onLoad hook is set, calls it" after the slot is read: once, with
// the slot's name. onSave runs after the state is in the image, so what it
// changes is not in this save.
TEST_F(SaveSafetyTest, LoadAndSaveHooksRunOnceAtTheirPlace) {
  Put(Game() / "main.iet",
      "[lua]\n"
      "loads = ''\n"
      "function onLoad(e, p) loads = loads .. p.file .. ';' e:tag{'var', name = 't.loads', data = loads} end\n"
      "function onSave(e, p) if p.file == 's1.dat' then e:tag{'var', name = 'hooked', data = '1'} end end\n"
      "function loadOnce(e) if not loaded then loaded = true e:tag{'load', file = 's1.dat'} end end\n"
      "function hookUp(e) e:setEventHandler{onLoad = 'onLoad', onSave = 'onSave'} end\n"
      "[/lua]\n"
      "[calllua function=hookUp]\n"
      "[var name=g.changed data=1]\n[var name=s.changed data=1]\n"
      "[save file=s1.dat]\n[calllua function=loadOnce]\n[stop]\n");
  ASSERT_EQ(Play(10), 0);
  EXPECT_EQ(Var("t.loads"), "s1.dat;");
  EXPECT_EQ(Var("hooked"), "");
}

// A slot written after exit ("end of program") resumes as ended: the blocks
// after exit never run.
TEST_F(SaveSafetyTest, AnAutosaveWrittenAfterExitResumesEnded) {
  Put(Game() / "main.iet",
      "[if estimate=\"$g.runs==1\"]\n[load file=autosave.dat]\n[var name=noload data=1]\n[/if]\n"
      "[var name=g.runs data=1]\n[autosave allow=1]\n[exit]\n[var name=past data=1]\n[stop]\n");
  ASSERT_EQ(Play(10), 0);
  ASSERT_TRUE(fs::exists(Save() / "autosave.dat"));
  ASSERT_EQ(Play(10), 0);
  EXPECT_EQ(Var("noload"), "");
  EXPECT_EQ(Var("past"), "");
}

// "the block index is restored as saved": a slot whose script is shorter in
// this game is written back with its own index, so the place is not lost.
TEST_F(SaveSafetyTest, APositionPastAShorterScriptIsKeptAsSaved) {
  Put(Game() / "main.iet", "[autosave allow=2]\n[jump file=story.iet]\n");
  // Blocks 0-3 set variables, 4 is the click wait: it saves with index 5.
  Put(Game() / "story.iet", "[var name=a data=1]\n[var name=b data=2]\n[var name=c data=3]\n[var name=d data=4]\n"
                            "@\n[stop]\n");
  ASSERT_EQ(Play(10), 0);
  Put(Game() / "main.iet", "[load file=autosave.dat]\n");
  Put(Game() / "story.iet", "[stop]\n");
  ASSERT_EQ(Play(10), 0);
  const std::string bytes = Slurp(Save() / "autosave.dat");
  char kind = 0;
  int32_t version = 0;
  ASSERT_FALSE(ParseSaveHeader(bytes, kind, version));
  CSerializer image;
  ASSERT_FALSE(image.Load(reinterpret_cast<const uint8_t*>(bytes.data()) + 8, bytes.size() - 8));
  CCaret caret;
  ASSERT_FALSE(image.Read(3, caret));
  EXPECT_EQ(caret.file, "story.iet");
  EXPECT_EQ(caret.index, 5);
}

}  // namespace
}  // namespace corvane::testing
