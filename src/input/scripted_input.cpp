/*
 * Turns the text of an input script into CInputEvent records, and key names into virtual-key
 * codes. ParseInputScript reads one line at a time, taking a frame number and an action word
 * through a string stream, then the arguments that action takes. It stops at the first bad line
 * with a message giving its one-based number. The events are then stable-sorted by frame, so lines
 * for the same frame keep their written order.
 */
#include "input/scripted_input.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>

#include "base/parse_int.h"

namespace corvane {
namespace {

const std::map<std::string, int32_t>& KeyNames() {
  static const std::map<std::string, int32_t> names = [] {
    std::map<std::string, int32_t> m = {
        {"LBUTTON", 0x01}, {"RBUTTON", 0x02}, {"MBUTTON", 0x04}, {"BACK", 0x08},    {"BACKSPACE", 0x08},
        {"TAB", 0x09},     {"RETURN", 0x0D},  {"ENTER", 0x0D},   {"SHIFT", 0x10},   {"CONTROL", 0x11},
        {"CTRL", 0x11},    {"MENU", 0x12},    {"ALT", 0x12},     {"PAUSE", 0x13},   {"ESCAPE", 0x1B},
        {"ESC", 0x1B},     {"SPACE", 0x20},   {"PRIOR", 0x21},   {"PAGEUP", 0x21},  {"NEXT", 0x22},
        {"PAGEDOWN", 0x22}, {"END", 0x23},    {"HOME", 0x24},    {"LEFT", 0x25},    {"UP", 0x26},
        {"RIGHT", 0x27},   {"DOWN", 0x28},    {"INSERT", 0x2D},  {"DELETE", 0x2E},
    };
    // F1 to F24 take consecutive codes starting at 0x70.
    for (int i = 1; i <= 24; ++i) m["F" + std::to_string(i)] = 0x6F + i;
    // Letters map to their own character codes, so A is 65.
    for (char c = 'A'; c <= 'Z'; ++c) m[std::string(1, c)] = c;
    return m;
  }();
  return names;
}

bool ParseNumber(const std::string& token, int32_t& out) {
  size_t used = 0;
  out = Strtol32(token, 10, &used);
  // Returns true on failure: when Strtol32 used none of the token, or not all of it.
  return used == 0 || used != token.size();
}

}  // namespace

int32_t VirtualKeyFromName(std::string_view name) {
  std::string upper(name);
  // Upper-casing first makes names case-insensitive, so "esc" finds ESC.
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  // A token starting with a digit is read only as a number, so "13" gives Enter's code and "13a"
  // is rejected.
  if (!upper.empty() && std::isdigit(static_cast<unsigned char>(upper[0])) ) {
    int32_t code = 0;
    if (ParseNumber(upper, code) || code < 0 || code > 255) return -1;
    return code;
  }
  auto it = KeyNames().find(upper);
  return it == KeyNames().end() ? -1 : it->second;
}

bool ParseInputScript(std::string_view text, std::vector<CInputEvent>& events, std::string& error) {
  static const std::map<std::string, EInputAction> actions = {
      {"click", EInputAction::Click}, {"rclick", EInputAction::RightClick}, {"move", EInputAction::Move},
      {"down", EInputAction::Down},   {"up", EInputAction::Up},             {"key", EInputAction::Key},
      {"wheel", EInputAction::Wheel}, {"text", EInputAction::Text},
      {"compose", EInputAction::Compose}, {"candidates", EInputAction::Candidates},
  };
  events.clear();
  size_t lineNumber = 0;
  size_t pos = 0;
  // Using <= lets a final line without a newline be read. A text ending in a newline yields one
  // extra empty line, which is skipped.
  while (pos <= text.size()) {
    size_t stop = text.find('\n', pos);
    if (stop == std::string_view::npos) stop = text.size();
    std::string line(text.substr(pos, stop - pos));
    pos = stop + 1;
    ++lineNumber;
    // Strips the carriage return of CRLF line ends, so such files parse the same.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;

    std::istringstream in(line);
    std::string frameToken, actionToken;
    in >> frameToken >> actionToken;
    auto fail = [&](const std::string& why) {
      error = "input line " + std::to_string(lineNumber) + ": " + why;
      return true;
    };
    int32_t frame = 0;
    if (ParseNumber(frameToken, frame) || frame < 1) return fail("the frame must be a number of 1 or more");
    auto action = actions.find(actionToken);
    if (action == actions.end()) return fail("unknown action \"" + actionToken + "\"");

    CInputEvent event;
    event.frame = static_cast<uint64_t>(frame);
    event.action = action->second;
    std::string a, b;
    switch (event.action) {
      case EInputAction::Click:
      case EInputAction::RightClick:
      case EInputAction::Move:
        in >> a >> b;
        if (ParseNumber(a, event.x) || ParseNumber(b, event.y)) return fail("expected X Y");
        break;
      case EInputAction::Down:
      case EInputAction::Up:
      case EInputAction::Key:
        in >> a;
        event.key = VirtualKeyFromName(a);
        if (event.key < 0) return fail("unknown key \"" + a + "\"");
        break;
      case EInputAction::Wheel:
        in >> a;
        if (ParseNumber(a, event.wheel)) return fail("expected a wheel step");
        break;
      case EInputAction::Text:
      case EInputAction::Compose: {
        // The text starts one blank after the action word, which is searched for after the frame
        // token; any further blanks stay in the text. For "3 text  hi" the text is " hi".
        size_t at = line.find(actionToken, line.find(frameToken) + frameToken.size()) + actionToken.size();
        if (at < line.size() && line[at] == ' ') ++at;
        event.text = line.substr(std::min(at, line.size()));
        break;
      }
      case EInputAction::Candidates:
        // Words separated by blanks; the selected one in brackets.
        for (std::string word; in >> word;) {
          // A bracketed word marks its index among the candidates as selected. For "A [B] C",
          // selected is 1.
          if (word.size() >= 2 && word.front() == '[' && word.back() == ']') {
            if (event.selected >= 0) return fail("more than one selected candidate");
            event.selected = static_cast<int32_t>(event.candidates.size());
            word = word.substr(1, word.size() - 2);
          }
          event.candidates.push_back(word);
        }
        if (event.candidates.empty()) return fail("expected candidates");
        break;
    }
    std::string extra;
    const bool restOfLine = event.action == EInputAction::Text || event.action == EInputAction::Compose ||
                            event.action == EInputAction::Candidates;
    // Text, compose and candidates take the rest of the line; the other actions reject any token
    // after their arguments.
    if (!restOfLine && (in >> extra)) return fail("unexpected \"" + extra + "\"");
    events.push_back(std::move(event));
  }
  std::stable_sort(events.begin(), events.end(),
                   [](const CInputEvent& l, const CInputEvent& r) { return l.frame < r.frame; });
  return false;
}

}  // namespace corvane
