#pragma once
// A multipart/form-data body: parts with one header line each (and an
// optional second one, for a file's Content-Type) separated by a boundary
// chosen at random and checked to appear in no part.
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

class CMimeMultiPart {
 public:
  CMimeMultiPart(std::string headerLine, std::string value) : headerLine(std::move(headerLine)), value(std::move(value)) {}
  virtual ~CMimeMultiPart() = default;
  // A text field: Content-Disposition: form-data; name="NAME".
  static CMimeMultiPart Field(std::string_view name, std::string value);
  // A file field: ... name="NAME"; filename="FILE", then Content-Type.
  static CMimeMultiPart File(std::string_view name, std::string_view fileName, std::string bytes,
                             std::string_view contentType = std::string_view());

  std::string headerLine;
  std::string value;
};

// A name or file name as it may stand between the double quotes of a
// Content-Disposition line: '"', CR and LF are percent-encoded, as browsers
// send them, so no field can end the quotes or the line early.
std::string EscapeDispositionName(std::string_view name);

// The body of parts; boundary receives the boundary (without its dashes).
std::string BuildMultipartBody(const std::vector<CMimeMultiPart>& parts, std::string& boundary);

// A boundary of 32 random letters and digits that none of the parts holds.
std::string ChooseBoundary(const std::vector<CMimeMultiPart>& parts);

}  // namespace corvane
