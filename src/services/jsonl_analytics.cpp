/*
 * Turns each report into one line of JSON on the caller's thread and leaves the disk to a single
 * worker. Enqueue adds the line to lines_ under mutex_ and wakes Run, which takes the whole queue,
 * writes it with the lock released, then locks again to update the counters. Flush waits on idle_,
 * which Run signals once a batch is finished and no new line has arrived. The destructor sets
 * stopping_ and joins, and Run leaves its loop only with an empty queue.
 */
#include "services/jsonl_analytics.h"

#include "engine/core/log.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace zz {
namespace {

using Json = nlohmann::ordered_json;

std::string NowText() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  const int millis = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm tm{};
  // The reentrant form, as several threads may stamp lines at once and gmtime shares one static
  // buffer. The result is UTC, hence the Z.
  gmtime_r(&seconds, &tm);
  char text[40];
  const size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &tm);
  std::snprintf(text + n, sizeof text - n, ".%03dZ", millis < 0 ? 0 : millis);
  return text;
}

// The ordered JSON type keeps insertion order, so time and kind lead each line and the caller's
// fields follow.
Json Line(std::string_view kind) {
  Json line;
  line["time"] = NowText();
  line["kind"] = kind;
  return line;
}

// Broken UTF-8 becomes U+FFFD rather than an exception.
std::string Dump(const Json& line) { return line.dump(-1, ' ', false, Json::error_handler_t::replace); }

// An earlier run that stopped mid-line leaves text without its end; the next line starts afresh.
bool EndCutLine(std::FILE* file) {
  if (std::fseek(file, 0, SEEK_END) != 0) return false;
  const long size = std::ftell(file);
  if (size <= 0) return true;
  if (std::fseek(file, size - 1, SEEK_SET) != 0) return false;
  const int last = std::fgetc(file);
  // C streams need a reposition between a read and a following write, so this seek must stay
  // before the fputc.
  std::fseek(file, 0, SEEK_END);
  return last == '\n' || std::fputc('\n', file) != EOF;
}

}  // namespace

JsonlAnalytics::JsonlAnalytics(const std::string& dataDir)
    : path_((std::filesystem::path(dataDir) / kFileName).string()) {
  // Started in the body, when the mutex, the conditions and the queue already exist, because Run
  // uses them at once.
  worker_ = std::thread([this] { Run(); });
}

JsonlAnalytics::~JsonlAnalytics() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock: otherwise the worker could test its condition, miss the notification and
    // sleep on while join waits for it.
    stopping_ = true;
  }
  wake_.notify_one();
  worker_.join();
}

bool JsonlAnalytics::IsApiKey(std::string_view key) {
  if (key.size() != 36) return false;
  for (size_t i = 0; i < key.size(); ++i) {
    const char c = key[i];
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

void JsonlAnalytics::Activate(std::string_view apiKey, bool countFirstActivationAsUpdate) {
  if (!IsApiKey(apiKey)) Log::Warning("The analytics key is not of the usual form");
  activated_ = true;
  Json line = Line("activation");
  line["update"] = countFirstActivationAsUpdate;
  Enqueue(Dump(line));
}

void JsonlAnalytics::ReportAdRevenue(double amount, std::string_view currency) {
  Json line = Line("ad_revenue");
  // JSON has no NaN or infinity, so such an amount is written as null.
  line["amount"] = std::isfinite(amount) ? Json(amount) : Json(nullptr);
  line["currency"] = currency;
  Enqueue(Dump(line));
}

void JsonlAnalytics::RecordEvent(std::string_view name, const std::map<std::string, std::string>& parameters) {
  Json line = Line("event");
  line["name"] = name;
  Json values = Json::object();
  for (const auto& [key, value] : parameters) values[key] = value;
  line["parameters"] = std::move(values);
  Enqueue(Dump(line));
}

void JsonlAnalytics::Enqueue(std::string line) {
  {
    std::lock_guard lock(mutex_);
    lines_.push_back(std::move(line));
  }
  wake_.notify_one();
}

void JsonlAnalytics::Flush() {
  std::unique_lock lock(mutex_);
  // An empty queue is not enough: Run empties it before writing, and busy_ covers the batch still
  // on its way to the file.
  idle_.wait(lock, [this] { return lines_.empty() && !busy_; });
}

std::uint64_t JsonlAnalytics::written() const {
  std::lock_guard lock(mutex_);
  return written_;
}

std::uint64_t JsonlAnalytics::dropped() const {
  std::lock_guard lock(mutex_);
  return dropped_;
}

void JsonlAnalytics::Run() {
  std::FILE* file = nullptr;
  bool failureLogged = false;
  std::deque<std::string> batch;
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !lines_.empty(); });
    if (lines_.empty() && stopping_) break;
    // The batch was cleared at the end of the last round, so the swap leaves lines_ empty and
    // callers can queue more during the write.
    batch.swap(lines_);
    busy_ = true;
    lock.unlock();

    std::string error;
    // A failed open is tried again with each batch, so writing resumes once the path becomes
    // usable.
    if (!file) {
      std::error_code ec;
      std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
      file = std::fopen(path_.c_str(), "a+");
      if (file && !EndCutLine(file)) error = "cannot read its end";
      if (!file) error = "cannot open it";
    }
    size_t done = 0;
    if (file) {
      for (const std::string& line : batch) {
        if (std::fwrite(line.data(), 1, line.size(), file) != line.size() || std::fputc('\n', file) == EOF) break;
        ++done;
      }
      if (std::fflush(file) != 0) done = 0;  // what reached the disk is unknown
      if (done < batch.size()) {
        error = "a write failed";
        // Opened again for the next batch, which first ends whatever part of a line got out.
        std::fclose(file);
        file = nullptr;
      }
    }
    if (!error.empty() && !failureLogged) {
      failureLogged = true;
      Log::Warning("Analytics events are not kept: " + path_ + " " + error);
    }

    lock.lock();
    written_ += done;
    // If the third of five lines fails and the flush succeeds, written_ grows by 2 and dropped_ by
    // 3; the three are not queued again.
    dropped_ += batch.size() - done;
    batch.clear();
    busy_ = false;
    if (lines_.empty()) idle_.notify_all();
  }
  lock.unlock();
  if (file) std::fclose(file);
  // The last waiters learn that nothing is left.
  std::lock_guard relock(mutex_);
  idle_.notify_all();
}

}  // namespace zz
