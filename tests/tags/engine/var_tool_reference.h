#pragma once
// Runs a shell command line with the given bytes on its standard input and
// returns its standard output: the outside tools (iconv, python3, base64,
// date) the var tag's results are checked against.
#include <cstdio>
#include <string>

#include "support/temp_folder.h"

namespace corvane::testing {

inline std::string ToolOutput(const std::string& command, const std::string& input = std::string()) {
  CTempFolder folder;
  folder.Write("in", input);
  // The whole line reads the file, not only the last command of a pipeline.
  std::string line = "( " + command + " ) < '" + folder.Path() + "/in'";
  std::string out;
  if (FILE* pipe = popen(line.c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

}  // namespace corvane::testing
