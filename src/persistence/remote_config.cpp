/*
 * Holds the configuration values of the current run and refreshes the cached document for the next
 * one. Start fills the values from the cache file, lays the override file over them and then
 * launches a worker that fetches, checks and caches a new document without touching the values in
 * use. The worker reports through the main-thread queue, so State is read and changed only there.
 * Reset stops the worker and raises a generation number, by which late reports are recognised and
 * dropped.
 */
#include "persistence/remote_config.h"

#include "build_settings.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/net/http_client.h"
#include "engine/net/main_thread_queue.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>
#include <thread>

namespace zz {
namespace {

struct State {
  RemoteValues values;
  std::set<std::string, std::less<>> warned;  // names whose wrong kind was logged
  RemoteConfig::FetchState fetch = RemoteConfig::FetchState::Idle;
  std::string fetchError;
  unsigned generation = 0;  // results of a fetch begun before the last reset are dropped
  std::jthread worker;      // declared last: it is stopped and joined first
};

State& S() {
  static State state;
  return state;
}

struct ResetOnEngineReset : FrameSystem {
  void OnReset() override { RemoteConfig::Reset(); }
};

// The static initialiser registers the reset hook once, however often Start or Set is called. The
// object is not deleted here, since the engine keeps the pointer.
void InstallReset() {
  static ResetOnEngineReset* reset = [] {
    auto* r = new ResetOnEngineReset();
    Engine::Get().AddSystem(r, 1000);
    return r;
  }();
  (void)reset;
}

std::string Join(const std::string& dir, std::string_view file) {
  if (dir.empty()) return std::string(file);
  return dir.back() == '/' ? dir + std::string(file) : dir + "/" + std::string(file);
}

void WarnWrongKind(std::string_view key, const RemoteValue& value, std::string_view wanted) {
  State& s = S();
  // One warning per name: a setting read every frame would otherwise fill the log. Set and Reset
  // make a name eligible again.
  if (s.warned.find(key) != s.warned.end()) return;
  s.warned.emplace(key);
  Log::Warning("remote config: \"" + std::string(key) + "\" is " + std::string(KindName(value)) +
               ", not " + std::string(wanted) + "; using the default");
}

// Runs on the worker: fetch, check, cache. Returns the error, empty when the cache was written.
std::string FetchAndCache(const std::string& url, const std::string& cachePath, std::stop_token stop,
                          bool& cancelled) {
  net::HttpGetRequest request;
  request.url = url;
  request.timeoutMs = RemoteConfig::kTimeoutMs;
  request.maxBytes = RemoteConfig::kMaxBytes;
  net::HttpGetResult got = net::HttpGet(request, stop);
  // Set before the error return, so the caller can tell a requested stop from a real failure.
  cancelled = got.outcome == net::HttpOutcome::Cancelled;
  if (got.outcome != net::HttpOutcome::Ok) return "fetch failed (" + got.error + ")";
  RemoteValues parsed;
  std::string error;
  // The parsed values serve only as a check and are discarded; the body is cached as received and
  // parsed again at the next start. A bad document therefore never replaces a good cache.
  if (!ParseRemoteDocument(got.body, parsed, error)) return "bad document: " + error;
  if (!WriteFileAtomically(cachePath, got.body, error)) return "cannot cache the document: " + error;
  return {};
}

}  // namespace

std::string RemoteConfig::ConfiguredUrl() {
  // A variable that is set but empty still wins over the build setting, which turns the fetch off.
  if (const char* env = std::getenv(std::string(kUrlVariable).c_str())) return env;
  return build::kRemoteConfigUrl;
}

void RemoteConfig::Start(const std::string& dataDir, const std::string& url) {
  // Reset joins an earlier worker first, so two workers never write the same cache file at once.
  Reset();
  InstallReset();
  State& s = S();

  const std::string cachePath = Join(dataDir, kCacheFile);
  std::string text, error;
  bool missing = false;
  bool fromCache = false;
  if (ReadSmallFile(cachePath, kMaxBytes, text, error, &missing)) {
    // A failed parse leaves s.values untouched, that is, empty after the Reset above.
    if (ParseRemoteDocument(text, s.values, error))
      fromCache = true;
    else
      Log::Warning("remote config: the cached document is unusable (" + error + "); using the defaults");
  } else if (!missing) {
    Log::Warning("remote config: " + error + "; using the defaults");
  }

  const std::string overridePath = Join(dataDir, kOverrideFile);
  if (ReadSmallFile(overridePath, kMaxBytes, text, error, &missing)) {
    RemoteValues overrides;
    if (ParseRemoteDocument(text, overrides, error)) {
      // Overrides win name by name; cached values without an override stay in force.
      for (auto& [key, value] : overrides) s.values.insert_or_assign(key, std::move(value));
    } else {
      Log::Warning("remote config: " + overridePath + " is ignored (" + error + ")");
    }
  } else if (!missing) {
    Log::Warning("remote config: " + error + "; the override file is ignored");
  }

  if (url.empty()) return;
  s.fetch = FetchState::Running;
  MainThreadQueue& queue = MainThreadQueue::Get();
  // The worker carries the number of the run that started it. After a first Start it is 1; a later
  // Reset makes it 2, and a report still marked 1 is ignored.
  const unsigned generation = s.generation;
  // The strings are captured by value because the worker outlives this call, and it uses no State
  // directly.
  s.worker = std::jthread([url, cachePath, fromCache, generation, &queue](std::stop_token stop) {
    bool cancelled = false;
    std::string error = FetchAndCache(url, cachePath, stop, cancelled);
    // Only Reset or the end of the process asks for a stop, so there is nobody to report to.
    if (cancelled) return;
    queue.Post([error = std::move(error), fromCache, generation] {
      State& s = S();
      // A report may already be queued when Reset runs; joining the worker cannot take it back, so
      // it is checked here.
      if (generation != s.generation) return;
      s.fetch = error.empty() ? FetchState::Cached : FetchState::Failed;
      s.fetchError = error;
      if (!error.empty())
        Log::Warning("remote config: " + error + (fromCache ? "; keeping the cached values" : "; using the defaults"));
    });
  });
}

RemoteConfig::FetchState RemoteConfig::fetchState() { return S().fetch; }
const std::string& RemoteConfig::fetchError() { return S().fetchError; }

bool RemoteConfig::HasKey(std::string_view key) { return S().values.find(key) != S().values.end(); }

int RemoteConfig::GetInt(std::string_view key, int fallback) {
  const auto it = S().values.find(key);
  if (it == S().values.end()) return fallback;
  if (const int64_t* i = std::get_if<int64_t>(&it->second)) {
    // The range is checked before narrowing: 3000000000 fits the stored 64 bits but not an int,
    // and gives the fallback instead of a wrapped number.
    if (*i >= std::numeric_limits<int>::min() && *i <= std::numeric_limits<int>::max()) return static_cast<int>(*i);
    WarnWrongKind(key, it->second, "a 32-bit integer");
    return fallback;
  }
  WarnWrongKind(key, it->second, "an integer");
  return fallback;
}

float RemoteConfig::GetFloat(std::string_view key, float fallback) {
  const auto it = S().values.find(key);
  if (it == S().values.end()) return fallback;
  if (const double* d = std::get_if<double>(&it->second)) {
    // A double such as 1e39 is finite but has no finite float, so the test is made after the
    // conversion.
    if (std::isfinite(static_cast<float>(*d))) return static_cast<float>(*d);
    WarnWrongKind(key, it->second, "a float in range");
    return fallback;
  }
  if (const int64_t* i = std::get_if<int64_t>(&it->second)) return static_cast<float>(*i);
  WarnWrongKind(key, it->second, "a number");
  return fallback;
}

std::string RemoteConfig::GetString(std::string_view key, std::string_view fallback) {
  const auto it = S().values.find(key);
  if (it == S().values.end()) return std::string(fallback);
  if (const std::string* text = std::get_if<std::string>(&it->second)) return *text;
  WarnWrongKind(key, it->second, "a string");
  return std::string(fallback);
}

// Unlike GetString, this lets the caller tell a missing value from an empty one; `out` is left
// alone when the result is false.
bool RemoteConfig::TryGetString(std::string_view key, std::string& out) {
  const auto it = S().values.find(key);
  if (it == S().values.end()) return false;
  if (const std::string* text = std::get_if<std::string>(&it->second)) {
    out = *text;
    return true;
  }
  WarnWrongKind(key, it->second, "a string");
  return false;
}

void RemoteConfig::Set(std::string key, RemoteValue value) {
  InstallReset();
  // The new value may be of another kind, so its first wrong read is logged again. This must come
  // before `key` is moved from.
  S().warned.erase(key);
  S().values.insert_or_assign(std::move(key), std::move(value));
}

const RemoteValues& RemoteConfig::values() { return S().values; }

void RemoteConfig::Reset() {
  State& s = S();
  // The join blocks until the worker has noticed the stop or finished. After it no further report
  // can be posted, so raising the generation next covers every report still queued.
  if (s.worker.joinable()) {
    s.worker.request_stop();
    s.worker.join();
  }
  ++s.generation;
  s.values.clear();
  s.warned.clear();
  s.fetch = FetchState::Idle;
  s.fetchError.clear();
}

}  // namespace zz
