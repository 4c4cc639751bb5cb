#pragma once
// The complete text style and geometry of a text renderer. CFontProperty
// wraps it for the tags, the save data and the text form; CTextRenderer
// reads it when it makes blocks and lines.
#include <cstdint>
#include <string>

#include "base/charset.h"
#include "display/display_object.h"

namespace corvane {

// Style bits of the style field.
enum ETextStyle : int32_t {
  kTextStyleSingle = 1,  // plain; no effect of its own
  kTextStyleShadow = 2,
  kTextStyleOutline = 4,
  kTextStyleBold = 8,
  kTextStyleItalic = 0x10,
  kTextStyleUnderline = 0x20,
  kTextStyleStrikeout = 0x40,
};

// Values of the Align field.
enum ETextAlign : int32_t {
  kAlignLeft = 0,
  kAlignCenter = 1,
  kAlignRight = 2,
  kAlignEqualize = 3,
};

// "ＭＳ ゴシック", the face every message layer starts with, in the game's
// character set: face names are script text, matched and reported as such.
inline constexpr const char kDefaultFaceSjis[] = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";
inline constexpr const char kDefaultFaceUtf8[] =
    "\xEF\xBC\xAD\xEF\xBC\xB3\x20\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF";
// The default face in a charset (ECharset); Shift_JIS for any but UTF-8.
inline const char* DefaultFace(int charset) { return charset == kCharsetUtf8 ? kDefaultFaceUtf8 : kDefaultFaceSjis; }

struct CTextRendererProperty {
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 640;
  int32_t height = 480;
  int32_t entireanchorx = 0;
  int32_t entireanchory = 0;
  bool anchorcenter = true;
  int32_t entirealpha = 255;
  int32_t entirexscale = kScaleOne;
  int32_t entireyscale = kScaleOne;
  int32_t entirerotate = 0;
  int32_t layermode = kLayerModeNormal;
  // Stored, saved and reported; the layout never reads it.
  bool visible = true;
  int32_t alpha = 255;
  int32_t xscale = kScaleOne;
  int32_t yscale = kScaleOne;
  int32_t rotate = 0;
  std::string face = kDefaultFaceSjis;
  std::string rubyface = kDefaultFaceSjis;
  uint8_t size = 24;
  uint8_t rubysize = 8;
  int32_t spacetop = 0;
  int32_t spacemiddle = 0;
  int32_t spacebottom = 0;
  int32_t kerning = 0;
  int32_t rubykerning = 0;
  int32_t color = 0xFFFFFF;
  int32_t shadowcolor = 0x000000;
  int32_t outlinecolor = 0x000000;
  int32_t Align = kAlignLeft;
  int32_t style = 0;
  bool vertical = false;
  bool hung = true;

  bool operator==(const CTextRendererProperty&) const = default;
};

}  // namespace corvane
