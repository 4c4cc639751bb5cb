#include "vars/compute.h"

#include <cstdint>

#include "base/charset.h"
#include "base/parse_int.h"

namespace corvane {
namespace {

enum : int {
  kMul = 4,
  kDiv = 8,
  kMod = 16,
  kAdd = 32,
  kSub = 64,
  kLess = 512,
  kGreater = 1024,
  kLessEqual = 2048,
  kGreaterEqual = 4096,
  kEqual = 8192,
  kNotEqual = 16384,
  kAnd = 262144,
  kOr = 524288,
};

// Operators of each reduction pass, tightest binding first.
constexpr int kPassOperators[] = {
    kMul | kDiv | kMod,
    kAdd | kSub,
    kLess | kGreater | kLessEqual | kGreaterEqual,
    kEqual | kNotEqual,
    kAnd,
    kOr,
};

struct Operator {
  int code = 0;  // 0: no operator starts here
  int length = 0;
};

// The text ends at end or at a zero byte, as scripts were written against
// zero-terminated strings.
inline bool AtEnd(const char* p, const char* end) { return p >= end || *p == '\0'; }

inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

inline bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The second byte decides first: a lone '=', '!', '&' or '|' is no operator,
// and neither is a one-byte operator directly followed by '=', '&' or '|'.
Operator RecognizeOperator(const char* p, const char* end) {
  char c = *p;
  char next = p + 1 < end ? p[1] : '\0';
  switch (next) {
    case '&':
      return c == '&' ? Operator{kAnd, 2} : Operator{};
    case '=':
      switch (c) {
        case '!': return {kNotEqual, 2};
        case '<': return {kLessEqual, 2};
        case '=': return {kEqual, 2};
        case '>': return {kGreaterEqual, 2};
        default: return {};
      }
    case '|':
      return c == '|' ? Operator{kOr, 2} : Operator{};
    default:
      break;
  }
  switch (c) {
    case '%': return {kMod, 1};
    case '*': return {kMul, 1};
    case '+': return {kAdd, 1};
    case '-': return {kSub, 1};
    case '/': return {kDiv, 1};
    case '<': return {kLess, 1};
    case '>': return {kGreater, 1};
    default: return {};
  }
}

// Script arithmetic wraps in 32 bits, as the original 32-bit int did on the
// machines scripts were written for; done unsigned to stay defined.
inline int32_t Wrap(uint32_t v) { return static_cast<int32_t>(v); }

}  // namespace

CVariant* CCompute::NewTemporary() {
  if (temporaryCount == temporaries.size()) temporaries.push_back(std::make_unique<CVariant>());
  return temporaries[temporaryCount++].get();
}

void CCompute::ClearTemporaries() {
  temporaryCount = 0;
  // Keep a warm pool for the next expression but not the peak of a huge one.
  constexpr size_t kKeptTemporaries = 256;
  if (temporaries.size() > kKeptTemporaries) temporaries.resize(kKeptTemporaries);
}

CVariant* CCompute::VariableFor(const std::string& name) {
  // Through the virtual store operations, so that scopes answer reads and
  // the dirty-flag rules apply to the creation.
  CVariant* v = Find(name);
  if (!v) {
    SetInt(name, 0);
    v = Find(name);
  }
  return v;
}

CVariant* CCompute::Evaluate(const char*& cursor, const char* end) {
  for (uint64_t& bits : quoteBits) bits = 0;
  for (unsigned char q : quoteCharacters) quoteBits[q >> 6] |= uint64_t{1} << (q & 63);
  return EvaluateLevel(cursor, end, 0);
}

std::string CCompute::EvaluateToString(std::string_view expression) {
  const char* cursor = expression.data();
  CVariant* result = Evaluate(cursor, cursor + expression.size());
  std::string text = result ? result->GetString() : std::string();
  ClearTemporaries();
  return text;
}

CVariant* CCompute::EvaluateLevel(const char*& cursor, const char* end, int depth) {
  if (depth > kMaxNesting) return nullptr;
  if (levelTokens.size() <= static_cast<size_t>(depth)) {
    levelTokens.resize(static_cast<size_t>(depth) + 1);
  }
  if (!levelTokens[depth]) levelTokens[depth] = std::make_unique<std::vector<Token>>();
  std::vector<Token>& tokens = *levelTokens[depth];
  tokens.clear();

  auto lastIsValue = [&tokens] { return !tokens.empty() && tokens.back().op == 0; };

  bool inName = false;
  const char* nameStart = nullptr;
  std::string prefix;  // name parts already resolved from parentheses
  std::string name;
  auto closeName = [&](const char* nameEnd) {
    name.assign(prefix);
    name.append(nameStart, nameEnd);
    tokens.push_back({VariableFor(name), 0});
    inName = false;
  };

  while (!AtEnd(cursor, end)) {
    const char c = *cursor;
    if (inName) {
      if (IsBlank(c)) {
        if (lastIsValue()) return nullptr;
        closeName(cursor);
        ++cursor;
      } else if (IsQuote(static_cast<unsigned char>(c))) {
        return nullptr;
      } else if (c == '(') {
        prefix.append(nameStart, cursor);
        ++cursor;
        CVariant* part = EvaluateLevel(cursor, end, depth + 1);
        if (!part) return nullptr;
        prefix.append(part->GetString());
        nameStart = cursor;
      } else if (c == ')') {
        if (lastIsValue()) return nullptr;
        closeName(cursor);
        ++cursor;
        return Reduce(tokens);
      } else if (RecognizeOperator(cursor, end).code) {
        if (lastIsValue()) return nullptr;
        closeName(cursor);  // the operator is scanned on the next round
      } else {
        ++cursor;
      }
      continue;
    }

    if (IsBlank(c)) {
      ++cursor;
    } else if (IsDigit(c)) {
      const char* start = cursor;
      int base = 10;
      ++cursor;
      if (c == '0' && !AtEnd(cursor, end) && (*cursor == 'x' || *cursor == 'X')) {
        base = 16;
        ++cursor;
      }
      while (!AtEnd(cursor, end) && (base == 16 ? IsHexDigit(*cursor) : IsDigit(*cursor))) ++cursor;
      bool negate = false;
      if (!tokens.empty()) {
        if (lastIsValue()) return nullptr;
        // An operator at the start or right after another operator is a sign.
        if (tokens.size() == 1 || tokens[tokens.size() - 2].op != 0) {
          int sign = tokens.back().op;
          if (sign != kSub && sign != kAdd) return nullptr;
          negate = sign == kSub;
          tokens.pop_back();
        }
      }
      // The digits alone are parsed, so the value is 0..INT32_MAX and
      // negating it cannot overflow.
      int32_t n = Strtol32(std::string_view(start, static_cast<size_t>(cursor - start)), base);
      CVariant* literal = NewTemporary();
      literal->SetInt(negate ? -n : n);
      tokens.push_back({literal, 0});
    } else if (IsQuote(static_cast<unsigned char>(c))) {
      ++cursor;
      std::string text;
      bool closed = false;
      while (!AtEnd(cursor, end)) {
        unsigned char b = static_cast<unsigned char>(*cursor);
        if (IsQuote(b)) {
          ++cursor;
          closed = true;
          break;
        }
        // A whole multibyte character, so that a trail byte equal to a
        // quote or a backslash is never taken for one.
        size_t length = CharLength(cursor, end, charsetCode);
        if (length == 1 && b == '\\') {
          ++cursor;
          if (AtEnd(cursor, end)) break;
          length = 1;
        }
        text.append(cursor, length);
        cursor += length;
      }
      if (closed) {
        if (lastIsValue()) return nullptr;
        CVariant* literal = NewTemporary();
        literal->SetString(std::move(text));
        tokens.push_back({literal, 0});
      }
    } else if (Operator op = RecognizeOperator(cursor, end); op.code) {
      tokens.push_back({nullptr, op.code});
      cursor += op.length;
    } else if (c == '(') {
      ++cursor;
      if (lastIsValue()) return nullptr;
      // A failed part leaves an empty value token, which fails the
      // reduction; scanning goes on so that the rest is consumed as before.
      CVariant* part = EvaluateLevel(cursor, end, depth + 1);
      tokens.push_back({part, 0});
    } else if (c == ')') {
      ++cursor;
      return Reduce(tokens);
    } else {
      inName = true;
      nameStart = cursor;
      prefix.clear();
      ++cursor;
    }
  }

  if (inName) {
    if (lastIsValue()) return nullptr;
    closeName(cursor);
  }
  return Reduce(tokens);
}

CVariant* CCompute::Reduce(std::vector<Token>& tokens) {
  if (tokens.empty()) return nullptr;
  int present = 0;
  for (const Token& t : tokens) {
    if (t.op == 0 && !t.value) return nullptr;
    present |= t.op;
  }
  size_t count = tokens.size();
  for (int passOperators : kPassOperators) {
    if (!(present & passOperators)) continue;  // nothing to do in this pass
    size_t kept = 0;
    size_t i = 0;
    while (i < count) {
      const Token& t = tokens[i];
      if (t.op & passOperators) {
        if (kept == 0 || tokens[kept - 1].op != 0 || i + 1 >= count || tokens[i + 1].op != 0) return nullptr;
        CVariant* result = Apply(t.op, *tokens[kept - 1].value, *tokens[i + 1].value);
        if (!result) return nullptr;
        tokens[kept - 1].value = result;
        i += 2;
      } else {
        tokens[kept++] = tokens[i++];
      }
    }
    count = kept;
  }
  tokens.resize(count);
  if (count != 1 || tokens[0].op != 0) return nullptr;
  return tokens[0].value;
}

CVariant* CCompute::Apply(int op, const CVariant& left, const CVariant& right) {
  int32_t result = 0;
  switch (op) {
    case kMul:
    case kDiv:
    case kMod: {
      int32_t l = left.GetInt();
      int32_t r = right.GetInt();
      if (op == kMul) {
        result = Wrap(static_cast<uint32_t>(l) * static_cast<uint32_t>(r));
      } else {
        if (r == 0) return nullptr;
        // INT32_MIN / -1 does not fit and traps on x86; it wraps to itself.
        if (r == -1)
          result = op == kDiv ? Wrap(0u - static_cast<uint32_t>(l)) : 0;
        else
          result = op == kDiv ? l / r : l % r;
      }
      break;
    }
    case kAdd:
      if (!left.IsNumber() || !right.IsNumber()) {
        CVariant* joined = NewTemporary();
        std::string text;
        text.reserve(left.GetString().size() + right.GetString().size());
        text.append(left.GetString());
        text.append(right.GetString());
        joined->SetString(std::move(text));
        return joined;
      }
      result = Wrap(static_cast<uint32_t>(left.GetInt()) + static_cast<uint32_t>(right.GetInt()));
      break;
    case kSub:
      result = Wrap(static_cast<uint32_t>(left.GetInt()) - static_cast<uint32_t>(right.GetInt()));
      break;
    case kLess: result = left.GetInt() < right.GetInt(); break;
    case kGreater: result = left.GetInt() > right.GetInt(); break;
    case kLessEqual: result = left.GetInt() <= right.GetInt(); break;
    case kGreaterEqual: result = left.GetInt() >= right.GetInt(); break;
    case kEqual:
    case kNotEqual: {
      bool equal = (!left.IsString() && !right.IsString()) ? left.GetInt() == right.GetInt()
                                                           : left.GetString() == right.GetString();
      result = (op == kEqual) == equal;
      break;
    }
    case kAnd: result = left.GetInt() != 0 && right.GetInt() != 0; break;
    case kOr: result = left.GetInt() != 0 || right.GetInt() != 0; break;
    default: return nullptr;
  }
  CVariant* value = NewTemporary();
  value->SetInt(result);
  return value;
}

}  // namespace corvane
