#include "persistence/prefs_text.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace zz::prefs_text {
namespace {

bool IsNumberSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsNumberSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsNumberSpace(text.back())) text.remove_suffix(1);
  return text;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// digits [. digits] | . digits, then [e|E [sign] digits]; from_chars alone would also take
// "inf", "nan" and hexadecimal forms.
bool IsDecimalFloat(std::string_view s) {
  std::size_t i = 0, digits = 0;
  while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t exponentDigits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  return i == s.size();
}

}  // namespace

std::string FormatInt(std::int32_t value) { return std::to_string(value); }

std::optional<std::int32_t> ParseInt(std::string_view text) {
  text = Trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  std::int64_t magnitude = 0;
  for (char c : text) {
    if (!IsDigit(c)) return std::nullopt;
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) return std::nullopt;
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::string FormatFloat(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  // The shortest digits that read back, as d.ddde+XX; the plain form is laid out from the same
  // digits, so 123456789f is "123456790" (the float's exact value would be 123456792).
  char text[64];
  auto sci = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
  const std::string_view scientific(text, static_cast<std::size_t>(sci.ptr - text));
  const std::size_t e = scientific.find('e');
  int exponent = 0;
  const char* exponentStart = scientific.data() + e + 1;
  if (*exponentStart == '+') ++exponentStart;
  std::from_chars(exponentStart, scientific.data() + scientific.size(), exponent);
  if (value != 0 && (exponent < -4 || exponent >= 9)) {
    std::string out(scientific);
    out[e] = 'E';
    return out;
  }
  std::string out;
  std::string_view mantissa = scientific.substr(0, e);
  if (mantissa.front() == '-') {
    out.push_back('-');
    mantissa.remove_prefix(1);
  }
  std::string digits;
  for (char c : mantissa) {
    if (c != '.') digits.push_back(c);
  }
  if (exponent < 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += digits;
  } else if (digits.size() <= static_cast<std::size_t>(exponent) + 1) {
    out += digits;
    out.append(static_cast<std::size_t>(exponent) + 1 - digits.size(), '0');
  } else {
    out.append(digits, 0, static_cast<std::size_t>(exponent) + 1);
    out.push_back('.');
    out.append(digits, static_cast<std::size_t>(exponent) + 1);
  }
  return out;
}

std::optional<float> ParseFloat(std::string_view text) {
  text = Trim(text);
  bool negative = false;
  std::string_view body = text;
  if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  if (EqualsIgnoringCase(body, "Infinity")) {
    return negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
  }
  if (EqualsIgnoringCase(body, "NaN")) return std::numeric_limits<float>::quiet_NaN();
  if (!IsDecimalFloat(body)) return std::nullopt;
  float value = 0;
  auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
  if (ec != std::errc() || end != body.data() + body.size()) return std::nullopt;
  return negative ? -value : value;
}

std::string FormatBool(bool value) { return value ? "True" : "False"; }

std::optional<bool> ParseBool(std::string_view text) {
  text = Trim(text);
  if (EqualsIgnoringCase(text, "true")) return true;
  if (EqualsIgnoringCase(text, "false")) return false;
  return std::nullopt;
}

std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == separator) {
      parts.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

std::string Join(const std::vector<std::string>& parts, char separator) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text.push_back(separator);
    text += parts[i];
  }
  return text;
}

std::string FormatIntList(const IntList& values) {
  std::string text;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text.push_back(',');
    text += FormatInt(values[i]);
  }
  return text;
}

std::optional<IntList> ParseIntList(std::string_view text) {
  IntList values;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ',') {
      auto value = ParseInt(text.substr(start, i - start));
      if (!value) return std::nullopt;
      values.push_back(*value);
      start = i + 1;
    }
  }
  return values;
}

std::string FormatIntLists(const IntLists& lists) {
  std::string text;
  for (std::size_t i = 0; i < lists.size(); ++i) {
    if (i > 0) text.push_back('|');
    text += FormatIntList(lists[i]);
  }
  return text;
}

std::optional<IntLists> ParseIntLists(std::string_view text) {
  IntLists lists;
  if (text.empty()) return lists;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '|') {
      const std::string_view part = text.substr(start, i - start);
      if (part.empty()) {
        lists.emplace_back();
      } else {
        auto inner = ParseIntList(part);
        if (!inner) return std::nullopt;
        lists.push_back(std::move(*inner));
      }
      start = i + 1;
    }
  }
  return lists;
}

}  // namespace zz::prefs_text
