// StorageStatus: whether the player's stores are saving what the player does. A store that runs
// read-only or from memory, or whose save failed, says so here under its file name; a later save
// that goes through takes it back. The window shows a small notice while any store is not saving.
//
//   StorageStatus::SetSaving("prefs.sqlite3", false, "database or disk is full");
//   if (StorageStatus::notSaving()) ... show that progress is not being saved ...
//
// Thread-safe: the stores of the services write on their own threads.
#pragma once

#include <string>
#include <string_view>

namespace zz {

class StorageStatus {
 public:
  // Records whether the store of `fileName` keeps what is written to it; `reason` says why not.
  static void SetSaving(std::string_view fileName, bool saving, std::string_view reason = {});
  // True while any store is not saving. One atomic read: fine for every frame.
  static bool notSaving();
  // "prefs.sqlite3: database or disk is full; leaderboard.sqlite3: read-only", or empty.
  static std::string Summary();
  // Forgets every store (tests, a new run).
  static void Reset();
};

}  // namespace zz
