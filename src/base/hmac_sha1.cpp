#include "base/hmac_sha1.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace corvane {

std::string HmacSha1(std::string_view key, std::string_view message) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // OpenSSL's key length is an int; longer keys are hashed first by HMAC
  // anyway, but a key past 2 GiB cannot be handed over at all.
  if (key.size() > 0x7FFFFFFFu) return std::string();
  if (!HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
            message.size(), digest, &length))
    return std::string();
  return std::string(reinterpret_cast<const char*>(digest), length);
}

}  // namespace corvane
