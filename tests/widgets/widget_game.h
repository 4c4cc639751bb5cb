#pragma once
// A game written by a test and played by the real program headless, with
// an input script, the variable dump, the log and screenshots.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "base/charset.h"
#include "graphics/png.h"
#include "render/software_surface.h"
#include "support/temp_folder.h"
#include "support/test_program.h"

namespace corvane::testing {

class CWidgetGame {
 public:
  // An 800 x 600 game in the given character set (its scripts are given in
  // that set), logging errors.
  explicit CWidgetGame(const std::string& charset = "UTF-8", int width = 800, int height = 600)
      : shiftJis(charset != "UTF-8") {
    folder.Write("game/system.ini", "[WINDOWS]\nWIDTH=" + std::to_string(width) + "\nHEIGHT=" +
                                        std::to_string(height) + "\nCHARSET=" + charset +
                                        "\nDEBUG_MODE=1\nDEBUG_LEVEL=1\n");
  }

  // text is UTF-8; a Shift_JIS game gets it in CP932 (through iconv).
  void Script(const std::string& text, const std::string& name = "main.iet") {
    std::string bytes = text;
    if (shiftJis) {
      ASSERT_FALSE(Utf8ToCp932(text, bytes));
    }
    folder.Write("game/" + name, bytes);
  }
  // A picture of one colour (0xAARRGGBB), written by our own PNG encoder.
  void Picture(const std::string& name, int32_t width, int32_t height, uint32_t colour) {
    CSurface picture;
    ASSERT_FALSE(picture.Init(width, height, 2, 0));
    picture.Lock();
    picture.Fill(colour);
    picture.Unlock();
    std::string png;
    ASSERT_FALSE(CPng().Save(picture, png, 1));
    folder.Write("game/" + name, png);
  }

  // Plays frames frames with the input script; shots are "FRAME:NAME"
  // items whose pictures land in the test folder. The exit status.
  int Play(int frames, const std::string& input = "", const std::vector<std::string>& shots = {}) {
    std::vector<std::string> args = {CORVANE_BINARY, "-headless", "-game", folder / "game", "-frames",
                                     std::to_string(frames), "-savedir", folder / "save", "-log", folder / "run.log",
                                     "-dumpvars", folder / "vars.txt"};
    if (!input.empty()) {
      folder.Write("input.txt", input);
      args.push_back("-input");
      args.push_back(folder / "input.txt");
    }
    std::string shotList;
    for (const std::string& shot : shots) {
      const size_t colon = shot.find(':');
      shotList += (shotList.empty() ? "" : ",") + shot.substr(0, colon + 1) + (folder / shot.substr(colon + 1));
    }
    if (!shotList.empty()) {
      args.push_back("-shot");
      args.push_back(shotList);
    }
    return WaitForProgramWithin(StartProgram(args), 120000);
  }

  // A variable of the dump (UTF-8); "" when absent.
  std::string Var(const std::string& name) const {
    std::istringstream dump(folder.Read("vars.txt"));
    for (std::string line; std::getline(dump, line);)
      if (line.rfind(name + "=", 0) == 0) return line.substr(name.size() + 1);
    return "";
  }
  bool HasVar(const std::string& name) const {
    std::istringstream dump(folder.Read("vars.txt"));
    for (std::string line; std::getline(dump, line);)
      if (line.rfind(name + "=", 0) == 0) return true;
    return false;
  }
  std::string Log() const { return folder.Read("run.log"); }
  // A screenshot; true when it cannot be read.
  bool Shot(const std::string& shot, CSurface& picture) const {
    CFile file;
    return file.Open(folder / shot) || CPng().Load(picture, file);
  }
  // A pixel of a screenshot as 0xRRGGBB.
  uint32_t Pixel(const std::string& shot, int32_t x, int32_t y) const {
    CSurface picture;
    if (Shot(shot, picture)) return 0xFFFFFFFFu;
    return static_cast<uint32_t>(picture.GetPixel(CPoint(x, y))) & 0xFFFFFFu;
  }
  // Within 2 per channel of colour (0xRRGGBB): the renderer's blending
  // rounds opaque colours by a step.
  bool PixelNear(const std::string& shot, int32_t x, int32_t y, uint32_t colour) const {
    const uint32_t actual = Pixel(shot, x, y);
    for (int shift = 0; shift < 24; shift += 8) {
      const int a = static_cast<int>((actual >> shift) & 0xFF);
      const int e = static_cast<int>((colour >> shift) & 0xFF);
      if (a - e > 2 || e - a > 2) return false;
    }
    return true;
  }
  const CTempFolder& Folder() const { return folder; }

 private:
  bool shiftJis;
  CTempFolder folder;
};

}  // namespace corvane::testing
