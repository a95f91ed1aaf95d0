/*
 * Answers typed reads of tuning values by looking up a registered default and passing it to
 * RemoteConfig as the fallback. Defaults sit in four tables, one per stored kind, filled through
 * RegisterOnce; the first read adds the built-in ones. Scalar reads convert a default of another
 * kind where they can, while indexed and array reads split a text into parts. An engine reset
 * empties the tables, so the next read registers the built-in defaults again.
 */
#include "persistence/rsettings.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "persistence/default_settings.h"
#include "persistence/remote_config.h"

#include <algorithm>
#include <cmath>

namespace zz {
namespace {

struct ResetOnEngineReset : FrameSystem {
  void OnReset() override { RSettings::Reset(); }
};

// The function-local static runs its initializer on the first call only, so the hook is added once
// however often registration calls this. Reset() leaves the hook in place.
void InstallReset() {
  static ResetOnEngineReset* reset = [] {
    auto* r = new ResetOnEngineReset();
    Engine::Get().AddSystem(r, 1000);
    return r;
  }();
  (void)reset;
}

// On failure out keeps its old value, so callers set it beforehand.
bool ParseInt(std::string_view text, int& out) {
  const std::optional<int32_t> v = text::ParseInt(text);
  if (v) out = *v;
  return v.has_value();
}

bool ParseFloat(std::string_view text, float& out) {
  const std::optional<float> v = text::ParseFloat(text);
  if (v) out = *v;
  return v.has_value();
}

bool ParseBool(std::string_view text, bool& out) {
  const std::optional<bool> v = text::ParseBool(text);
  if (v) out = *v;
  return v.has_value();
}

void WarnUnparsed(std::string_view key, std::string_view text, std::string_view wanted) {
  Log::Warning("settings: \"" + std::string(key) + "\" holds \"" + std::string(text) + "\", not " +
               std::string(wanted));
}

template <class Map>
bool Registered(const Map& map, std::string_view key) {
  return map.find(key) != map.end();
}

}  // namespace

void RSettings::EnsureDefaults() {
  if (!_initialized) InitDefaults();
}

void RSettings::InitDefaults() {
  if (_initialized) return;
  InstallReset();
  _initialized = true;
  // The argument's type picks the overload and so the table: 3 goes to the integers, a std::string
  // to the texts. A name already registered with the same kind before the first read keeps its
  // earlier value, and the refusal is logged.
  SetDefault(PlaysToGold, 3);
  SetDefault(PlaysToShop, 4);
  SetDefault(NotifLevel1, 2);
  SetDefault(NotifLevel2, 15);
  SetDefault(SkipCost, DefaultSettings::SkipCost);
  SetDefault(ReviveCost, DefaultSettings::ReviveCost);
  SetDefault(VideoRewardAmmount, DefaultSettings::VideoRewardAmmount);
  SetDefault(FreeGiftAmmount, DefaultSettings::FreeGiftAmmount);
  SetDefault(ChestAmmount,
             std::vector<int>(DefaultSettings::chestAmmount.begin(), DefaultSettings::chestAmmount.end()));
  SetDefault(BallsTypes, std::string(DefaultSettings::ballsType));
  SetDefault(FailsToSkip, 3);
  SetDefault(CrosspromoType, 0);
  SetDefault(ShowChestCoins, true);
}

bool RSettings::HasDefault(std::string_view key) {
  return Registered(_iDefault, key) || Registered(_fDefault, key) || Registered(_sDefault, key) ||
         Registered(_iaDefault, key);
}

// emplace inserts nothing when the name exists, which is how the first value wins. The hook is
// installed here too, since a default can be registered before anything is read.
template <class Map, class V>
void RegisterOnce(Map& map, std::string_view key, V&& value) {
  InstallReset();
  if (!map.emplace(std::string(key), std::forward<V>(value)).second)
    Log::Error("settings: the default of \"" + std::string(key) + "\" is registered already");
}

void RSettings::SetDefault(std::string_view key, int value) { RegisterOnce(_iDefault, key, value); }
void RSettings::SetDefault(std::string_view key, bool value) { RegisterOnce(_iDefault, key, value ? 1 : 0); }
void RSettings::SetDefault(std::string_view key, std::string value) { RegisterOnce(_sDefault, key, std::move(value)); }
void RSettings::SetDefault(std::string_view key, std::vector<int> value) {
  RegisterOnce(_iaDefault, key, std::move(value));
}
void RSettings::SetDefault(std::string_view key, float value) { RegisterOnce(_fDefault, key, value); }

// Looks for the default among integers, then floats, then texts, and hands it to the remote lookup
// as the fallback. A name with no default falls back to 0.
int RSettings::GetInt(std::string_view key) {
  EnsureDefaults();
  int fallback = 0;
  if (auto i = _iDefault.find(key); i != _iDefault.end()) {
    fallback = i->second;
  } else if (auto f = _fDefault.find(key); f != _fDefault.end()) {
    // Truncation drops the fraction toward zero: 2.9 gives 2 and -2.9 gives -2.
    fallback = static_cast<int>(std::trunc(f->second));
  } else if (auto s = _sDefault.find(key); s != _sDefault.end()) {
    if (!ParseInt(s->second, fallback)) {
      WarnUnparsed(key, s->second, "an integer");
      fallback = 0;
    }
  }
  return RemoteConfig::GetInt(key, fallback);
}

// Asks the remote for an integer because bools are kept as 1 or 0, and nonzero is true. A float
// default is truncated first, so 0.5 reads as false.
bool RSettings::GetBool(std::string_view key) {
  EnsureDefaults();
  int fallback = 0;
  if (auto i = _iDefault.find(key); i != _iDefault.end()) {
    fallback = i->second;
  } else if (auto f = _fDefault.find(key); f != _fDefault.end()) {
    fallback = static_cast<int>(std::trunc(f->second));
  } else if (auto s = _sDefault.find(key); s != _sDefault.end()) {
    bool b = false;
    if (ParseBool(s->second, b)) {
      fallback = b ? 1 : 0;
    } else if (!ParseInt(s->second, fallback)) {
      WarnUnparsed(key, s->second, "a bool");
      fallback = 0;
    }
  }
  return RemoteConfig::GetInt(key, fallback) != 0;
}

float RSettings::GetFloat(std::string_view key) {
  EnsureDefaults();
  float fallback = 0;
  if (auto f = _fDefault.find(key); f != _fDefault.end()) {
    fallback = f->second;
  } else if (auto i = _iDefault.find(key); i != _iDefault.end()) {
    // Integers convert exactly up to 2^24; beyond that they may round, as 16777217 becomes
    // 16777216.
    fallback = static_cast<float>(i->second);
  } else if (auto s = _sDefault.find(key); s != _sDefault.end()) {
    if (!ParseFloat(s->second, fallback)) {
      WarnUnparsed(key, s->second, "a float");
      fallback = 0;
    }
  }
  return RemoteConfig::GetFloat(key, fallback);
}

// Only text defaults count here: a name registered as an integer or a float falls back to the
// empty text.
std::string RSettings::GetString(std::string_view key) {
  EnsureDefaults();
  auto s = _sDefault.find(key);
  return RemoteConfig::GetString(key, s != _sDefault.end() ? std::string_view(s->second) : std::string_view());
}

std::string RSettings::IndexedPart(std::string_view key, int index, bool clampIndex, bool& found) {
  found = false;
  const std::string text = GetString(key);
  // Leaving found false on empty text lets the numeric readers return 0 without a warning.
  if (text.empty()) return {};
  std::vector<std::string> parts = text::Split(text, ' ');
  const int count = static_cast<int>(parts.size());
  if (!clampIndex && index >= count) return {};
  found = true;
  // For "3 4", index 5 is clamped to 1 and gives "4"; without clampIndex it has already returned
  // as not found. A negative index gives the first part in either mode.
  return std::move(parts[static_cast<size_t>(std::clamp(index, 0, count - 1))]);
}

int RSettings::GetInt(std::string_view key, int index, bool clampIndex) {
  bool found = false;
  const std::string part = IndexedPart(key, index, clampIndex, found);
  int value = 0;
  if (found && !ParseInt(part, value)) {
    WarnUnparsed(key, part, "an integer");
    value = 0;
  }
  return value;
}

float RSettings::GetFloat(std::string_view key, int index, bool clampIndex) {
  bool found = false;
  const std::string part = IndexedPart(key, index, clampIndex, found);
  float value = 0;
  if (found && !ParseFloat(part, value)) {
    WarnUnparsed(key, part, "a float");
    value = 0;
  }
  return value;
}

std::string RSettings::GetString(std::string_view key, int index, bool clampIndex) {
  bool found = false;
  return IndexedPart(key, index, clampIndex, found);
}

std::optional<std::vector<std::string>> RSettings::GetStringsArray(std::string_view key) {
  const std::string text = GetString(key);
  if (text.empty()) return std::nullopt;
  return text::Split(text, ' ');
}

std::vector<int> RSettings::GetIntArray(std::string_view key) {
  EnsureDefaults();
  const auto registered = _iaDefault.find(key);
  auto fallback = [&]() -> std::vector<int> {
    if (registered != _iaDefault.end()) return registered->second;
    Log::Error("settings: \"" + std::string(key) + "\" has no remote value and no default array");
    return {};
  };
  std::string text;
  if (!RemoteConfig::TryGetString(key, text)) return fallback();
  std::vector<int> values;
  for (const std::string& part : text::Split(text, ',')) {
    int v = 0;
    // One bad part discards the whole remote list: "50,x,100" gives the registered array, not 50
    // and 100.
    if (!ParseInt(part, v)) {
      WarnUnparsed(key, text, "a list of integers");
      return fallback();
    }
    values.push_back(v);
  }
  return values;
}

// Flag and tables must be cleared together. With the flag still set, the next read would find no
// defaults; with the tables still full, InitDefaults would log a refusal for each name.
void RSettings::Reset() {
  _initialized = false;
  _iDefault.clear();
  _fDefault.clear();
  _sDefault.clear();
  _iaDefault.clear();
}

}  // namespace zz
