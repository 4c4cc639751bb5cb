#pragma once
// The log lines of the layer and animation tags. Each begins with the
// script file and line, then the tag and the offending parameter.
namespace corvane {

inline constexpr const char* kLayerFileMissing =
    "%s(%d): [%s file=\"%s\"] 指定されたファイルは見つからないか、非対応形式です。";
inline constexpr const char* kLayerMaskMissing =
    "%s(%d): [%s mask=\"%s\"] 指定されたファイルは見つからないか、非対応形式です。";
inline constexpr const char* kLayerNotFound = "%s(%d): [%s id=\"%s\"] 指定されたレイヤーが見つかりません。";
inline constexpr const char* kLayerHasNoSurface =
    "%s(%d): [%s id=\"%s\"] このレイヤーにはサーフェイスがありません。";
inline constexpr const char* kLayerPixelsLocked =
    "%s(%d): [%s id=\"%s\"] このレイヤーはピクセル操作できません。lycタグで useclickablethreshold を 1 "
    "にしないとピクセル操作できません。";
inline constexpr const char* kAnimationNotFound =
    "%s(%d): [%s id=\"%s\"] 指定されたアニメーションが見つかりません。";

}  // namespace corvane
