#include "persistence/rsettings.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "persistence/default_settings.h"
#include "persistence/remote_config.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <strings.h>

namespace zz {
namespace {

struct ResetOnEngineReset : FrameSystem {
  void OnReset() override { RSettings::Reset(); }
};

void InstallReset() {
  static ResetOnEngineReset* reset = [] {
    auto* r = new ResetOnEngineReset();
    Engine::Get().AddSystem(r, 1000);
    return r;
  }();
  (void)reset;
}

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// A decimal integer with an optional sign and surrounding white space.
bool ParseInt(std::string_view text, int& out) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// A decimal float, independent of the locale.
bool ParseFloat(std::string_view text, float& out) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

bool ParseBool(std::string_view text, bool& out) {
  text = Trim(text);
  if (text.size() == 4 && strncasecmp(text.data(), "true", 4) == 0) return out = true, true;
  if (text.size() == 5 && strncasecmp(text.data(), "false", 5) == 0) return out = false, true;
  return false;
}

void WarnUnparsed(std::string_view key, std::string_view text, std::string_view wanted) {
  Log::Warning("settings: \"" + std::string(key) + "\" holds \"" + std::string(text) + "\", not " +
               std::string(wanted));
}

template <class Map>
bool Registered(const Map& map, std::string_view key) {
  return map.find(key) != map.end();
}

std::vector<std::string> SplitAt(std::string_view text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    parts.emplace_back(text.substr(start, at - start));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return parts;
}

}  // namespace

void RSettings::EnsureDefaults() {
  if (!_initialized) InitDefaults();
}

void RSettings::InitDefaults() {
  if (_initialized) return;
  InstallReset();
  _initialized = true;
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

int RSettings::GetInt(std::string_view key) {
  EnsureDefaults();
  int fallback = 0;
  if (auto i = _iDefault.find(key); i != _iDefault.end()) {
    fallback = i->second;
  } else if (auto f = _fDefault.find(key); f != _fDefault.end()) {
    fallback = static_cast<int>(std::trunc(f->second));
  } else if (auto s = _sDefault.find(key); s != _sDefault.end()) {
    if (!ParseInt(s->second, fallback)) {
      WarnUnparsed(key, s->second, "an integer");
      fallback = 0;
    }
  }
  return RemoteConfig::GetInt(key, fallback);
}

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
    fallback = static_cast<float>(i->second);
  } else if (auto s = _sDefault.find(key); s != _sDefault.end()) {
    if (!ParseFloat(s->second, fallback)) {
      WarnUnparsed(key, s->second, "a float");
      fallback = 0;
    }
  }
  return RemoteConfig::GetFloat(key, fallback);
}

std::string RSettings::GetString(std::string_view key) {
  EnsureDefaults();
  auto s = _sDefault.find(key);
  return RemoteConfig::GetString(key, s != _sDefault.end() ? std::string_view(s->second) : std::string_view());
}

std::string RSettings::IndexedPart(std::string_view key, int index, bool clampIndex, bool& found) {
  found = false;
  const std::string text = GetString(key);
  if (text.empty()) return {};
  std::vector<std::string> parts = SplitAt(text, ' ');
  const int count = static_cast<int>(parts.size());
  if (!clampIndex && index >= count) return {};
  found = true;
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
  return SplitAt(text, ' ');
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
  for (const std::string& part : SplitAt(text, ',')) {
    int v = 0;
    if (!ParseInt(part, v)) {
      WarnUnparsed(key, text, "a list of integers");
      return fallback();
    }
    values.push_back(v);
  }
  return values;
}

void RSettings::Reset() {
  _initialized = false;
  _iDefault.clear();
  _fDefault.clear();
  _sDefault.clear();
  _iaDefault.clear();
}

}  // namespace zz
