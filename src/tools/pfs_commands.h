#pragma once
// The archive tool's commands: create, list, verify and extract .pfs archives.
#include <string>
#include <vector>

#include "base/pack_key.h"

namespace corvane {

// How member names relate to names on disk. Archives for games in Shift_JIS
// store Shift_JIS names, while Linux file names are UTF-8.
enum class EPfsNames { kBytes, kCp932 };

struct CPfsOptions {
  int version = 2;
  CPackKey key = DefaultPackKey();
  std::string executable;   // create: native path of an MZ executable to append to
  bool startInTail = false; // create: record the start in the last four bytes
  EPfsNames names = EPfsNames::kBytes;
  bool quiet = false;
  bool longList = false;
  // -C: create reads its relative inputs from here and names members as if
  // run in it; extract writes below it. The archive itself stays relative to
  // the working folder.
  std::string folder = ".";
};

// Each returns the process exit code: 0 success, 1 failure (message on stderr).
int PfsCreate(const CPfsOptions& options, const std::string& archive, const std::vector<std::string>& inputs);
int PfsList(const CPfsOptions& options, const std::string& archive);
int PfsVerify(const CPfsOptions& options, const std::string& archive);
int PfsExtract(const CPfsOptions& options, const std::string& archive, const std::vector<std::string>& members);

}  // namespace corvane
