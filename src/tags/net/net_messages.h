#pragma once
// The log lines and result texts of the HTTP tags and the server save.
namespace corvane {

// Result texts of a request that did not complete (data variable, with
// "(position,system error)" after them).
inline constexpr const char* kHttpStartFailed = "ドメインが見つからないか、不正なURLです";
inline constexpr const char* kHttpSendFailed = "サーバとの通信に失敗しました";
inline constexpr const char* kHttpReceiveFailed = "サーバからの受信に失敗しました";
inline constexpr const char* kHttpResultFormat = "%s(%d,%d)";

inline constexpr const char* kHttpPostFileMissing =
    "%s(%d): httppostタグ %sパラメータで指定されたファイルが見つかりません。";
inline constexpr const char* kHttpPostFieldIncomplete =
    "%s(%d): httppostタグ %sパラメータに対応する %sパラメータまたは %sパラメータがありません。";
// A second request while one runs: the first one goes on.
inline constexpr const char* kHttpAlreadyRunning = "%s(%d): [%s] 通信中のため、新しいリクエストは開始されません。";
// Why a request failed, as the client or TLS layer says (English).
inline constexpr const char* kHttpFailureDetail = "%s(%d): [%s] 通信エラー (%d,%d): %s";
inline constexpr const char* kOpenBrowserMissing = "%s(%d): [%s] xdg-open が見つからないため、ブラウザを開けません。";
inline constexpr const char* kOpenBrowserFailed = "%s(%d): [%s] ブラウザを開けません。";
inline constexpr const char* kOpenBrowserRefused = "%s(%d): [%s] http または https の URL ではありません。";

// Server save.
inline constexpr const char* kUnisonFailure = "%s(%d): [%s] %s";
inline constexpr const char* kUnisonBadInfo = "情報取得中にサーバが不正な応答を返しました";
inline constexpr const char* kUnisonFileUnreadable = "指定されたファイルが開けません";
inline constexpr const char* kUnisonBadUpload = "アップロード中にサーバが不正な応答を返しました";
inline constexpr const char* kUnisonConnectFailed = "サーバへの接続に失敗しました";
inline constexpr const char* kUnisonTransferFailed = "サーバとの通信中に問題が発生しました";

}  // namespace corvane
