/*
 * Keeps the reasons of the stores that are not saving in a map behind a mutex, and mirrors whether
 * it holds any in an atomic flag that can be read without the lock.
 */
#include "engine/storage/storage_status.h"

#include <atomic>
#include <functional>
#include <map>
#include <mutex>

namespace zz {
namespace {

struct State {
  std::mutex mutex;
  std::map<std::string, std::string, std::less<>> notSaving;  // file name -> reason
};

// Built on first use, which C++ makes safe between threads.
State& Shared() {
  static State state;
  return state;
}

std::atomic<bool> g_notSaving{false};

}  // namespace

void StorageStatus::SetSaving(std::string_view fileName, bool saving, std::string_view reason) {
  State& s = Shared();
  std::lock_guard<std::mutex> lock(s.mutex);
  auto it = s.notSaving.find(fileName);
  if (saving) {
    if (it != s.notSaving.end()) s.notSaving.erase(it);
  } else if (it == s.notSaving.end()) {
    s.notSaving.emplace(std::string(fileName), std::string(reason));
  } else {
    it->second.assign(reason);
  }
  // Set while the mutex is held, so two stores reporting at once cannot leave an outdated flag.
  g_notSaving.store(!s.notSaving.empty());
}

// Relaxed order suffices because the flag guards no other data.
bool StorageStatus::notSaving() { return g_notSaving.load(std::memory_order_relaxed); }

std::string StorageStatus::Summary() {
  State& s = Shared();
  std::lock_guard<std::mutex> lock(s.mutex);
  std::string text;
  for (const auto& [name, reason] : s.notSaving) {
    if (!text.empty()) text += "; ";
    text += name;
    if (!reason.empty()) text += ": " + reason;
  }
  return text;
}

void StorageStatus::Reset() {
  State& s = Shared();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.notSaving.clear();
  g_notSaving.store(false);
}

}  // namespace zz
