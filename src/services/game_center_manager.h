// GameCenterManager: the leaderboard service of the game. Signs the player in when it is
// created, forwards score reports by board name and opens the leaderboard screen.
//
//   GameCenterManager::SetServices(&localGameServices);     // at start-up (LocalServices does it)
//   GameCenterManager::Instance()->ReportScore("HIGH_LEVEL", 12);
//   GameCenterManager::Instance()->ShowLeaderboard();
//
// Reports while signed out, or for a board that is not in `_leaderboards`, are dropped silently;
// there is no retry of the sign-in and no queue of reports. Main thread only.
#pragma once

#include "persistence/qk_singleton.h"
#include "services/game_services.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zz {

struct Leaderboard {
  std::string name;       // the game's name for the board
  std::string iosID;      // the board on the other mobile platform; not read here
  std::string androidID;  // the board in this platform's game service
};

class GameCenterManager : public QKSingleton<GameCenterManager> {
 public:
  // Not owned; null: no game service (never signed in).
  static void SetServices(GameServices* services);
  static GameServices* services();

  // "HIGH_LEVEL", the best level, with the identifier the build was given.
  std::vector<Leaderboard> _leaderboards = DefaultLeaderboards();
  static std::vector<Leaderboard> DefaultLeaderboards();

  bool IsAuthenticated() const;
  std::optional<std::string> Username() const;

  void InitPlatform();
  void Authenticate(GameServices::AuthenticateCallback OnAuthenticate);
  void ReportScore(std::string_view leaderboardName, std::int64_t score);
  // To the first board of the table, if there is one.
  void ReportScore(std::int64_t score);
  void ShowLeaderboard();

  bool serviceAvailable() const { return _serviceAvailable; }

 protected:
  void Awake() override;

 private:
  bool _serviceAvailable = false;
};

}  // namespace zz
