// The remote-configuration document: a flat JSON object of named values, each an integer, a
// float or a string (true and false count as the integers 1 and 0). Anything else, or text that
// is not such an object, is refused whole. Also the small-file helpers of its cache.
//
//   RemoteValues values;
//   std::string error;
//   if (ParseRemoteDocument(R"({"PlaysToGold": 5, "BallsTypes": "opened,coins_300"})", values, error))
//     std::get<int64_t>(values.at("PlaysToGold"));   // 5
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace zz {

using RemoteValue = std::variant<int64_t, double, std::string>;
using RemoteValues = std::map<std::string, RemoteValue, std::less<>>;

// Replaces `out` with the document's values, or leaves it alone and says why.
bool ParseRemoteDocument(std::string_view text, RemoteValues& out, std::string& error);

// "integer", "float" or "string".
std::string_view KindName(const RemoteValue& value);

// Reads a whole file of at most maxBytes. False with a reason when it is missing (missing set),
// unreadable or larger.
bool ReadSmallFile(const std::string& path, size_t maxBytes, std::string& text, std::string& error,
                   bool* missing = nullptr);

// Replaces the file in one step (a temporary beside it, synced, then renamed over it), so a
// crash leaves either the old or the new content.
bool WriteFileAtomically(const std::string& path, std::string_view text, std::string& error);

}  // namespace zz
