// The backlog as saves keep it.
#include "text/backlog.h"
#include "text/tween_info_image.h"

namespace corvane {

void CBackLog::Serialize(CSerializer& s) const {
  s.Write(1, pageFonts);
  s.Write(2, pages);
  s.Write(3, ToImages(downIn));
  s.Write(4, ToImages(downOut));
  s.Write(5, ToImages(upIn));
  s.Write(6, ToImages(upOut));
  // What each page's fontinit restores: a page read back replays as it
  // showed before the save.
  s.Write(7, pageDefaults);
}

void CBackLog::Deserialize(CSerializer& s) {
  Close();
  std::deque<CFontList> fonts = pageFonts;
  std::deque<CPage> texts = pages;
  s.Read(1, fonts);
  s.Read(2, texts);
  // The two lists come from outside: pair them from the newest end so a
  // page never shows with another page's fonts.
  while (fonts.size() > texts.size()) fonts.pop_front();
  while (texts.size() > fonts.size()) texts.pop_front();
  while (texts.size() > kMaxPages) {
    texts.pop_front();
    fonts.pop_front();
  }
  pageFonts = std::move(fonts);
  pages = std::move(texts);
  // Older images have no defaults: their pages restore the built-in style.
  std::deque<CFontProperty> defaults;
  if (!s.Read(7, defaults)) {
    while (defaults.size() > pages.size()) defaults.pop_front();
  } else {
    defaults.clear();
  }
  while (defaults.size() < pages.size()) defaults.push_front(CFontProperty());
  pageDefaults = std::move(defaults);
  current = 0;
  CTweenList* lists[] = {&downIn, &downOut, &upIn, &upOut};
  for (uint32_t i = 0; i < 4; ++i) {
    std::vector<CTweenInfoImage> images;
    if (!s.Read(3 + i, images)) *lists[i] = FromImages(images);
  }
}

}  // namespace corvane
