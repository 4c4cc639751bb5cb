/*
 * Tests that a font property takes its script parameters, writes itself as a comma-separated text
 * line, and goes to and from a tagged binary image. Each text test compares fields through
 * SameFields and searches ToText output for a fragment. The binary tests build expected images
 * byte by byte with the helpers below: little-endian int32, single bytes, length-prefixed strings,
 * and an index of tag/offset pairs. A property is serialized, loaded into a CSerializer, and read
 * back; Load returning false is treated as success.
 */
#include "text/font_property.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace corvane {
namespace {

using Bytes = std::vector<uint8_t>;

// The default face and ruby face, as both the text line and the binary image expect them.
const std::string kFace = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";

// Compares only through the base-class equality, so a check covers exactly the fields that
// operator covers.
bool SameFields(const CFontProperty& a, const CFontProperty& b) {
  return static_cast<const CTextRendererProperty&>(a) == static_cast<const CTextRendererProperty&>(b);
}

TEST(FontPropertyParams, EachParameterSetsItsFieldOnly) {
  struct Case {
    CScriptBlock::Params params;
    std::function<void(CFontProperty&)> expect;  // applied to the starting property
    std::string text;                             // a part of ToText afterwards
  };
  // Scales are stored as percent × 65536 / 100, truncated: 150 gives 98304 and 33 gives 21626,
  // which reads back as 32. For 2147483647 the product keeps only its low 32 bits, giving
  // -1374390191; floored on reading, that is -2097154. Colours parse as hex with or without a
  // 0x/0X prefix, stopping at the first non-hex character. Size 300 keeps 300 mod 256 = 44, and
  // rubysize -1 becomes 255. Unknown style words and unrecognised mode names leave their fields
  // alone.
  const std::vector<Case> cases = {
      {{{"xscale", "150"}}, [](CFontProperty& p) { p.xscale = 98304; }, ",xscale,150,"},
      {{{"xscale", "33"}}, [](CFontProperty& p) { p.xscale = 21626; }, ",xscale,32,"},
      {{{"xscale", "-50"}}, [](CFontProperty& p) { p.xscale = -32768; }, ",xscale,-50,"},
      // Reading back rounds down, so a negative value keeps its magnitude.
      {{{"yscale", "-33"}}, [](CFontProperty& p) { p.yscale = -21626; }, ",yscale,-33,"},
      {{{"entirexscale", "250%"}}, [](CFontProperty& p) { p.entirexscale = 163840; }, ",entirexscale,250,"},
      {{{"entireyscale", "x"}}, [](CFontProperty& p) { p.entireyscale = 0; }, ",entireyscale,0,"},
      {{{"xscale", "2147483647"}}, [](CFontProperty& p) { p.xscale = -1374390191; }, ",xscale,-2097154,"},
      {{{"color", "ff0000"}}, [](CFontProperty& p) { p.color = 0xFF0000; }, ",color,0xFF0000,"},
      {{{"color", "0xFF0000"}}, [](CFontProperty& p) { p.color = 0xFF0000; }, ",color,0xFF0000,"},
      {{{"shadowcolor", "0X80ff00ee"}}, [](CFontProperty& p) { p.shadowcolor = static_cast<int32_t>(0x80FF00EE); },
       ",shadowcolor,0x80FF00EE,"},
      {{{"outlinecolor", "12zz"}}, [](CFontProperty& p) { p.outlinecolor = 0x12; }, ",outlinecolor,0x12,"},
      {{{"size", "300"}}, [](CFontProperty& p) { p.size = 44; }, ",size,44,"},
      {{{"rubysize", "-1"}}, [](CFontProperty& p) { p.rubysize = 255; }, ",rubysize,255,"},
      {{{"left", "-5"}, {"top", "7"}, {"kerning", "3px"}},
       [](CFontProperty& p) {
         // Kerning "3px" reads its leading digits; the fragment checks only left and top.
         p.left = -5;
         p.top = 7;
         p.kerning = 3;
       },
       ",left,-5,top,7,"},
      {{{"style", "bold,italic"}},
       [](CFontProperty& p) { p.style = kTextStyleShadow | kTextStyleBold | kTextStyleItalic; },
       ",style,shadow\\,bold\\,italic"},
      {{{"style", "outline_shadow,,Bold,wavy"}},
       [](CFontProperty& p) { p.style = kTextStyleShadow | kTextStyleOutline; }, ",style,shadow\\,outline"},
      {{{"layermode", "overlay"}}, [](CFontProperty&) {}, ",layermode,normal,"},
      {{{"layermode", "Add"}}, [](CFontProperty&) {}, ",layermode,normal,"},
      {{{"layermode", "screen"}}, [](CFontProperty& p) { p.layermode = kLayerModeScreen; }, ",layermode,screen,"},
      {{{"Align", "center"}}, [](CFontProperty& p) { p.Align = kAlignCenter; }, ",align,center,"},
      {{{"align", "right"}}, [](CFontProperty&) {}, ",align,left,"},
      {{{"Align", "justify"}}, [](CFontProperty&) {}, ",align,left,"},
      {{{"visible", "0"}, {"hung", "abc"}, {"vertical", "2"}, {"anchorcenter", "-1"}},
       [](CFontProperty& p) {
         // A non-numeric "abc" reads as 0, so hung becomes false; any non-zero number such as 2
         // sets a flag.
         p.visible = false;
         p.hung = false;
         p.vertical = true;
       },
       ",anchorcenter,1,visible,0,vertical,1,hung,0,"},
      {{{"face", "Noto Sans"}, {"rubyface", ""}}, [](CFontProperty& p) { p.face = "Noto Sans"; p.rubyface = ""; },
       ",face,Noto Sans,rubyface,,"},
  };
  // Every case starts from a shadow-styled property, so style words are seen to OR into existing
  // bits rather than replace them.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CFontProperty start;
    start.style = kTextStyleShadow;
    CFontProperty expected = start;
    c.expect(expected);
    CFontProperty actual = start;
    actual.ApplyParams(c.params);
    EXPECT_TRUE(SameFields(actual, expected)) << actual.ToText();
    EXPECT_NE(actual.ToText().find(c.text), std::string::npos) << actual.ToText();
  }
}

