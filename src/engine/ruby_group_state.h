#pragma once
// The ruby group a ruby tag opened: the text printed inside it, collected
// until /ruby lays it out as one block under its ruby. One for all message
// layers, as the tags have it.
#include <string>

namespace corvane {

struct CRubyGroupState {
  bool inRuby = false;
  std::string rubyBase;
  std::string rubyText;
};

}  // namespace corvane
