// GameServices: the platform's game-services SDK as the game sees it: sign-in, score reports to
// a leaderboard identifier, the leaderboard screen. The desktop build has LocalGameServices; a
// phone build puts the platform's SDK behind this interface and nothing else changes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zz {

class GameServices {
 public:
  // (success, the service's message)
  using AuthenticateCallback = std::function<void(bool success, std::string_view message)>;

  virtual ~GameServices() = default;
  virtual void SetDebugLogEnabled(bool enabled) = 0;
  // Makes this the platform's game service.
  virtual void Activate() = 0;
  // Signs the local player in; the answer arrives on the main thread, possibly later.
  virtual void Authenticate(AuthenticateCallback callback) = 0;
  virtual bool IsAuthenticated() const = 0;
  // Empty when nobody is signed in.
  virtual std::string UserName() const = 0;
  virtual void ReportScore(std::string_view leaderboardId, std::int64_t score) = 0;
  // Opens the screen of all leaderboards.
  virtual void ShowLeaderboardUI() = 0;
};

}  // namespace zz
