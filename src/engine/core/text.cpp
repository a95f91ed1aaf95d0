/*
 * Turns text into numbers, booleans and pieces without throwing on bad input. The number readers
 * trim, check the whole shape by hand, then let from_chars convert and judge the range, so
 * trailing characters make the result nullopt rather than a partial value. The functions share no
 * state.
 */
#include "engine/core/text.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace zz::text {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// One optional sign taken off; whether it was "-".
bool TakeSign(std::string_view& s) {
  if (s.empty() || (s.front() != '+' && s.front() != '-')) return false;
  const bool negative = s.front() == '-';
  s.remove_prefix(1);
  return negative;
}

// digits [. digits] | . digits, then [e|E [sign] digits]; from_chars alone would also take
// "inf", "nan" and, after the sign it does not take, a second sign.
bool IsDecimalNumber(std::string_view s) {
  // Digits on both sides of the point count together: "5." and ".5" pass, "." fails.
  size_t i = 0, digits = 0;
  while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t exponentDigits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++exponentDigits;
    // An exponent needs a digit of its own: "2e" and "2e+" are refused.
    if (exponentDigits == 0) return false;
  }
  return i == s.size();
}

template <class Int>
std::optional<Int> ParseInteger(std::string_view s) {
  s = Trim(s);
  // The sign comes off a copy; s keeps its "-" so that from_chars reads the smallest value
  // directly. -2147483648 fits int32_t, while 2147483648 to be negated afterwards would not.
  std::string_view digits = s;
  TakeSign(digits);
  // Empty text and a lone sign both end here.
  if (digits.empty()) return std::nullopt;
  for (char c : digits)
    if (!IsDigit(c)) return std::nullopt;
  // from_chars takes "-" but not "+"; the digits are known good, so only the range can fail.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  Int value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

}  // namespace

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    // Only ASCII letters are folded, whatever the locale; other bytes must match exactly.
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::optional<int32_t> ParseInt(std::string_view s) { return ParseInteger<int32_t>(s); }

std::optional<int64_t> ParseInt64(std::string_view s) { return ParseInteger<int64_t>(s); }

std::optional<float> ParseFloat(std::string_view s) {
  s = Trim(s);
  std::string_view body = s;
  // The sign is handled apart because from_chars refuses "+"; it is put back on the result.
  const bool negative = TakeSign(body);
  if (!IsDecimalNumber(body)) return std::nullopt;
  float value = 0;
  const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
  if (ec != std::errc() || end != body.data() + body.size() || !std::isfinite(value)) return std::nullopt;
  return negative ? -value : value;
}

std::optional<bool> ParseBool(std::string_view s) {
  s = Trim(s);
  if (EqualsIgnoringCase(s, "true")) return true;
  if (EqualsIgnoringCase(s, "false")) return false;
  return std::nullopt;
}

void SplitViews(std::string_view text, char separator, std::vector<std::string_view>& out) {
  // Clearing keeps the vector's capacity, so a reused `out` need not allocate for each text.
  out.clear();
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      // After a trailing separator, start equals the size and substr gives an empty piece: "a;b;"
      // ends with start 4. Empty text gives one empty piece.
      out.push_back(text.substr(start));
      return;
    }
    out.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

// Cuts as SplitViews does, but the pieces own their characters and may outlive `text`.
std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      parts.emplace_back(text.substr(start));
      return parts;
    }
    parts.emplace_back(text.substr(start, at - start));
    start = at + 1;
  }
}

}  // namespace zz::text
