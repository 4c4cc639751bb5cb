// var's questions about the message layers and the backlog: text area
// sizes and the recorded tags of a page, as lines of text.
#include <cstdlib>

#include "engine/corvane.h"
#include "script/block_text_form.h"
#include "tags/engine/var_functions.h"

namespace corvane {
namespace {

// Serves both live page records and backlog pages. With allFonts, every font of the stack comes
// first, one line each, followed by one line per recorded tag in order.
template <typename FontList, typename Tags>
std::vector<std::string> PageLines(const FontList& fonts, const Tags& tags, bool allFonts, int charset) {
  std::vector<std::string> lines;
  if (allFonts)
    for (const CFontProperty& font : fonts) lines.push_back(font.ToText());
  for (const CScriptBlock& block : tags) lines.push_back(BlockTextForm(block, charset));
  return lines;
}

void MessageLayerWidth(CCorvane& engine, const CScriptBlock& b) {
  // The sizes come from the current message layer's property; other layers are not asked.
  engine.Variables().SetInt(b.Get("name"), engine.Messages().Current().GetProperty().width);
}

void MessageLayerHeight(CCorvane& engine, const CScriptBlock& b) {
  engine.Variables().SetInt(b.Get("name"), engine.Messages().Current().GetProperty().height);
}

void MessageTags(CCorvane& engine, const CScriptBlock& b) {
  // Only a layer with a page record answers; asking makes none.
  const CMessageLayers::CPageRecord* page = engine.Messages().FindPage(b.Get("id"));
  // An unknown id writes nothing, so any earlier array contents under name stay as they were.
  if (!page) return;
  SetVarArray(engine, b.Get("name"), PageLines(page->fontStack, page->tags, b.Flag("allfont"), engine.Charset()));
}

void BacklogSize(CCorvane& engine, const CScriptBlock& b) {
  engine.Variables().SetInt(b.Get("name"), static_cast<int32_t>(engine.Backlog().Pages().PageCount()));
}

void BacklogTags(CCorvane& engine, const CScriptBlock& b) {
  const CBackLog& pages = engine.Backlog().Pages();
  // atoi turns a missing or non-numeric page into 0, the first page. An index outside 0 to
  // PageCount-1 writes nothing; with 3 pages, page 3 is refused.
  const int page = std::atoi(b.Get("page").c_str());
  if (page < 0 || static_cast<size_t>(page) >= pages.PageCount()) return;
  const size_t index = static_cast<size_t>(page);
  SetVarArray(engine, b.Get("name"),
              PageLines(pages.PageFonts(index), pages.PageTags(index), b.Flag("allfont"), engine.Charset()));
}

}  // namespace

void AddVarMessageFunctions(VarFunctionTable& table) {
  table["get_message_layer_width"] = MessageLayerWidth;
  table["get_message_layer_height"] = MessageLayerHeight;
  table["get_message_tags"] = MessageTags;
  table["get_backlog_size"] = BacklogSize;
  table["get_backlog_tags"] = BacklogTags;
}

}  // namespace corvane
