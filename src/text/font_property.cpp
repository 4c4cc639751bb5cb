/*
 * Converts a text style between three forms: script tag parameters, a one-line text form and
 * numbered save elements. ApplyParams overlays only the parameters a tag carries onto the existing
 * fields, so CBackLog::PushFont copies the renderer's current style first and applies the font tag
 * to the copy. Layer modes, alignments and styles go through small name-value tables read in both
 * directions. Per-cent scales are kept as fixed-point values where 100 per cent is 65536. ToText
 * turns fields back into names and per cent, and Serialize and Deserialize key each field by the
 * same element number.
 */
#include "text/font_property.h"

#include <cstdio>
#include <string_view>

#include "base/parse_int.h"

namespace corvane {
namespace {

// A name as scripts write it and the constant it stands for; ApplyNamed looks up by name, NameOf
// by value.
struct CNamedValue {
  std::string_view name;
  int32_t value;
};

constexpr CNamedValue kLayerModes[] = {
    {"normal", kLayerModeNormal}, {"add", kLayerModeAdd}, {"screen", kLayerModeScreen}, {"multiply", kLayerModeMultiply}};
constexpr CNamedValue kAligns[] = {
    {"left", kAlignLeft}, {"center", kAlignCenter}, {"right", kAlignRight}, {"equalize", kAlignEqualize}};
// Style names in the order the text form lists them.
constexpr CNamedValue kStyles[] = {
    {"single", kTextStyleSingle},       {"shadow", kTextStyleShadow},
    {"outline", kTextStyleOutline},     {"bold", kTextStyleBold},
    {"italic", kTextStyleItalic},       {"underline", kTextStyleUnderline},
    {"strikeout", kTextStyleStrikeout},
};
// Only a tag name, never written by the text form.
constexpr CNamedValue kOutlineShadow = {"outline_shadow", kTextStyleOutline | kTextStyleShadow};

// Null when the tag lacks the parameter; otherwise a pointer into params, usable only while params
// is alive and unchanged.
const std::string* Find(const CScriptBlock::Params& params, const char* name) {
  auto found = params.find(name);
  return found == params.end() ? nullptr : &found->second;
}

// Every Apply helper leaves field untouched when the parameter is absent, which is what makes
// ApplyParams an overlay.
void ApplyInt(const CScriptBlock::Params& params, const char* name, int32_t& field) {
  if (const std::string* v = Find(params, name)) field = Atoi32(*v);
}

void ApplyByte(const CScriptBlock::Params& params, const char* name, uint8_t& field) {
  // Only the low 8 bits are kept: a size of 300 is 44.
  if (const std::string* v = Find(params, name)) field = static_cast<uint8_t>(Atoi32(*v));
}

// The tag gives per cent and the field holds the fixed-point scale: 150 becomes 98304.
void ApplyPercent(const CScriptBlock::Params& params, const char* name, int32_t& field) {
  if (const std::string* v = Find(params, name)) field = CFontProperty::PercentToScale(Atoi32(*v));
}

// The value is read as base-16 digits, the form ToText writes colours in.
void ApplyHex(const CScriptBlock::Params& params, const char* name, int32_t& field) {
  if (const std::string* v = Find(params, name)) field = static_cast<int32_t>(Strtoul32(*v, 16));
}

void ApplyString(const CScriptBlock::Params& params, const char* name, std::string& field) {
  if (const std::string* v = Find(params, name)) field = *v;
}

// Any non-zero integer sets the flag; 0 clears it.
void ApplyFlag(const CScriptBlock::Params& params, const char* name, bool& field) {
  if (const std::string* v = Find(params, name)) field = Atoi32(*v) != 0;
}

// A name matching no entry leaves field as it was, so an unknown mode does not undo an earlier
// one.
template <size_t N>
void ApplyNamed(const CScriptBlock::Params& params, const char* name, const CNamedValue (&table)[N], int32_t& field) {
  const std::string* v = Find(params, name);
  if (!v) return;
  for (const CNamedValue& entry : table) {
    if (entry.name == *v) {
      field = entry.value;
      return;
    }
  }
}

// The bits for one style name; an unknown or empty part gives 0 and so adds nothing.
int32_t StyleBitsOf(std::string_view part) {
  if (part == kOutlineShadow.name) return kOutlineShadow.value;
  for (const CNamedValue& entry : kStyles)
    if (entry.name == part) return entry.value;
  return 0;
}

// The first entry holding value, or null when none does.
template <size_t N>
const CNamedValue* NameOf(const CNamedValue (&table)[N], int32_t value) {
  for (const CNamedValue& entry : table)
    if (entry.value == value) return &entry;
  return nullptr;
}

// Each Append helper adds ",name,value" to the text form, which ToText opens with "font".
void AppendInt(std::string& out, const char* name, int64_t value) {
  out += ',';
  out += name;
  out += ',';
  out += std::to_string(value);
}

// Printed through uint32_t so a negative colour shows all eight hex digits (-1 as 0xFFFFFFFF); 16
// bytes hold the prefix, eight digits and the terminator.
void AppendHex(std::string& out, const char* name, int32_t value) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "0x%X", static_cast<unsigned>(static_cast<uint32_t>(value)));
  out += ',';
  out += name;
  out += ',';
  out += digits;
}

