// LocalServices: the desktop's providers of the platform services, installed for as long as
// the object lives: scheduled notifications and the leaderboard in SQLite files of the data
// folder, and the bridge through which DataManager reaches them.
//
//   int main() {
//     ...
//     LocalServices services(dataDir);   // before the splash brings DataManager up
//     ... run the game ...
//   }                                    // uninstalled; pending writes are finished
//
// The local player is named after the system account (USER), "Player" when there is none.
#pragma once

#include "services/data_manager_bridge.h"
#include "services/local_game_services.h"
#include "services/local_notification_provider.h"

#include <string>

namespace zz {

class LocalServices {
 public:
  explicit LocalServices(const std::string& dataDir, std::string playerName = DefaultPlayerName());
  ~LocalServices();
  LocalServices(const LocalServices&) = delete;
  LocalServices& operator=(const LocalServices&) = delete;

  LocalNotificationProvider& notifications() { return notifications_; }
  LocalGameServices& gameServices() { return gameServices_; }
  // Waits until every pending write of the providers is done.
  void Flush();

  // The system account's name, trimmed to printable ASCII and 32 characters; "Player" if empty.
  static std::string DefaultPlayerName();

 private:
  LocalNotificationProvider notifications_;
  LocalGameServices gameServices_;
  DataManagerBridge bridge_;
};

}  // namespace zz
