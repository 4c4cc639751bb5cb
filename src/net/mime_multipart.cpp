/*
 * Builds multipart/form-data bodies. Field and File compose a part's Content-Disposition line with
 * escaped names, ChooseBoundary draws a boundary found in no part, and BuildMultipartBody frames
 * every part with that boundary.
 */
#include "net/mime_multipart.h"

#include <random>

namespace corvane {

std::string EscapeDispositionName(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c == '"')
      out += "%22";
    else if (c == '\r')
      out += "%0D";
    else if (c == '\n')
      out += "%0A";
    else
      out += c;
  }
  return out;
}

CMimeMultiPart CMimeMultiPart::Field(std::string_view name, std::string value) {
  return CMimeMultiPart("Content-Disposition: form-data; name=\"" + EscapeDispositionName(name) + "\"",
                        std::move(value));
}

CMimeMultiPart CMimeMultiPart::File(std::string_view name, std::string_view fileName, std::string bytes,
                                    std::string_view contentType) {
  std::string line = "Content-Disposition: form-data; name=\"" + EscapeDispositionName(name) + "\"; filename=\"" +
                     EscapeDispositionName(fileName) + "\"";
  // The Content-Type follows a CRLF inside the same headerLine, so this part is written with two
  // header lines.
  if (!contentType.empty()) line += "\r\nContent-Type: " + std::string(contentType);
  return CMimeMultiPart(std::move(line), std::move(bytes));
}

std::string ChooseBoundary(const std::vector<CMimeMultiPart>& parts) {
  static const char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::random_device seed;
  // Two draws from the device fill both halves of the 64-bit seed.
  std::mt19937_64 generator((static_cast<uint64_t>(seed()) << 32) ^ seed());
  // sizeof counts the closing NUL, so 0 to sizeof-2 covers the 62 letters and digits and never
  // picks the NUL.
  std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof(kAlphabet)) - 2);
  // Draws again until the candidate is in no part's value or header line, so a delimiter line
  // cannot occur inside a part.
  for (;;) {
    std::string boundary = "CorvaneBoundary";
    for (int i = 0; i < 32; ++i) boundary += kAlphabet[pick(generator)];
    bool clash = false;
    for (const CMimeMultiPart& part : parts)
      if (part.value.find(boundary) != std::string::npos || part.headerLine.find(boundary) != std::string::npos)
        clash = true;
    if (!clash) return boundary;
  }
}

std::string BuildMultipartBody(const std::vector<CMimeMultiPart>& parts, std::string& boundary) {
  boundary = ChooseBoundary(parts);
  const std::string line = "--" + boundary;
  std::string body;
  for (const CMimeMultiPart& part : parts) {
    // Each part is "--boundary", its header line(s), a blank line, then the value and a CRLF
    // before the next delimiter.
    body += line + "\r\n" + part.headerLine + "\r\n\r\n";
    body += part.value;
    body += "\r\n";
  }
  // The closing delimiter ends in two dashes; with no parts the body is only "--boundary--\r\n".
  body += line + "--\r\n";
  return body;
}

}  // namespace corvane
