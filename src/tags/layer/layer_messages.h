#pragma once
// The log lines of the layer, animation and tween tags. The errors begin
// with the script file and line, then the tag and the offending parameter;
// lydel's trace lists the images in use and in the cache.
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
inline constexpr const char* kSurfacesInUse = "Active(%fMB): %s";
inline constexpr const char* kSurfacesCached = "Cache (%fMB): %s";

}  // namespace corvane
