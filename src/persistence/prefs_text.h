// The value texts of the stored progress: how numbers, bools and lists are written as text and
// read back. Shared by SPrefs, SecurePrefs and `zigzag prefs`, so what one writes the others read.
//
//   FormatFloat(0.1f) == "0.1";  ParseFloat(" 2.5 ") == 2.5f;  FormatIntLists({{1, 2}, {}, {3}}) == "1,2||3"
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zz::prefs_text {

using IntList = std::vector<std::int32_t>;
using IntLists = std::vector<IntList>;

// Decimal digits with a leading "-" for negative numbers.
std::string FormatInt(std::int32_t value);
// Optional white space around, an optional "+" or "-", ASCII digits, within 32 bits.
std::optional<std::int32_t> ParseInt(std::string_view text);

// The shortest text that reads back to the same float, "." as separator whatever the locale:
// plain decimals for 1e-4 <= |x| < 1e9 ("0.1", "-250", "123456790"), else a mantissa and a
// signed two-digit exponent ("1E+10", "1.5E-05"); "NaN", "Infinity", "-Infinity".
std::string FormatFloat(float value);
// Optional white space around, an optional sign, digits with an optional "." (at least one digit
// in all), an optional exponent; or "NaN"/"Infinity" in any case. Out of float range: nullopt.
std::optional<float> ParseFloat(std::string_view text);

// "True" or "False".
std::string FormatBool(bool value);
// "true" or "false" in any case, white space around ignored.
std::optional<bool> ParseBool(std::string_view text);

// Splits at every separator; the empty text is one empty element.
std::vector<std::string> Split(std::string_view text, char separator);
std::string Join(const std::vector<std::string>& parts, char separator);

// Elements joined with ","; the empty list is the empty text.
std::string FormatIntList(const IntList& values);
// Split at ","; every element must parse, so the empty text (one empty element) does not.
std::optional<IntList> ParseIntList(std::string_view text);

// Inner lists as above, joined with "|"; the empty outer list is the empty text.
std::string FormatIntLists(const IntLists& lists);
// Split at "|", then each part as an integer list, except that an empty text is an empty list at
// either level.
std::optional<IntLists> ParseIntLists(std::string_view text);

}  // namespace zz::prefs_text
