/*
 * Looks a preference key up in two constant tables and returns a short description of it. Whole
 * names are compared first and prefixes second, so an exact entry wins over a family of keys. The
 * returned views point at string literals and stay valid for the whole run.
 */
#include "persistence/stored_keys.h"

#include <array>
#include <utility>

namespace zz {
namespace {

using Entry = std::pair<std::string_view, std::string_view>;

constexpr std::array kKeys = {
    Entry{"kgcc", "coins"},
    Entry{"kglc", "level (0-based)"},
    Entry{"kgbs", "best level reached (0-based)"},
    Entry{"kgcsk", "selected ball"},
    Entry{"kglcc", "coins of the last won level, not yet credited"},
    Entry{"kgst", "show the tutorial in the first level"},
    Entry{"kgfr", "first run done"},
    Entry{"knglf", "gift ready (1 or more)"},
    Entry{"kngfc", "free chests"},
    Entry{"kngsm", "sound off"},
    Entry{"kngmm", "music off"},
    Entry{"kngvm", "vibration off"},
    Entry{"kngrf", "reduced flashing on"},
    Entry{"kngpc", "terms and privacy notice accepted"},
    Entry{"reviewLevel1Showed", "first review prompt shown"},
    Entry{"reviewLevel2Showed", "second review prompt shown"},
    Entry{"kntf", "notifications on (the player's switch)"},
    Entry{"kntfa", "notifications asked for"},
    Entry{"ConsentSet", "ad consent asked"},
    Entry{"cloudFolder", "folder of the cloud copy of the progress (empty: off)"},
    Entry{"qk.tm.kdt", "latest device time seen (s since 1970)"},
};

// Keys that end in a number or a name.
constexpr std::array kPrefixes = {
    Entry{"kngab_", "ball state (1+ owned, 0 locked, -n videos watched)"},
    Entry{"qk.tm.kts", "trusted time stamp (s since 1970)"},
};

}  // namespace

std::string_view StoredKeyMeaning(std::string_view key) {
  for (const auto& [name, meaning] : kKeys)
    if (key == name) return meaning;
  // The size test is strict, so a bare prefix has no meaning of its own: "kngab_7" has 7
  // characters against 6 and matches, while "kngab_" falls through to the empty view.
  for (const auto& [prefix, meaning] : kPrefixes)
    if (key.size() > prefix.size() && key.substr(0, prefix.size()) == prefix) return meaning;
  return {};
}

}  // namespace zz
