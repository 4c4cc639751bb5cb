// var's character-set conversions, URL and Base64 encodings and the HMAC.
#include "base/base64.h"
#include "base/character_reference.h"
#include "base/hmac_sha1.h"
#include "base/japanese_encoding.h"
#include "base/url_codec.h"
#include "engine/corvane.h"
#include "tags/engine/var_functions.h"
#include "tags/engine/engine_tag_messages.h"

namespace corvane {
namespace {

// RFC 2104 advises a key at least as long as the digest; shorter keys are
// refused so that a script cannot sign with a weak one by mistake.
constexpr size_t kMinHmacKey = 20;

// Both names must be given, and the target must be known and differ from the source. Each failure
// logs its own message and leaves name untouched. Naming the same encoding twice is logged under
// the unknown-target message.
void ConvertEncoding(CCorvane& engine, const CScriptBlock& b) {
  const char* file = engine.CurrentFile().c_str();
  if (b.Get("from").empty() || b.Get("to").empty()) {
    engine.Log(1, kConvertEncodingMissing, file, b.line);
    return;
  }
  // The target is checked before the source, so a block wrong in both reports only the target.
  auto to = JapaneseEncodingNamed(b.Get("to"));
  if (!to || b.Get("to") == b.Get("from")) {
    engine.Log(1, kConvertEncodingUnknownTarget, file, b.line);
    return;
  }
  auto from = JapaneseEncodingNamed(b.Get("from"));
  if (!from) {
    engine.Log(1, kConvertEncodingUnknownSource, file, b.line);
    return;
  }
  engine.Variables().SetString(b.Get("name"), ConvertJapanese(b.Get("source"), *from, *to));
}

void ToUtf8(CCorvane& engine, const CScriptBlock& b) {
  // Fixed-direction shorthands for convert_encoding between Shift_JIS and UTF-8.
  engine.Variables().SetString(b.Get("name"),
                               ConvertJapanese(b.Get("source"), EJapaneseEncoding::Sjis, EJapaneseEncoding::Utf8));
}

void ToSjis(CCorvane& engine, const CScriptBlock& b) {
  engine.Variables().SetString(b.Get("name"),
                               ConvertJapanese(b.Get("source"), EJapaneseEncoding::Utf8, EJapaneseEncoding::Sjis));
}

void CharacterReferenceToUtf8(CCorvane& engine, const CScriptBlock& b) {
  engine.Variables().SetString(b.Get("name"), DecodeCharacterReferences(b.Get("source")));
}

void UrlEncodeFunction(CCorvane& engine, const CScriptBlock& b) {
  engine.Variables().SetString(b.Get("name"), UrlEncode(b.Get("source")));
}

void UrlDecodeFunction(CCorvane& engine, const CScriptBlock& b) {
  engine.Variables().SetString(b.Get("name"), UrlDecode(b.Get("source")));
}

void Base64EncodeFunction(CCorvane& engine, const CScriptBlock& b) {
  engine.Variables().SetString(b.Get("name"), Base64Encode(b.Get("source")));
}

// A key shorter than kMinHmacKey bytes is not logged; name is set to the empty string instead. A
// valid key's 20-byte SHA-1 digest becomes 28 Base64 characters.
void HmacSha1Base64(CCorvane& engine, const CScriptBlock& b) {
  const std::string& key = b.Get("key");
  std::string out;
  if (key.size() >= kMinHmacKey) out = Base64Encode(HmacSha1(key, b.Get("message")));
  engine.Variables().SetString(b.Get("name"), out);
}

}  // namespace

// Assigning a name that is already in the shared table replaces the earlier function.
void AddVarCodeFunctions(VarFunctionTable& table) {
  table["convert_encoding"] = ConvertEncoding;
  table["to_utf8"] = ToUtf8;
  table["to_sjis"] = ToSjis;
  table["character_reference_to_utf8"] = CharacterReferenceToUtf8;
  table["url_encode"] = UrlEncodeFunction;
  table["url_decode"] = UrlDecodeFunction;
  table["base64_encode"] = Base64EncodeFunction;
  table["hmac_sha1_base64"] = HmacSha1Base64;
}

}  // namespace corvane
