#pragma once
// HMAC-SHA1 (RFC 2104), for signing requests to web services.
#include <string>
#include <string_view>

namespace corvane {

// The 20-byte digest of message under key.
std::string HmacSha1(std::string_view key, std::string_view message);

}  // namespace corvane
