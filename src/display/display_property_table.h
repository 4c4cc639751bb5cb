#pragma once
// The display properties scripts can name, one line each: the script name,
// how the value is read and written on an IDisplayObject, the dirty bits a
// change marks, the tween id of the properties tweens can move, and how a
// parameter's text becomes the value. The layer property tags apply the
// properties in table order, the tween tags map names and ids through it,
// and the setters take their dirty bits from it.
//
// A new property is a new line here, plus its field and accessors.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "display/display_object.h"

namespace corvane {

// A property value as the table's accessors pass it.
using CDisplayPropertyValue = std::variant<int32_t, bool, CRect>;

// How the text of a parameter becomes a value.
enum EDisplayPropertyParse : int32_t {
  kParseInt,        // a 32-bit number
  kParsePercent,    // a number in percent, held in 16.16 fixed point
  kParseSwitch,     // on unless exactly "0"
  kParseClip,       // "x,y,width,height"; other text leaves the property
  kParseLayerMode,  // a layermode name; other text leaves the property
};

// The properties a tween can move.
enum ETweenProperty : int32_t {
  kTweenNone = -1,
  kTweenLeft,
  kTweenTop,
  kTweenAlpha,
  kTweenXScale,
  kTweenYScale,
  kTweenRotate,
  kTweenPropertyCount,
};

struct CDisplayPropertyAccess {
  CDisplayPropertyValue (*read)(const IDisplayObject& object);
  // A value of another type than the property's writes nothing.
  void (*write)(IDisplayObject& object, const CDisplayPropertyValue& value);
};

struct CDisplayProperty {
  std::string_view name;
  CDisplayPropertyAccess access;
  // Marked by a change of the value.
  int32_t dirty;
  ETweenProperty tween;
  EDisplayPropertyParse parse;
};

namespace display_property_detail {

// Accessors from a getter and a setter of IDisplayObject (or a base of it).
template <auto Get, auto Set>
struct TAccessPair {
  using Type = std::remove_cvref_t<decltype((std::declval<const IDisplayObject&>().*Get)())>;
  static CDisplayPropertyValue Read(const IDisplayObject& object) { return (object.*Get)(); }
  static void Write(IDisplayObject& object, const CDisplayPropertyValue& value) {
    if (const Type* typed = std::get_if<Type>(&value)) (object.*Set)(*typed);
  }
};

template <auto Get, auto Set>
constexpr CDisplayPropertyAccess Access() {
  return {&TAccessPair<Get, Set>::Read, &TAccessPair<Get, Set>::Write};
}

}  // namespace display_property_detail

// The order is the order in which the properties of one tag are applied.
inline constexpr CDisplayProperty kDisplayProperties[] = {
#define CORVANE_ACCESS(get, set) display_property_detail::Access<&IDisplayObject::get, &IDisplayObject::set>()
    {"left",      CORVANE_ACCESS(GetX, SetLeft),              kDirtyMatrix,                  kTweenLeft,   kParseInt},
    {"top",       CORVANE_ACCESS(GetY, SetTop),               kDirtyMatrix,                  kTweenTop,    kParseInt},
    {"alpha",     CORVANE_ACCESS(GetAlpha, SetAlpha),         0,                             kTweenAlpha,  kParseInt},
    {"anchorx",   CORVANE_ACCESS(GetAnchorX, SetAnchorX),     kDirtyMatrix,                  kTweenNone,   kParseInt},
    {"anchory",   CORVANE_ACCESS(GetAnchorY, SetAnchorY),     kDirtyMatrix,                  kTweenNone,   kParseInt},
    {"rotate",    CORVANE_ACCESS(GetRotate, SetRotate),       kDirtyMatrix | kDirtyGeometry, kTweenRotate, kParseInt},
    {"xscale",    CORVANE_ACCESS(GetXScale, SetXScale),       kDirtyMatrix | kDirtyGeometry, kTweenXScale, kParsePercent},
    {"yscale",    CORVANE_ACCESS(GetYScale, SetYScale),       kDirtyMatrix | kDirtyGeometry, kTweenYScale, kParsePercent},
    {"reversex",  CORVANE_ACCESS(GetReverseX, SetReverseX),   kDirtyMatrix | kDirtyGeometry, kTweenNone,   kParseSwitch},
    {"reversey",  CORVANE_ACCESS(GetReverseY, SetReverseY),   kDirtyMatrix | kDirtyGeometry, kTweenNone,   kParseSwitch},
    {"visible",   CORVANE_ACCESS(GetVisible, SetVisible),     0,                             kTweenNone,   kParseSwitch},
    {"clip",      CORVANE_ACCESS(GetClip, SetClip),           kDirtyGeometry,                kTweenNone,   kParseClip},
    // Only a change into the colour-key mode marks its bit.
    {"layermode", CORVANE_ACCESS(GetLayerMode, SetLayerMode), kDirtyColorKey,                kTweenNone,   kParseLayerMode},
#undef CORVANE_ACCESS
};

// Tweens move numbers.
consteval bool TweenedPropertiesAreNumbers() {
  for (const CDisplayProperty& p : kDisplayProperties)
    if (p.tween != kTweenNone && p.parse != kParseInt && p.parse != kParsePercent) return false;
  return true;
}
static_assert(TweenedPropertiesAreNumbers());

// The entry of name, for the accessors themselves: a name not in the table
// does not compile.
consteval const CDisplayProperty& DisplayPropertyNamed(std::string_view name) {
  size_t i = 0;
  while (kDisplayProperties[i].name != name) ++i;  // runs off the end, an error, when missing
  return kDisplayProperties[i];
}

// Null for a name not in the table.
const CDisplayProperty* FindDisplayProperty(std::string_view name);
// Null for kTweenNone and ids no entry has.
const CDisplayProperty* FindTweenedProperty(ETweenProperty tween);

}  // namespace corvane
