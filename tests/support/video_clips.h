#pragma once
// The movies of tests/fixtures/video/make_clips.sh, made into a folder with
// ffmpeg. False when ffmpeg (with Theora) is missing or fails.
#include <cstdlib>
#include <fstream>
#include <string>

namespace corvane::testing {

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

}  // namespace corvane::testing
