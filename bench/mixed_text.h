#pragma once
// Text like a scenario page (kana, kanji, punctuation, ASCII words), for
// the text benchmarks.
#include <string>

#include "base/charset.h"

namespace corvane {

// About count characters, in UTF-8; characters receives the exact number.
inline std::string MixedText(int count, int& characters) {
  const std::string piece =
      "今日はHello worldの天気、晴れ。「明日も、きっと」と彼女は言った。Lorem ipsum dolor sit amet! ";
  std::string text;
  characters = 0;
  while (characters < count) {
    text += piece;
    const char* p = piece.data();
    const char* end = p + piece.size();
    while (p < end) {
      p += CharLength(p, end, kCharsetUtf8);
      ++characters;
    }
  }
  return text;
}

}  // namespace corvane
