// What each stored key of the player's progress means, in a few words, for people reading the
// store (`zigzag prefs dump`). The keys themselves are declared where they are used
// (DataManager, TimeManager, AdsMediationManager); this is their glossary.
//
//   StoredKeyMeaning("kglc") == "level (0-based)";  StoredKeyMeaning("kngab_7") == "ball state"
#pragma once

#include <string_view>

namespace zz {

// The meaning of a stored key (an SPrefs key, or the name a SecurePrefs entry deciphers to);
// empty for a key the game does not know.
std::string_view StoredKeyMeaning(std::string_view key);

}  // namespace zz
