// Reading numbers and words out of text kept by people or programs: the stored values, the
// remote settings and the level table all read their cells through these, so one text reads
// the same everywhere.
//
//   text::Trim("  7 \r\n")            == "7"
//   text::ParseInt(" -12 ")           == -12      // nullopt for "", "1.5", "+-1", "2147483648"
//   text::ParseFloat("2.5e3")         == 2500.f   // decimal only: no "inf", "nan", hex or ","
//   text::ParseBool(" TRUE ")         == true     // "true" or "false" in any case
//   text::SplitViews("a;b;", ';', cells)          // cells {"a", "b", ""}
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zz::text {

// Space, tab, line feed, vertical tab, form feed, carriage return.
constexpr bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Without the white space at either end.
std::string_view Trim(std::string_view text);

// Equal letter for letter, A-Z matching a-z.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// A decimal integer with one optional sign, white space around allowed; nullopt for anything
// else or a value outside the type.
std::optional<int32_t> ParseInt(std::string_view text);
std::optional<int64_t> ParseInt64(std::string_view text);

// A finite decimal number: one optional sign, digits with an optional "." (digits on at least
// one side), an optional exponent; white space around allowed. Nullopt for anything else, and
// for a value too large for a float.
std::optional<float> ParseFloat(std::string_view text);

// "true" or "false" in any case, white space around allowed.
std::optional<bool> ParseBool(std::string_view text);

// The pieces between the separators (n separators give n + 1 pieces, empty ones included).
// SplitViews reuses `out` and points into `text`.
void SplitViews(std::string_view text, char separator, std::vector<std::string_view>& out);
std::vector<std::string> Split(std::string_view text, char separator);

}  // namespace zz::text
