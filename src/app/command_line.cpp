/*
 * Two parsers that keep the same option rules. One scans raw command-line text and handles
 * quoting; the other walks arguments that are already split. Both decide with IsOptionToken and
 * IsValuelessOption and key positionals by a running count.
 */
#include "app/command_line.h"

namespace corvane {

bool IsOptionToken(std::string_view token) {
  if (token.empty()) return false;
  if (token[0] == '-') return true;
  // A token that begins with a slash is an option only when it holds no further slash: "/fsr" is
  // an option and "/home/x" is a path. A lone "/" is an option with an empty name.
  if (token[0] == '/') return token.find('/', 1) == std::string_view::npos;
  return false;
}

// Names arrive without their first character, so "--help" is checked as "-help".
bool IsValuelessOption(std::string_view name) { return name == "h" || name == "-help" || name == "-version"; }

ArgumentMap ParseCommandLineText(std::string_view text) {
  ArgumentMap result;
  size_t i = 0;
  int positional = 0;
  auto skipSpaces = [&] {
    while (i < text.size() && text[i] == ' ') ++i;
  };
  auto tokenAt = [&](size_t at) {
    size_t stop = text.find(' ', at);
    return text.substr(at, stop == std::string_view::npos ? std::string_view::npos : stop - at);
  };
  auto readValue = [&] {
    std::string value;
    if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
      char quote = text[i++];
      size_t close = text.find(quote, i);
      // An unclosed quote takes the rest of the text as the value.
      if (close == std::string_view::npos) close = text.size();
      value.assign(text.substr(i, close - i));
      i = close < text.size() ? close + 1 : close;
    } else {
      std::string_view token = tokenAt(i);
      value.assign(token);
      i += token.size();
    }
    skipSpaces();
    return value;
  };
  skipSpaces();
  while (i < text.size()) {
    std::string_view token = tokenAt(i);
    if (IsOptionToken(token)) {
      std::string name(token.substr(1));
      i += token.size();
      skipSpaces();
      // The option is given "" at the end of the text, before another option, or when it never
      // takes a value. Example: "-game 'My Game' -fsr" gives game "My Game" and fsr "".
      if (i >= text.size() || IsOptionToken(tokenAt(i)) || IsValuelessOption(name)) {
        result[name] = "";
      } else {
        result[name] = readValue();
      }
    } else {
      // A positional argument may be quoted too; readValue moves i past it and past the spaces
      // that follow.
      result[std::to_string(positional++)] = readValue();
    }
  }
  return result;
}

ArgumentMap ParseArguments(const std::vector<std::string>& args) {
  ArgumentMap result;
  int positional = 0;
  for (size_t i = 0; i < args.size(); ++i) {
    if (IsOptionToken(args[i])) {
      std::string name = args[i].substr(1);
      // There is no quote handling here: the value is the next argument exactly as split.
      if (i + 1 < args.size() && !IsOptionToken(args[i + 1]) && !IsValuelessOption(name))
        result[name] = args[++i];
      else
        result[name] = "";
    } else {
      result[std::to_string(positional++)] = args[i];
    }
  }
  return result;
}

}  // namespace corvane
