// LocalGameServices: the desktop's game service. One local player, always signed in once
// authenticated; the leaderboards live in leaderboard.sqlite3 in the data folder and keep each
// player's best score per board. The game's screens draw the leaderboard screen: opening it
// raises OnShowRequested, and Entries() gives its rows.
//
//   LocalGameServices services(dataDir, "Ada");
//   services.Authenticate([](bool ok, std::string_view message) { ... });   // answers at once
//   services.ReportScore("CgkIzzHighLevel001", 42);
//   auto rows = services.Entries("CgkIzzHighLevel001");   // {"Ada", 42}, best first
#pragma once

#include "engine/core/event.h"
#include "services/game_services.h"
#include "services/sqlite_file.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zz {

class LocalGameServices : public GameServices {
 public:
  static constexpr const char* kFileName = "leaderboard.sqlite3";

  struct Entry {
    std::string player;
    std::int64_t score = 0;
  };

  LocalGameServices(const std::string& dataDir, std::string playerName);
  ~LocalGameServices() override;

  void SetDebugLogEnabled(bool enabled) override { debugLog_ = enabled; }
  void Activate() override { active_ = true; }
  void Authenticate(AuthenticateCallback callback) override;
  bool IsAuthenticated() const override { return signedIn_; }
  std::string UserName() const override { return signedIn_ ? playerName_ : std::string(); }
  // Keeps the higher of the player's stored best and `score`.
  void ReportScore(std::string_view leaderboardId, std::int64_t score) override;
  void ShowLeaderboardUI() override;

  // The board's rows, best first (ties by name).
  std::vector<Entry> Entries(std::string_view leaderboardId) const;
  // Raised when the leaderboard screen should open.
  Event<> OnShowRequested;

  void Flush() { file_->Flush(); }
  const SqliteFile& file() const { return *file_; }

 private:
  std::unique_ptr<SqliteFile> file_;
  std::string playerName_;
  // board id -> player -> best score
  std::map<std::string, std::map<std::string, std::int64_t>, std::less<>> boards_;
  bool active_ = false;
  bool signedIn_ = false;
  bool debugLog_ = false;
};

}  // namespace zz
