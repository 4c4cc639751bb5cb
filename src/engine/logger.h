#pragma once
// The engine's log: levels, indentation by call depth, and its outlets.
// Lines are only written while the debug mode is not 0 and the level is at
// most the debug level. Script text reaches the log only as arguments, never
// as the format.
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace corvane {

class CLogger {
 public:
  // Longest formatted line, as the engine always had it.
  static constexpr size_t kMaxLine = 10239;

  CLogger();
  ~CLogger();

  void SetMode(int32_t mode) { this->mode = mode; }
  void SetLevel(int32_t level) { this->level = level; }
  int32_t Mode() const { return mode; }
  int32_t Level() const { return level; }
  bool Enabled(int32_t lineLevel) const { return mode != 0 && lineLevel <= level; }

  // Game text is converted from this character set to UTF-8 for the outlets.
  void SetCharset(int charset) { this->charset = charset; }
  // Also write every line (UTF-8) to this file, which is started empty.
  // Returns true on failure.
  bool OpenFile(const std::string& path);
  // Also hand every line (game bytes, with its line end) to a callback.
  void SetSink(std::function<void(const std::string&)> sink) { this->sink = std::move(sink); }
  // Mode 1 writes to standard error; tests turn that off.
  void SetConsole(bool on) { console = on; }

  void Write(int32_t lineLevel, int indent, const char* format, ...) __attribute__((format(printf, 4, 5)));
  void WriteV(int32_t lineLevel, int indent, const char* format, va_list args);

  // Text collected for the process channel in mode 2, taken once per frame.
  // Text nobody takes (mode 2 before a channel was opened) is kept up to
  // kMaxChannelText bytes, the oldest lines dropped; the text taken then
  // begins with one line saying how much was dropped.
  std::string TakeChannelText();
  static constexpr size_t kMaxChannelText = 4u << 20;

 private:
  int32_t mode = 0;
  int32_t level = 0;
  int charset = 0;
  bool console = true;
  std::unique_ptr<FILE, int (*)(FILE*)> file{nullptr, &fclose};
  std::function<void(const std::string&)> sink;
  std::string channelText;
  size_t droppedChannelText = 0;
};

}  // namespace corvane
