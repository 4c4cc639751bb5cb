// Multipart bodies: the boundary is random and never inside a part, and
// names cannot end their quotes or their line. Whole bodies are checked by
// Python's email package in the tag tests; these are the pure rules.
#include <gtest/gtest.h>

#include <set>

#include "net/mime_multipart.h"

namespace corvane {
namespace {

TEST(MimeMultipartTest, NamesAreEscapedInsideTheirQuotes) {
  const struct {
    const char* name;
    const char* escaped;
  } cases[] = {
      {"plain", "plain"},
      {"a\"b", "a%22b"},
      {"line\r\nContent-Type: x", "line%0D%0AContent-Type: x"},
      {"\xE6\x97\xA5", "\xE6\x97\xA5"},
  };
  for (const auto& c : cases) EXPECT_EQ(EscapeDispositionName(c.name), c.escaped);
  EXPECT_EQ(CMimeMultiPart::File("f\"", "a\"b.bin", "x", "application/octet-stream").headerLine,
            "Content-Disposition: form-data; name=\"f%22\"; filename=\"a%22b.bin\"\r\n"
            "Content-Type: application/octet-stream");
}

TEST(MimeMultipartTest, TheBoundaryIsRandomAndInNoPart) {
  std::vector<CMimeMultiPart> parts = {CMimeMultiPart::Field("a", "CorvaneBoundary"),
                                       CMimeMultiPart::Field("b", std::string(1000, '-'))};
  std::set<std::string> seen;
  for (int i = 0; i < 20; ++i) {
    std::string boundary;
    const std::string body = BuildMultipartBody(parts, boundary);
    EXPECT_TRUE(seen.insert(boundary).second) << boundary;
    for (const CMimeMultiPart& part : parts) EXPECT_EQ(part.value.find(boundary), std::string::npos);
    // "--" boundary before every part and "--" boundary "--" at the end.
    EXPECT_EQ(body.rfind("--" + boundary + "--\r\n"), body.size() - boundary.size() - 6);
    EXPECT_EQ(body.find("--" + boundary + "\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nCorvaneBoundary\r\n"),
              0u);
  }
}

}  // namespace
}  // namespace corvane
