#pragma once
// The movies of tests/fixtures/video/make_clips.sh, made with ffmpeg once per
// test program into a folder that lasts until it ends.
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "graphics/image_tools.h"
#include "support/temp_folder.h"

namespace corvane::testing {

// False when ffmpeg (with Theora) is missing or fails.
inline bool MakeVideoClips(const std::string& folder) {
  std::string command = "bash '";
  command += CORVANE_SOURCE_DIR;
  command += "/tests/fixtures/video/make_clips.sh' '";
  command += folder;
  command += "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) return false;
  std::ifstream clip(folder + "/clip.ogv", std::ios::binary);
  return clip.good() && clip.peek() != std::ifstream::traits_type::eof();
}

// The folder of clips; null when they cannot be made here (no ffmpeg, or
// one without Theora).
inline const CTempFolder* VideoClips() {
  static const std::unique_ptr<CTempFolder> clips = [] {
    auto folder = std::make_unique<CTempFolder>();
    return HaveTool("ffmpeg") && MakeVideoClips(folder->Path()) ? std::move(folder) : nullptr;
  }();
  return clips.get();
}

}  // namespace corvane::testing