void AppendString(std::string& out, const char* name, const std::string& value) {
  out += ',';
  out += name;
  out += ',';
  out += value;
}

}  // namespace

// Scales whole hundreds and the remainder apart: 150 gives 1 * 65536 + 50 * 65536 / 100 = 65536 +
// 32768 = 98304.
int32_t CFontProperty::PercentToScale(int32_t percent) {
  int64_t p = percent;
  // Wraps like the 32-bit field it lands in when a script asks for more
  // than 32767 per cent.
  return static_cast<int32_t>(p / 100 * 65536 + p % 100 * 65536 / 100);
}

// The inverse of PercentToScale: whole units times 100 plus the fraction times 25 / 16384, which
// is 100 / 65536, so 98304 gives 100 + 50 = 150; the fraction part is truncated.
int32_t CFontProperty::ScaleToPercent(int32_t scale) {
  int64_t v = scale;
  // Arithmetic shifts: negative scales round down, so -21626 reads -33
  // while 21626 reads 32.
  return static_cast<int32_t>((v >> 16) * 100 + ((v & 0xFFFF) * 25 >> 14));
}

// Integer sizes wrap to a byte, per cents become scales and colours are parsed as hex; parameters
// the block does not name keep their current values.
void CFontProperty::ApplyParams(const CScriptBlock::Params& params) {
  ApplyInt(params, "left", left);
  ApplyInt(params, "top", top);
  ApplyInt(params, "width", width);
  ApplyInt(params, "height", height);
  ApplyInt(params, "entirealpha", entirealpha);
  ApplyInt(params, "entireanchorx", entireanchorx);
  ApplyInt(params, "entireanchory", entireanchory);
  ApplyInt(params, "entirerotate", entirerotate);
  ApplyInt(params, "alpha", alpha);
  ApplyInt(params, "rotate", rotate);
  ApplyByte(params, "size", size);
  ApplyByte(params, "rubysize", rubysize);
  ApplyInt(params, "spacetop", spacetop);
  ApplyInt(params, "spacemiddle", spacemiddle);
  ApplyInt(params, "spacebottom", spacebottom);
  ApplyInt(params, "kerning", kerning);
  ApplyInt(params, "rubykerning", rubykerning);
  ApplyPercent(params, "entirexscale", entirexscale);
  ApplyPercent(params, "entireyscale", entireyscale);
  ApplyPercent(params, "xscale", xscale);
  ApplyPercent(params, "yscale", yscale);
  ApplyHex(params, "color", color);
  ApplyHex(params, "shadowcolor", shadowcolor);
  ApplyHex(params, "outlinecolor", outlinecolor);
  ApplyString(params, "face", face);
  ApplyString(params, "rubyface", rubyface);
  ApplyFlag(params, "anchorcenter", anchorcenter);
  ApplyFlag(params, "visible", visible);
  ApplyFlag(params, "vertical", vertical);
  ApplyFlag(params, "hung", hung);
  ApplyNamed(params, "layermode", kLayerModes, layermode);
  ApplyNamed(params, "Align", kAligns, Align);
  // Style names only add bits and never remove any: "bold,italic" sets both on top of the bits
  // already set, so this parameter cannot clear a style.
  if (const std::string* v = Find(params, "style")) {
    std::string_view rest = *v;
    for (;;) {
      // Each part ends at the next comma; the last runs to the end, since substr with npos keeps
      // the whole rest, and it ends the loop.
      size_t comma = rest.find(',');
      style |= StyleBitsOf(rest.substr(0, comma));
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
  }
}

// Writes every field as a name and value pair; scales go back to per cent and flags to 0 or 1.
std::string CFontProperty::ToText() const {
  std::string out = "font";
  AppendInt(out, "left", left);
  AppendInt(out, "top", top);
  AppendInt(out, "width", width);
  AppendInt(out, "height", height);
  AppendInt(out, "entirealpha", entirealpha);
  AppendInt(out, "entireanchorx", entireanchorx);
  AppendInt(out, "entireanchory", entireanchory);
  AppendInt(out, "entirerotate", entirerotate);
  AppendInt(out, "alpha", alpha);
  AppendInt(out, "rotate", rotate);
  AppendInt(out, "size", size);
  AppendInt(out, "rubysize", rubysize);
  AppendInt(out, "spacetop", spacetop);
  AppendInt(out, "spacemiddle", spacemiddle);
  AppendInt(out, "spacebottom", spacebottom);
  AppendInt(out, "kerning", kerning);
  AppendInt(out, "rubykerning", rubykerning);
  AppendInt(out, "entirexscale", ScaleToPercent(entirexscale));
  AppendInt(out, "entireyscale", ScaleToPercent(entireyscale));
  AppendInt(out, "xscale", ScaleToPercent(xscale));
  AppendInt(out, "yscale", ScaleToPercent(yscale));
  AppendHex(out, "color", color);
  AppendHex(out, "shadowcolor", shadowcolor);
  AppendHex(out, "outlinecolor", outlinecolor);
  AppendString(out, "face", face);
  AppendString(out, "rubyface", rubyface);
  AppendInt(out, "anchorcenter", anchorcenter ? 1 : 0);
  AppendInt(out, "visible", visible ? 1 : 0);
  AppendInt(out, "vertical", vertical ? 1 : 0);
  AppendInt(out, "hung", hung ? 1 : 0);
  // Modes and alignments without a name (colour key, say) are left out.
  if (const CNamedValue* mode = NameOf(kLayerModes, layermode)) AppendString(out, "layermode", std::string(mode->name));
  if (const CNamedValue* align = NameOf(kAligns, Align)) AppendString(out, "align", std::string(align->name));
  // Style names are joined by a backslash-escaped comma because a bare comma separates the fields;
  // the outline_shadow pair shows up as shadow and outline, and no bits leave the value empty.
  out += ",style,";
  bool first = true;
  for (const CNamedValue& entry : kStyles) {
    if ((style & entry.value) == 0) continue;
    if (!first) out += "\\,";
    out += entry.name;
    first = false;
  }
  return out;
}

// The tag numbers and their order are those of every save written so far.
void CFontProperty::Serialize(CSerializer& s) const {
  // Each field keeps its own element number, which Deserialize reads back under the same number;
  // the numbers do not follow the field order.
  s.Write(3, left);
  s.Write(4, top);
  s.Write(5, width);
  s.Write(6, height);
  s.Write(10, entirealpha);
  s.Write(7, entireanchorx);
  s.Write(8, entireanchory);
  s.Write(9, anchorcenter);
  s.Write(11, entirexscale);
  s.Write(12, entireyscale);
  s.Write(13, entirerotate);
  s.Write(14, layermode);
  s.Write(15, visible);
  s.Write(16, alpha);
  s.Write(17, xscale);
  s.Write(18, yscale);
  s.Write(19, rotate);
  s.Write(1, face);
  s.Write(2, rubyface);
  s.Write(20, size);
  s.Write(21, rubysize);
  s.Write(22, spacetop);
  s.Write(23, spacemiddle);
  s.Write(24, spacebottom);
  s.Write(33, kerning);
  s.Write(34, rubykerning);
  s.Write(25, color);
  s.Write(26, shadowcolor);
  s.Write(27, outlinecolor);
  s.Write(28, Align);
  s.Write(29, style);
  s.Write(30, vertical);
  s.Write(31, hung);
}

// Reads the same numbers Serialize writes, so a saved style comes back field for field.
void CFontProperty::Deserialize(CSerializer& s) {
  // A missing element leaves its field; there is nothing to report.
  s.Read(3, left);
  s.Read(4, top);
  s.Read(5, width);
  s.Read(6, height);
  s.Read(10, entirealpha);
  s.Read(7, entireanchorx);
  s.Read(8, entireanchory);
  s.Read(9, anchorcenter);
  s.Read(11, entirexscale);
  s.Read(12, entireyscale);
  s.Read(13, entirerotate);
  s.Read(14, layermode);
  s.Read(15, visible);
  s.Read(16, alpha);
  s.Read(17, xscale);
  s.Read(18, yscale);
  s.Read(19, rotate);
  s.Read(1, face);
  s.Read(2, rubyface);
  s.Read(20, size);
  s.Read(21, rubysize);
  s.Read(22, spacetop);
  s.Read(23, spacemiddle);
  s.Read(24, spacebottom);
  s.Read(33, kerning);
  s.Read(34, rubykerning);
  s.Read(25, color);
  s.Read(26, shadowcolor);
  s.Read(27, outlinecolor);
  s.Read(28, Align);
  s.Read(29, style);
  s.Read(30, vertical);
  s.Read(31, hung);
}

}  // namespace corvane
