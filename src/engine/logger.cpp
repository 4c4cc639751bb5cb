#include "engine/logger.h"

#include <vector>

#include "base/charset.h"
#include "debugging/debugging_messages.h"

namespace corvane {

CLogger::CLogger() = default;
CLogger::~CLogger() = default;

bool CLogger::OpenFile(const std::string& path) {
  // Started empty: a log file holds one run, so that runs compare line by
  // line. Keeping several runs takes one file each.
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return true;
  file.reset(f);
  return false;
}

void CLogger::Write(int32_t lineLevel, int indent, const char* format, ...) {
  va_list args;
  va_start(args, format);
  WriteV(lineLevel, indent, format, args);
  va_end(args);
}

void CLogger::WriteV(int32_t lineLevel, int indent, const char* format, va_list args) {
  if (!Enabled(lineLevel)) return;
  std::vector<char> buffer(kMaxLine + 1);
  int n = std::vsnprintf(buffer.data(), buffer.size(), format, args);
  if (n < 0) return;
  size_t length = static_cast<size_t>(n) < kMaxLine ? static_cast<size_t>(n) : kMaxLine;
  std::string line(static_cast<size_t>(indent > 0 ? indent : 0) * 2, ' ');
  line.append(buffer.data(), length);
  line.push_back('\n');

  if (sink) sink(line);
  if (mode == 2) {
    channelText += line;
    if (channelText.size() > kMaxChannelText) {
      // Down to three quarters at once, whole lines, so that a full buffer
      // does not move megabytes for every further line.
      size_t cut = channelText.size() - kMaxChannelText * 3 / 4;
      size_t lineEnd = channelText.find('\n', cut - 1);
      cut = lineEnd == std::string::npos ? channelText.size() : lineEnd + 1;
      droppedChannelText += cut;
      channelText.erase(0, cut);
    }
  }
  if ((mode == 1 && console) || file) {
    std::string utf8 = GameTextToUtf8(line, charset);
    if (mode == 1 && console) {
      std::fwrite(utf8.data(), 1, utf8.size(), stderr);
      std::fflush(stderr);
    }
    if (file) {
      std::fwrite(utf8.data(), 1, utf8.size(), file.get());
      std::fflush(file.get());
    }
  }
}

std::string CLogger::TakeChannelText() {
  std::string out;
  if (droppedChannelText != 0) {
    char notice[256];
    std::snprintf(notice, sizeof notice, kLogTextDropped, droppedChannelText);
    if (charset == kCharsetUtf8 || Utf8ToCp932(notice, out)) out = notice;
    droppedChannelText = 0;
  }
  if (out.empty()) {
    out.swap(channelText);
  } else {
    out += channelText;
    std::string().swap(channelText);
  }
  return out;
}

}  // namespace corvane
