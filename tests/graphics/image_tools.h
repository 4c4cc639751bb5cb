#pragma once
// Runs the image tools that make and decode fixtures (ImageMagick, djpeg,
// ffmpeg, pngcheck) and compares their pixels with decoded surfaces.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "graphics/surface.h"

namespace corvane::testing {

// The real ImageMagick binary when it is installed in the usual place.
inline std::string ToolPath(const std::string& tool) {
  std::string direct = "/usr/bin/" + tool;
  if (access(direct.c_str(), X_OK) == 0) return direct;
  return tool;
}

inline bool HaveTool(const std::string& tool) {
  std::string command = "command -v " + ToolPath(tool) + " > /dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// Runs a shell command; true when it exited 0.
inline bool RunTool(const std::string& command) { return std::system((command + " 2>/dev/null").c_str()) == 0; }

// Standard output of a command.
inline std::string Capture(const std::string& command) {
  std::string out;
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (!pipe) return out;
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

inline std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string Quote(const std::string& s) { return "'" + s + "'"; }

// ImageMagick's decoding as 8-bit RGBA, or as 16-bit RGBA keeping the high
// byte of each sample (the engine strips 16-bit samples to their high byte).
inline std::string ConvertRgba(const std::string& path, bool sixteenBit) {
  std::string convert = ToolPath("convert");
  if (!sixteenBit) return Capture(convert + " " + Quote(path) + " -depth 8 rgba:-");
  std::string wide = Capture(convert + " " + Quote(path) + " -depth 16 -endian MSB rgba:-");
  std::string out;
  for (size_t i = 0; i + 1 < wide.size(); i += 2) out.push_back(wide[i]);
  return out;
}

// The surface as RGBA bytes in ImageMagick's order: grey surfaces expand to
// R = G = B = value with alpha 255, format 1 reads alpha 255.
inline std::string SurfaceRgba(ISurface& surface) {
  std::string out;
  surface.Lock();
  for (int32_t y = 0; y < surface.GetHeight(); ++y) {
    const uint8_t* row = surface.GetLine(y);
    for (int32_t x = 0; x < surface.GetWidth(); ++x) {
      if (surface.GetFormat() == kPixelFormat8) {
        char v = static_cast<char>(row[x]);
        out += {v, v, v, '\xFF'};
      } else {
        const uint8_t* p = row + x * 4;
        char alpha = surface.GetFormat() == kPixelFormatRgb ? '\xFF' : static_cast<char>(p[3]);
        out += {static_cast<char>(p[2]), static_cast<char>(p[1]), static_cast<char>(p[0]), alpha};
      }
    }
  }
  surface.Unlock();
  return out;
}

// The raster of a binary PNM file (P5 or P6) made by djpeg.
inline std::string PnmPixels(const std::string& pnm) {
  size_t pos = 0;
  int fields = 0;
  while (pos < pnm.size() && fields < 4) {
    while (pos < pnm.size() && isspace(static_cast<unsigned char>(pnm[pos]))) ++pos;
    if (pos < pnm.size() && pnm[pos] == '#') {
      while (pos < pnm.size() && pnm[pos] != '\n') ++pos;
      continue;
    }
    while (pos < pnm.size() && !isspace(static_cast<unsigned char>(pnm[pos]))) ++pos;
    ++fields;
  }
  return pos < pnm.size() ? pnm.substr(pos + 1) : std::string();
}

// Index of the first differing byte, or -1; keeps failure messages short.
inline long FirstDifference(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return 0;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return static_cast<long>(i);
  return -1;
}

#define CORVANE_REQUIRE_TOOL(tool) \
  if (!::corvane::testing::HaveTool(tool)) GTEST_SKIP() << tool << " is not installed (scripts/install-deps.sh)"

}  // namespace corvane::testing
