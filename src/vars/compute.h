#pragma once
// Expression evaluation over a variable store: integer arithmetic, string
// concatenation, comparisons, && and ||, and names built with parentheses
// (a(i) names a3 when i is 3). Reading an absent variable creates it as 0.
#include <list>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "vars/variables.h"

namespace corvane {

class CCompute : public CVariables {
 public:
  // Nesting of parentheses deeper than this makes the expression fail.
  static constexpr int kMaxNesting = 256;

  // Evaluates one nesting level from cursor (up to the end, or through the
  // first unmatched ')'); end bounds the text. Null when invalid. The result
  // is a variable of the store or a temporary that lives until the outermost
  // evaluation ends.
  CVariant* Evaluate(const char*& cursor, const char* end);
  // The result's text, or "" when the expression is invalid.
  std::string EvaluateToString(std::string_view expression);

  std::set<unsigned char> quoteCharacters;
  int charsetCode = 0;

 private:
  CVariant* EvaluateLevel(const char*& cursor, const char* end, int depth);
  CVariant* NewTemporary();
  std::list<std::unique_ptr<CVariant>> temporaries;
};

}  // namespace corvane
