#pragma once
// What the debugger page shows of a running game: its state as JSON (the
// variables, the script position and call stack, the layer tree) and the
// last frame drawn as a PNG file.
#include <cstdint>
#include <string>

namespace corvane {

class CCorvane;
class CCaret;

// The line of the block at a script position. A position past the last
// block of its file (a file that has run to its end) gives the line of
// that last block; a file not loaded gives 0.
int32_t PositionLineNumber(CCorvane& engine, const CCaret& position);

// {"width":W,"height":H,"variables":{...},"trace":[{"file":F,"line":L}...],
//  "layers":[{"name":N,"x":X,"y":Y,"width":W,"height":H,"alpha":A,
//  "visible":true}...]} with every text in UTF-8. x and y are the layer's
// place on the screen (its parents' offsets added up).
std::string DebuggerStateJson(CCorvane& engine);
// The last frame drawn; empty when there is none.
std::string DebuggerFramePng(CCorvane& engine);
// The page itself, one HTML file with its script and style.
const char* DebuggerPageHtml();
// Text as a JSON string literal (quotes included).
std::string JsonString(const std::string& utf8);

}  // namespace corvane
