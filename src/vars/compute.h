#pragma once
// Expression evaluation over a variable store: integer arithmetic, string
// concatenation, comparisons, && and ||, and names built with parentheses
// (a(i) names a3 when i is 3). Reading an absent variable creates it as 0.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "vars/variables.h"

namespace corvane {

class CCompute : public CVariables {
 public:
  // Nesting of parentheses deeper than this makes the expression fail.
  static constexpr int kMaxNesting = 256;

  // Evaluates one nesting level from cursor (up to the end, or through the
  // first unmatched ')'); end bounds the text (a zero byte ends it too). Null
  // when invalid. The result is a variable of the store or a temporary that
  // lives until ClearTemporaries (EvaluateToString calls it).
  CVariant* Evaluate(const char*& cursor, const char* end);
  // The result's text, or "" when the expression is invalid.
  std::string EvaluateToString(std::string_view expression);
  // Releases the values created by Evaluate.
  void ClearTemporaries();

  std::set<unsigned char> quoteCharacters;
  int charsetCode = 0;

 private:
  struct Token {
    CVariant* value;  // value tokens; may be null after a failed sub-expression
    int op;           // operator code; 0 for a value token
  };

  CVariant* EvaluateLevel(const char*& cursor, const char* end, int depth);
  CVariant* NewTemporary();
  // The variable token for name: the store's variable, created as 0 if absent.
  CVariant* VariableFor(const std::string& name);
  CVariant* Reduce(std::vector<Token>& tokens);
  CVariant* Apply(int op, const CVariant& left, const CVariant& right);
  bool IsQuote(unsigned char b) const { return (quoteBits[b >> 6] >> (b & 63)) & 1; }

  // quoteCharacters as a bit table, refreshed by Evaluate: the scanner asks
  // for every byte of every name.
  uint64_t quoteBits[4] = {};

  // Values made during evaluation. Slots are reused across evaluations so
  // that a warm store does not allocate; only the first temporaryCount are
  // live. Held by pointer because tokens point at them while the list grows.
  std::vector<std::unique_ptr<CVariant>> temporaries;
  size_t temporaryCount = 0;
  // One token list per nesting depth, reused for the same reason; a depth
  // only ever has one level active at a time.
  std::vector<std::unique_ptr<std::vector<Token>>> levelTokens;
};

}  // namespace corvane