// The key order is fixed. An empty style still writes its key with nothing after it.
TEST(FontPropertyText, DefaultReadsAsTheFixedLine) {
  EXPECT_EQ(CFontProperty().ToText(),
            "font,left,0,top,0,width,640,height,480,entirealpha,255,entireanchorx,0,entireanchory,0,entirerotate,0,"
            "alpha,255,rotate,0,size,24,rubysize,8,spacetop,0,spacemiddle,0,spacebottom,0,kerning,0,rubykerning,0,"
            "entirexscale,100,entireyscale,100,xscale,100,yscale,100,color,0xFFFFFF,shadowcolor,0x0,outlinecolor,0x0,"
            "face," + kFace + ",rubyface," + kFace +
                ",anchorcenter,1,visible,1,vertical,0,hung,1,layermode,normal,align,left,style,");
}

// A mode or alignment value with no name drops its key entirely.
TEST(FontPropertyText, UnnamedModesAreLeftOutAndStylesListedInOrder) {
  CFontProperty p;
  p.layermode = kLayerModeColorKey;
  p.Align = 7;
  // Eight bits are set but seven names come out, so a bit without a name is skipped. Commas inside
  // the style value are escaped with a backslash.
  p.style = 0x7F | 0x100;
  std::string text = p.ToText();
  EXPECT_EQ(text.find("layermode"), std::string::npos);
  EXPECT_EQ(text.find("align"), std::string::npos);
  const std::string tail = ",hung,1,style,single\\,shadow\\,outline\\,bold\\,italic\\,underline\\,strikeout";
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

// ---- binary form ----

Bytes I32(int32_t v) {
  // Splits the value into four bytes, least significant first.
  auto u = static_cast<uint32_t>(v);
  return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
          static_cast<uint8_t>(u >> 24)};
}
Bytes U8(uint8_t v) { return {v}; }
// A string is its byte count as an int32, followed by the raw bytes.
Bytes Str(const std::string& s) {
  Bytes out = I32(static_cast<int32_t>(s.size()));
  out.insert(out.end(), s.begin(), s.end());
  return out;
}

