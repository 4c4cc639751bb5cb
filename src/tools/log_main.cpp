// corvane-log: the debugging tool on the other end of the engine's process
// channel. It creates the channel, prints every log text the engine sends
// (UTF-8 on the terminal) and ends when the engine says goodbye ("EXIT").
// Start it before the game: the engine looks for the channel once, when
// its debug mode becomes 2.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/charset.h"
#include "debugging/process_communication.h"

namespace {

// Printed to stdout for -h, and to stderr after any argument error.
constexpr const char* kUsage =
    "usage: corvane-log [options]\n"
    "\n"
    "Creates the process channel a game opens with DEBUG_MODE=2 (or [debug mode=2])\n"
    "and prints its log as it arrives, until the game ends.\n"
    "\n"
    "options:\n"
    "  -channel NAME    channel name (default Corvane_Debug)\n"
    "  -size BYTES      shared memory size (default 1048576; longer texts arrive in pieces)\n"
    "  -charset NAME    the game's character set: utf-8, shift_jis, or auto (default:\n"
    "                   text that is valid UTF-8 is taken as UTF-8, else as Shift_JIS)\n";

// Set only by the SIGINT and SIGTERM handler. The wait loop in main checks it between waits, so a
// signal ends the tool once the current wait returns.
volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) { stopRequested = 1; }

// Checks the byte pattern of UTF-8. A lead byte must be below 0x80, or in 0xC2-0xDF, 0xE0-0xEF or
// 0xF0-0xF4, followed by one, two or three bytes of the form 10xxxxxx. Any other lead byte fails,
// and empty text passes.
bool IsValidUtf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n;
    if (c < 0x80)
      n = 0;
    else if (c >= 0xC2 && c <= 0xDF)
      n = 1;
    else if (c >= 0xE0 && c <= 0xEF)
      n = 2;
    else if (c >= 0xF0 && c <= 0xF4)
      n = 3;
    else
      return false;
    // i is below the size here, so size - i - 1 cannot wrap. For the bytes E3 81 at i = 0, n = 2
    // exceeds 1 and the text fails.
    if (n > s.size() - i - 1) return false;
    for (size_t k = 1; k <= n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n + 1;
  }
  return true;
}

enum class ECharsetChoice { kAuto, kUtf8, kShiftJis };

class CLogTool : public corvane::CProcessCommunication {
 public:
  CLogTool(const std::string& name, uint32_t size, ECharsetChoice choice)
      : CProcessCommunication(name, size), choice(choice) {}
  bool Finished() const { return finished; }

 protected:
  // Takes one message from the engine. The goodbye ends the wait loop in main; any other text is
  // printed as it arrives, with no line break added.
  void OnRequest(uint8_t* bytes, uint32_t& length) override {
    std::string text(reinterpret_cast<const char*>(bytes), length);
    length = 0;  // the engine reads no answer
    // Compared before the trailing zero byte is dropped, so it matches the four letters followed
    // by exactly one zero byte.
    if (text == std::string("EXIT", 5)) {
      finished = true;
      return;
    }
    // The text ends with a zero byte (a piece of a long one may not).
    if (!text.empty() && text.back() == '\0') text.pop_back();
    std::string out;
    // Only an explicit shift_jis choice, or auto with text that fails the UTF-8 check, goes
    // through the Shift_JIS conversion.
    const bool utf8 = choice == ECharsetChoice::kUtf8 || (choice == ECharsetChoice::kAuto && IsValidUtf8(text));
    if (utf8)
      out = text;
    else
      corvane::Cp932ToUtf8(text, out);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
  }

 private:
  ECharsetChoice choice;
  bool finished = false;
};

// Returns 2, which keeps argument errors apart from the 1 that main returns when the channel
// cannot be created.
int Usage(const char* problem) {
  if (problem) std::fprintf(stderr, "corvane-log: %s\n", problem);
  std::fputs(kUsage, stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string name = "Corvane_Debug";
  unsigned long size = 1u << 20;
  ECharsetChoice choice = ECharsetChoice::kAuto;
  // Every option but -h takes the following argument as its value, and a later option replaces an
  // earlier one.
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "-h" || option == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (i + 1 >= argc) return Usage(("missing value after " + option).c_str());
    const std::string value = argv[++i];
    if (option == "-channel") {
      if (value.empty() || value.find('/') != std::string::npos) return Usage("-channel needs a name without '/'");
      name = value;
    } else if (option == "-size") {
      char* end = nullptr;
      // end must reach the end of the string, so "1k" fails; an empty value gives 0 and fails the
      // lower bound. The upper bound of 1 << 30 keeps the later cast to uint32_t exact.
      size = std::strtoul(value.c_str(), &end, 10);
      if (*end != '\0' || size < 64 || size > (1ul << 30)) return Usage("-size needs a number from 64 to 1073741824");
    } else if (option == "-charset") {
      const std::string lower = corvane::AsciiLower(value, corvane::kCharsetUtf8);
      if (lower == "utf-8" || lower == "utf8")
        choice = ECharsetChoice::kUtf8;
      else if (lower == "shift_jis" || lower == "sjis" || lower == "cp932")
        choice = ECharsetChoice::kShiftJis;
      else if (lower == "auto")
        choice = ECharsetChoice::kAuto;
      else
        return Usage("-charset needs utf-8, shift_jis or auto");
    } else {
      return Usage(("unknown option " + option).c_str());
    }
  }

  // The handlers go in before the channel exists, so an interrupt at any later point still leaves
  // through the normal return and the tool's destructor.
  std::signal(SIGINT, RequestStop);
  std::signal(SIGTERM, RequestStop);
  CLogTool tool(name, static_cast<uint32_t>(size), choice);
  if (!tool.IsReady()) {
    std::fprintf(stderr, "corvane-log: cannot create the channel %s: %s\n", name.c_str(), tool.Error().c_str());
    return 1;
  }
  std::fprintf(stderr, "corvane-log: waiting for a game on %s\n", name.c_str());
  while (!tool.Finished() && !stopRequested) tool.WaitForMessage(100);
  // The channel's names go with the tool (its destructor).
  return 0;
}
