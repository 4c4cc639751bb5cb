// corvane-pfs: creates, lists, verifies and extracts .pfs archives.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/pack_key.h"
#include "tools/pfs_commands.h"

namespace {

// Printed to standard error with a problem line on misuse, and to standard output for -h, --help
// or help.
constexpr const char* kUsage =
    "usage: corvane-pfs COMMAND [options] ARCHIVE [ARGS...]\n"
    "\n"
    "commands:\n"
    "  create ARCHIVE INPUT...   pack folders (members named relative to them) and files\n"
    "  list ARCHIVE              print member names (-l: size, offset, name)\n"
    "  verify ARCHIVE            check the index and read every member\n"
    "  extract ARCHIVE [NAME...] write members (all by default) below -C DIR\n"
    "\n"
    "options:\n"
    "  -v, --version N      archive version 0 to 3 for create (default 2)\n"
    "  -k, --key HEX        pf3 key, 40 hex digits (default: $CORVANE_PFS_KEY or the built-in key)\n"
    "  --exe FILE           create: append the archive to this Windows executable\n"
    "  --start-in-tail      create: record the archive's start in the last four bytes\n"
    "  --names bytes|cp932  member names as stored (default) or Shift_JIS, shown as UTF-8\n"
    "  -C DIR               create: read the inputs in DIR; extract: output folder (default .)\n"
    "  -l                   list: long format\n"
    "  -q, --quiet          no progress bar and no summary\n";

// Every argument error goes through here, so the tool exits with status 2 on misuse and the exact
// problem precedes the usage text.
int Usage(const char* problem) {
  if (problem) std::fprintf(stderr, "corvane-pfs: %s\n", problem);
  std::fputs(kUsage, stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace corvane;
  if (argc < 2) return Usage(nullptr);
  const std::string command = argv[1];
  if (command == "-h" || command == "--help" || command == "help") {
    std::fputs(kUsage, stdout);
    return 0;
  }

  CPfsOptions options;
  bool malformedKey = false;
  // The environment key is read before the options, so a -k on the command line replaces it; a
  // malformed environment value still stops the run before -k is seen.
  options.key = PackKeyFromEnvironment(&malformedKey);
  if (malformedKey) return Usage("CORVANE_PFS_KEY must be 40 hex digits");

  std::vector<std::string> positional;
  // Options and positional arguments may be mixed in any order after the command; a repeated
  // option overwrites the earlier value.
  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    // Takes the following argument as the option's value and advances i past it, so the value is
    // never read as a positional; it returns null when the option is last.
    auto value = [&](const char* what) -> const char* {
      if (i + 1 >= argc) return nullptr;
      (void)what;
      return argv[++i];
    };
    if (arg == "-v" || arg == "--version") {
      const char* v = value("version");
      // Exactly one character from '0' to '3' is accepted, so "02" and "4" fail; "3" becomes
      // version 3.
      if (!v || std::strlen(v) != 1 || v[0] < '0' || v[0] > '3') return Usage("the version must be 0, 1, 2 or 3");
      options.version = v[0] - '0';
    } else if (arg == "-k" || arg == "--key") {
      const char* v = value("key");
      // A true result from ParsePackKey is taken as a bad key.
      if (!v || ParsePackKey(v, options.key)) return Usage("the key must be 40 hex digits");
    } else if (arg == "--exe") {
      const char* v = value("exe");
      if (!v) return Usage("--exe needs a file");
      options.executable = v;
    } else if (arg == "--start-in-tail") {
      options.startInTail = true;
    } else if (arg == "--names") {
      const char* v = value("names");
      if (v && std::strcmp(v, "bytes") == 0)
        options.names = EPfsNames::kBytes;
      else if (v && std::strcmp(v, "cp932") == 0)
        options.names = EPfsNames::kCp932;
      else
        return Usage("--names takes bytes or cp932");
    } else if (arg == "-C") {
      const char* v = value("folder");
      if (!v) return Usage("-C needs a folder");
      options.folder = v;
    } else if (arg == "-l") {
      options.longList = true;
    } else if (arg == "-q" || arg == "--quiet") {
      options.quiet = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return Usage(("unknown option " + arg).c_str());
    } else {
      positional.push_back(arg);
    }
  }
  // The first positional is always the archive; any others are inputs for create or member names
  // for extract.
  if (positional.empty()) return Usage("no archive given");
  const std::string archive = positional.front();
  std::vector<std::string> rest(positional.begin() + 1, positional.end());

  if (command == "create") {
    if (rest.empty()) return Usage("create needs at least one input folder or file");
    return PfsCreate(options, archive, rest);
  }
  if (command == "list" || command == "verify") {
    if (!rest.empty()) return Usage("too many arguments");
    return command == "list" ? PfsList(options, archive) : PfsVerify(options, archive);
  }
  // An empty name list is passed on unchanged.
  if (command == "extract") return PfsExtract(options, archive, rest);
  // The command is checked only after the options, so a bad option is reported before an unknown
  // command.
  return Usage(("unknown command " + command).c_str());
}
