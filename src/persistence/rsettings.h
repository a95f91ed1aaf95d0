// RSettings: typed reads of the remote settings, each falling back to a default registered
// here. The tuning names and their defaults are registered on the first read of any kind; the
// time service adds its own three. Values come from RemoteConfig (fetched at one start, applied
// at the next).
//
//   int plays = RSettings::GetInt(RSettings::PlaysToGold);          // 3 unless the remote says
//   std::vector<int> chest = RSettings::GetIntArray(RSettings::ChestAmmount);   // 50, 75, 100
//   int second = RSettings::GetInt("SomeList", 1, /*clampIndex=*/true);   // "3 4" -> 4
//
// Reads never throw: a text that does not parse as the number asked for reads as the default
// (scalar reads) or as 0 (indexed reads), with a log line. Main thread only.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zz {

class RSettings {
 public:
  // Names of the tuning values.
  static constexpr std::string_view PlaysToGold = "PlaysToGold";
  static constexpr std::string_view PlaysToShop = "PlaysToShop";
  static constexpr std::string_view NotifLevel1 = "NotifLevel1";
  static constexpr std::string_view NotifLevel2 = "NotifLevel2";
  static constexpr std::string_view SkipCost = "SkipCost";
  static constexpr std::string_view ReviveCost = "ReviveCost";
  static constexpr std::string_view VideoRewardAmmount = "VideoRewardAmmount";
  static constexpr std::string_view FreeGiftAmmount = "FreeGiftAmmount";
  static constexpr std::string_view ChestAmmount = "ChestAmmount";
  static constexpr std::string_view BallsTypes = "BallsTypes";
  static constexpr std::string_view FailsToSkip = "FailsToSkip";
  static constexpr std::string_view CrosspromoType = "CrosspromoType";
  static constexpr std::string_view ShowChestCoins = "ShowChestCoins";

  // Registers the game's defaults, once.
  static void InitDefaults();
  static bool initialized() { return _initialized; }

  // One registration per name; a second one of a name is refused with an error line and the
  // first value stays. A bool is kept as 1 or 0 with the integers; a double as a float.
  static void SetDefault(std::string_view key, int value);
  static void SetDefault(std::string_view key, bool value);
  static void SetDefault(std::string_view key, const char* value) { SetDefault(key, std::string(value)); }
  static void SetDefault(std::string_view key, std::string value);
  static void SetDefault(std::string_view key, std::vector<int> value);
  static void SetDefault(std::string_view key, float value);
  static void SetDefault(std::string_view key, double value) { SetDefault(key, static_cast<float>(value)); }
  // Whether `key` has a registered default of any kind.
  static bool HasDefault(std::string_view key);

  static int GetInt(std::string_view key);
  static bool GetBool(std::string_view key);
  static float GetFloat(std::string_view key);
  static std::string GetString(std::string_view key);

  // One part of the remote text split at each space. Empty text: 0 (""). With clampIndex the
  // index is held to the parts; without it, an index past the last part reads 0 ("").
  static int GetInt(std::string_view key, int index, bool clampIndex);
  static float GetFloat(std::string_view key, int index, bool clampIndex);
  static std::string GetString(std::string_view key, int index, bool clampIndex);

  // The remote text split at each space; none when it is empty.
  static std::optional<std::vector<std::string>> GetStringsArray(std::string_view key);
  // The remote text split at each ","; the registered array when the remote has no such name
  // (or an unusable value: wrong kind, a part that is not an integer). Empty, with an error
  // line, for a name that has neither.
  static std::vector<int> GetIntArray(std::string_view key);

  // Forgets every registered default (a new run; an engine reset does it too).
  static void Reset();

 private:
  template <class V>
  using Map = std::map<std::string, V, std::less<>>;
  static void EnsureDefaults();
  static std::string IndexedPart(std::string_view key, int index, bool clampIndex, bool& found);

  static inline bool _initialized = false;
  static inline Map<int> _iDefault;
  static inline Map<float> _fDefault;
  static inline Map<std::string> _sDefault;
  static inline Map<std::vector<int>> _iaDefault;
};

}  // namespace zz
