/*
 * Builds what the debugger page reads from a running game. DebuggerStateJson appends the screen
 * size, every variable, the caret and call stack positions and the layer tree to one string. Each
 * text goes from the game's charset to UTF-8 and then through JsonString. The appenders decide on
 * a comma by whether the output ends in '[', so each must be called right after an array is opened
 * or after another element. DebuggerFramePng captures the renderer's surface and encodes it with
 * CPng.
 */
#include "engine/debugger_view.h"

#include <cstdio>
#include <map>

#include "base/charset.h"
#include "display/corvane_layer.h"
#include "engine/corvane.h"
#include "graphics/png.h"
#include "render/software_surface.h"

namespace corvane {
namespace {

void AppendPosition(CCorvane& engine, const CCaret& position, std::string& out) {
  // The caller has always appended "[" before the first position, so out is never empty here.
  if (out.back() != '[') out += ",";
  out += "{\"file\":" + JsonString(GameTextToUtf8(position.file, engine.Charset())) +
         ",\"line\":" + std::to_string(PositionLineNumber(engine, position)) + "}";
}

// Every node below node in drawing order, with its place on the screen.
void AppendLayers(CCorvane& engine, const CProgressiveDisplayObjectSet& node, const std::string& prefix, int32_t x,
                  int32_t y, std::string& out) {
  // Depth first: each child is written, then everything below it. Names are joined with '.', and
  // offsets add up, so a parent at 10,5 with a child at 3,4 puts the child at 13,9.
  for (const auto& [name, child] : node.GetFrontChildren()) {
    if (!child) continue;
    const std::string path = prefix.empty() ? name : prefix + "." + name;
    const int32_t left = x + child->GetX();
    const int32_t top = y + child->GetY();
    if (out.back() != '[') out += ",";
    out += "{\"name\":" + JsonString(GameTextToUtf8(path, engine.Charset())) + ",\"x\":" + std::to_string(left) +
           ",\"y\":" + std::to_string(top) + ",\"width\":" + std::to_string(child->GetWidth()) +
           ",\"height\":" + std::to_string(child->GetHeight()) + ",\"alpha\":" + std::to_string(child->GetAlpha()) +
           ",\"visible\":" + (child->GetVisible() ? "true" : "false") + "}";
    AppendLayers(engine, *child, path, left, top, out);
  }
}

}  // namespace

int32_t PositionLineNumber(CCorvane& engine, const CCaret& position) {
  const CScriptFile* file = engine.Scripts().Find(position.file);
  if (!file || file->blocks.empty()) return 0;
  // A negative index reads the first block and one past the end reads the last. With 3 blocks,
  // index 3 gives blocks[2].line.
  size_t index = position.index < 0 ? 0 : static_cast<size_t>(position.index);
  if (index >= file->blocks.size()) index = file->blocks.size() - 1;
  return file->blocks[index].line;
}

std::string JsonString(const std::string& utf8) {
  std::string out = "\"";
  for (unsigned char c : utf8) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char escape[8];
          // Eight bytes hold the six characters of the escape and the terminating NUL.
          std::snprintf(escape, sizeof escape, "\\u%04x", c);
          out += escape;
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  return out + "\"";
}

std::string DebuggerStateJson(CCorvane& engine) {
  const int charset = engine.Charset();
  std::map<std::string, std::string> variables;
  engine.Variables().ExportAll(variables);
  std::string out = "{\"width\":" + std::to_string(engine.Graphics().Renderer().GetWidth()) +
                    ",\"height\":" + std::to_string(engine.Graphics().Renderer().GetHeight()) + ",\"variables\":{";
  bool first = true;
  for (const auto& [name, value] : variables) {
    if (!first) out += ",";
    first = false;
    out += JsonString(GameTextToUtf8(name, charset)) + ":" + JsonString(GameTextToUtf8(value, charset));
  }
  out += "},\"trace\":[";
  AppendPosition(engine, engine.Caret(), out);
  for (const CCaret& entry : engine.CallStack()) AppendPosition(engine, entry, out);
  out += "],\"layers\":[";
  // Without initialised graphics or a root layer, "layers" stays an empty array.
  if (engine.Graphics().IsInitialised() && engine.Graphics().Root())
    AppendLayers(engine, *engine.Graphics().Root(), "", 0, 0, out);
  out += "]}";
  return out;
}

std::string DebuggerFramePng(CCorvane& engine) {
  if (!engine.Graphics().IsInitialised()) return {};
  CSurface picture;
  engine.Graphics().Renderer().Capture(picture);
  std::string png;
  // A capture with no width, or a save that returns true, gives an empty string, which the caller
  // reads as no frame.
  if (picture.GetWidth() <= 0 || CPng().Save(picture, png, 1)) return {};
  return png;
}

}  // namespace corvane