// A tagged image: count, (tag, offset) pairs in tag order with offsets from
// the first byte, then the elements in the order written.
Bytes Image(const std::vector<std::pair<uint32_t, Bytes>>& elements) {
  std::vector<std::pair<uint32_t, uint32_t>> index;
  Bytes data;
  // Data starts after the count (4 bytes) and 8 bytes per index entry. For three elements that is
  // offset 28.
  const auto head = static_cast<uint32_t>(4 + 8 * elements.size());
  for (const auto& [tag, bytes] : elements) {
    index.emplace_back(tag, head + static_cast<uint32_t>(data.size()));
    data.insert(data.end(), bytes.begin(), bytes.end());
  }
  // The index is sorted by tag while the data stays in insertion order, so a reader must follow
  // the offsets rather than rely on order.
  std::sort(index.begin(), index.end());
  Bytes out = I32(static_cast<int32_t>(elements.size()));
  for (const auto& [tag, offset] : index) {
    Bytes t = I32(static_cast<int32_t>(tag));
    Bytes o = I32(static_cast<int32_t>(offset));
    out.insert(out.end(), t.begin(), t.end());
    out.insert(out.end(), o.begin(), o.end());
  }
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

Bytes ImageOf(CSerializer& s) {
  const CBinaryStream::CMemoryInfo* m = s.Image();
  // A serializer with no image yields empty bytes, which then fail the comparison instead of
  // crashing.
  return m ? Bytes(m->data, m->data + m->size) : Bytes();
}

// A scale of 100% is stored as 65536. Flags, size and rubysize take one byte each, and everything
// else four bytes or a string. The list gives the order in which Serialize writes.
TEST(FontPropertyBinary, DefaultImageHasEveryTagInItsPlaceAndWidth) {
  const Bytes expected = Image({
      {3, I32(0)},       {4, I32(0)},       {5, I32(640)},      {6, I32(480)},     {10, I32(255)},
      {7, I32(0)},       {8, I32(0)},       {9, U8(1)},         {11, I32(65536)},  {12, I32(65536)},
      {13, I32(0)},      {14, I32(0)},      {15, U8(1)},        {16, I32(255)},    {17, I32(65536)},
      {18, I32(65536)},  {19, I32(0)},      {1, Str(kFace)},    {2, Str(kFace)},   {20, U8(24)},
      {21, U8(8)},       {22, I32(0)},      {23, I32(0)},       {24, I32(0)},      {33, I32(0)},
      {34, I32(0)},      {25, I32(0xFFFFFF)}, {26, I32(0)},     {27, I32(0)},      {28, I32(0)},
      {29, I32(0)},      {30, U8(0)},       {31, U8(1)},
  });
  CSerializer s;
  CFontProperty().Serialize(s);
  EXPECT_EQ(ImageOf(s), expected);
}

TEST(FontPropertyBinary, RoundTripKeepsEveryField) {
  CFontProperty p;
  p.ApplyParams({{"left", "1"}, {"top", "2"}, {"width", "3"}, {"height", "4"}, {"entirealpha", "5"},
                 {"entireanchorx", "6"}, {"entireanchory", "7"}, {"entirerotate", "8"}, {"alpha", "9"},
                 {"rotate", "10"}, {"size", "11"}, {"rubysize", "12"}, {"spacetop", "13"}, {"spacemiddle", "14"},
                 {"spacebottom", "15"}, {"kerning", "16"}, {"rubykerning", "17"}, {"entirexscale", "18"},
                 {"entireyscale", "19"}, {"xscale", "-20"}, {"yscale", "21"}, {"color", "123456"},
                 {"shadowcolor", "fedcba98"}, {"outlinecolor", "abcdef"}, {"face", "a"}, {"rubyface", "bc"},
                 {"anchorcenter", "0"}, {"visible", "0"}, {"vertical", "1"}, {"hung", "0"}, {"layermode", "add"},
                 {"Align", "equalize"}, {"style", "underline,strikeout"}});
  CSerializer out;
  p.Serialize(out);
  Bytes image = ImageOf(out);
  CSerializer in;
  // Load reports failure as true, so ASSERT_FALSE means the image was accepted.
  ASSERT_FALSE(in.Load(image.data(), image.size()));
  CFontProperty back;
  // Guards the test: if the default already equalled p, a Deserialize that read nothing would
  // still pass.
  ASSERT_FALSE(SameFields(back, p));
  back.Deserialize(in);
  EXPECT_TRUE(SameFields(back, p)) << back.ToText() << "\n" << p.ToText();
}

// Only tags present in the image overwrite fields. Height, rubyface, size and color must keep the
// values set by ApplyParams.
TEST(FontPropertyBinary, MissingTagsLeaveTheirFields) {
  const Bytes image = Image({{5, I32(100)}, {1, Str("X")}, {29, I32(kTextStyleBold)}});
  CSerializer in;
  ASSERT_FALSE(in.Load(image.data(), image.size()));
  CFontProperty p;
  p.ApplyParams({{"height", "77"}, {"rubyface", "R"}, {"size", "30"}, {"color", "ff"}});
  CFontProperty expected = p;
  expected.width = 100;
  expected.face = "X";
  expected.style = kTextStyleBold;
  p.Deserialize(in);
  EXPECT_TRUE(SameFields(p, expected)) << p.ToText();
}

}  // namespace
}  // namespace corvane
