// JsonlAnalytics: the desktop's analytics service. Every tracked event (name, parameters, time),
// every ad revenue and the activation are appended to events.jsonl in the data folder, one JSON
// object a line:
//
//   {"time":"2026-12-23T05:18:20.125Z","kind":"event","name":"ContinueComplete_","parameters":{"type":"COINS"}}
//   {"time":"2026-12-23T05:18:31.002Z","kind":"ad_revenue","amount":0.01,"currency":"USD"}
//   {"time":"2026-12-23T05:18:02.410Z","kind":"activation","update":false}
//
//   JsonlAnalytics analytics(dataDir);
//   analytics.RecordEvent("LevelWin_", {{"level", "12"}});   // the line is queued; returns at once
//   ...                                                       // the destructor writes what is left
//
// A worker thread writes the lines, so no frame waits for the disk; each batch is flushed to the
// file as soon as it is written. Text that is not UTF-8 is written with U+FFFD in its place. A
// line cut short by a crash of an earlier run is ended before the first new line. When the file
// cannot be written, one log line says so and the lines are dropped. Any thread may record.
#pragma once

#include "services/analytics_sdk.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace zz {

class JsonlAnalytics : public AnalyticsSdk {
 public:
  static constexpr const char* kFileName = "events.jsonl";

  explicit JsonlAnalytics(const std::string& dataDir);
  ~JsonlAnalytics() override;  // writes every queued line, then closes the file
  JsonlAnalytics(const JsonlAnalytics&) = delete;
  JsonlAnalytics& operator=(const JsonlAnalytics&) = delete;

  // The API key is checked for its form only and never written.
  void Activate(std::string_view apiKey, bool countFirstActivationAsUpdate) override;
  void ReportAdRevenue(double amount, std::string_view currency) override;
  void RecordEvent(std::string_view name, const std::map<std::string, std::string>& parameters);

  // Blocks until every line recorded so far is in the file (tests, shutdown).
  void Flush();

  const std::string& path() const { return path_; }
  bool activated() const { return activated_; }
  // Lines written to the file, and lines dropped because it could not be written.
  std::uint64_t written() const;
  std::uint64_t dropped() const;

  // "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" in lower-case hexadecimal digits.
  static bool IsApiKey(std::string_view key);

 private:
  void Enqueue(std::string line);
  void Run();
  bool WriteBatch(std::deque<std::string>& batch);

  std::string path_;
  bool activated_ = false;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::string> lines_;
  bool busy_ = false;
  bool stopping_ = false;
  std::uint64_t written_ = 0;
  std::uint64_t dropped_ = 0;
  std::thread worker_;
};

}  // namespace zz
