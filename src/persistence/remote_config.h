// RemoteConfig: our remote-configuration service. Its values are fetched now and applied at the
// next start: Start() makes the values of this run those of the last good document (cached in
// the data folder), overlaid with the file "remote-config.json" of the data folder when present
// (development, tests), then fetches the document again on a worker thread and caches it when
// it is good. No frame waits for the network. A bad document, a failed fetch or a value of the
// wrong type leaves the cache or the defaults, with one log line.
//
//   PreferenceStore::Open(dataDir);
//   RemoteConfig::Start(dataDir);                        // once, at start-up, before any setting is read
//   int plays = RemoteConfig::GetInt("PlaysToGold", 3);  // RSettings wraps these reads
//
// Main thread only, except for the fetch's own worker.
#pragma once

#include "persistence/remote_config_document.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace zz {

class RemoteConfig {
 public:
  static constexpr std::string_view kCacheFile = "remote-config-cache.json";
  static constexpr std::string_view kOverrideFile = "remote-config.json";
  static constexpr std::string_view kUrlVariable = "ZIGZAG_REMOTE_CONFIG_URL";
  static constexpr long kTimeoutMs = 5000;
  static constexpr size_t kMaxBytes = 64 * 1024;

  // The environment variable ZIGZAG_REMOTE_CONFIG_URL when set, else the build setting; empty
  // means there is no service to ask.
  static std::string ConfiguredUrl();

  // Start-up of a run (see above); `url` empty: nothing is fetched. A second call starts over.
  static void Start(const std::string& dataDir, const std::string& url);
  static void Start(const std::string& dataDir) { Start(dataDir, ConfiguredUrl()); }

  enum class FetchState {
    Idle,     // not started, or no address to ask
    Running,  // the worker is fetching
    Cached,   // a good document arrived and is cached for the next start
    Failed,   // see fetchError()
  };
  static FetchState fetchState();
  static const std::string& fetchError();
  // Nothing is running: the fetch is over or never began.
  static bool fetchSettled() { return fetchState() != FetchState::Running; }

  // The reads behind RSettings. A value of another kind than the read (a string read as an
  // integer, an integer beyond 32 bits, a number read as a string) gives `fallback`, and the
  // first such read of a name says so in the log. Integer values read as floats.
  static bool HasKey(std::string_view key);
  static int GetInt(std::string_view key, int fallback);
  static float GetFloat(std::string_view key, float fallback);
  static std::string GetString(std::string_view key, std::string_view fallback);
  // The string value of `key`; false when there is none or it is of another kind (logged).
  static bool TryGetString(std::string_view key, std::string& out);

  // Sets a value for this run only (command-line overrides, tests).
  static void Set(std::string key, RemoteValue value);
  static const RemoteValues& values();

  // Forgets this run's values and stops a running fetch; an engine reset does the same.
  static void Reset();
};

}  // namespace zz
