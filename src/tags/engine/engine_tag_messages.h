#pragma once
// The log lines of the interpreter's own tags (control flow, files,
// variables): the script file and line first.
namespace corvane {

inline constexpr const char* kPlaceNotFound =
    "%s(%d): [%s file=\"%s\" label=\"%s\"] 指定された場所は見つかりません。";
inline constexpr const char* kTagDataInvalid = "%s(%d): パラメータが不正です。";
inline constexpr const char* kFileSourceMissing = "%s(%d): ファイルが見つかりません。";
inline constexpr const char* kFileTargetUncreatable = "%s(%d): 書き込み先ファイルが作成できません。";
inline constexpr const char* kSubstrOutOfRange =
    "%s(%d): positionパラメータとlengthパラメータの合計が、sourceパラメータの長さを超えています。";
inline constexpr const char* kConvertEncodingMissing =
    "%s(%d): [var system=\"convert_encoding\"] 変換元文字コード(from)または変換先文字コード(to)の指定がありません。";
inline constexpr const char* kConvertEncodingUnknownTarget =
    "%s(%d): [var system=\"convert_encoding\"] 変換先文字コード(to)に未知の文字コードが指定されています。";
inline constexpr const char* kConvertEncodingUnknownSource =
    "%s(%d): [var system=\"convert_encoding\"] 変換元文字コード(from)に未知の文字コードが指定されています。";

}  // namespace corvane
