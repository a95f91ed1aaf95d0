/*
 * Turns numbers, bools and lists into text and back, so that what the Format functions write can
 * be read by the matching Parse functions. Parsing of single values is handed to the shared text
 * helpers, while the float layout is worked out here from the digits of std::to_chars. Lists build
 * on the integer functions: the inner level joins with a comma, the outer one with a bar, and one
 * bad element makes the whole parse fail.
 */
#include "persistence/prefs_text.h"

#include "engine/core/text.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace zz::prefs_text {

std::string FormatInt(std::int32_t value) { return std::to_string(value); }

std::optional<std::int32_t> ParseInt(std::string_view text) { return text::ParseInt(text); }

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
  // std::from_chars accepts a minus but no plus, so the plus of "e+08" is stepped over; otherwise
  // the exponent would stay 0.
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
  // Below one, the digits follow -exponent - 1 zeros: 0.05f is 5e-02, so one zero gives "0.05".
  if (exponent < 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += digits;
  } else if (digits.size() <= static_cast<std::size_t>(exponent) + 1) {
    // No fraction is left, and zeros fill the missing integer places: 1.2345679e+08 has 8 digits
    // and needs 9, so one zero is added.
    out += digits;
    out.append(static_cast<std::size_t>(exponent) + 1 - digits.size(), '0');
  } else {
    // The point falls after exponent + 1 digits: 2.5e+00 gives "2", then ".5".
    out.append(digits, 0, static_cast<std::size_t>(exponent) + 1);
    out.push_back('.');
    out.append(digits, static_cast<std::size_t>(exponent) + 1);
  }
  return out;
}

std::optional<float> ParseFloat(std::string_view text) {
  // The stored form also has the words FormatFloat writes for the values that are not numbers.
  std::string_view word = text::Trim(text);
  // The sign is taken off a copy only; text::ParseFloat below gets the untouched text, sign
  // included. A sign before NaN is accepted and dropped.
  bool negative = false;
  if (!word.empty() && (word.front() == '+' || word.front() == '-')) {
    negative = word.front() == '-';
    word.remove_prefix(1);
  }
  if (text::EqualsIgnoringCase(word, "Infinity")) {
    return negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
  }
  if (text::EqualsIgnoringCase(word, "NaN")) return std::numeric_limits<float>::quiet_NaN();
  return text::ParseFloat(text);
}

std::string FormatBool(bool value) { return value ? "True" : "False"; }

std::optional<bool> ParseBool(std::string_view text) { return text::ParseBool(text); }

std::vector<std::string> Split(std::string_view text, char separator) { return text::Split(text, separator); }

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
  // The loop goes one step past the last character to close the final element, which no comma
  // follows: "4,5" is cut at i = 1 and at i = 3.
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
  // Without this return the loop would find one empty part and give one empty inner list instead
  // of no lists.
  if (text.empty()) return lists;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '|') {
      const std::string_view part = text.substr(start, i - start);
      // ParseIntList rejects empty text, so an empty part becomes an empty list here: "1,2||3"
      // gives {1, 2}, {} and {3}.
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
