#pragma once
// Conversion between the Japanese encodings scripts name: "sjis" (CP932),
// "euc" (EUC-JP-MS), "jis" (ISO-2022-JP over EUC-JP-MS) and "utf8".
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

enum class EJapaneseEncoding { Sjis, Euc, Jis, Utf8 };

// The encoding of a script name; nothing for an unknown name.
std::optional<EJapaneseEncoding> JapaneseEncodingNamed(std::string_view name);

// Characters the target cannot hold, and bytes the source does not allow,
// become '?'. Converting to the same encoding copies.
std::string ConvertJapanese(std::string_view in, EJapaneseEncoding from, EJapaneseEncoding to);

}  // namespace corvane
