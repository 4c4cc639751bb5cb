#pragma once
// The tween recipes of each message layer that scetween edits: "in" for
// typing, "out" for clearing a page, "show" and "hide" for scein and
// sceout.
#include <map>
#include <string>
#include <vector>

#include "text/text_tween_info.h"

namespace corvane {

class CMessageRecipes {
 public:
  using CTweenList = std::vector<CTextRenderer::CTweenInfo>;
  using CByLayer = std::map<std::string, std::map<std::string, CTweenList>>;

  CTweenList& Of(const std::string& type, const std::string& layer) { return recipes[layer][type]; }
  // Every layer's lists by layer name, then type.
  CByLayer& All() { return recipes; }

 private:
  CByLayer recipes;
};

}  // namespace corvane
