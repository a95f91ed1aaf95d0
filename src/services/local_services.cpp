#include "services/local_services.h"

#include "services/game_center_manager.h"
#include "services/local_notifications.h"

#include <cstdlib>

namespace zz {

LocalServices::LocalServices(const std::string& dataDir, std::string playerName)
    : notifications_(dataDir), gameServices_(dataDir, std::move(playerName)) {
  LocalNotifications::SetProvider(&notifications_);
  GameCenterManager::SetServices(&gameServices_);
  DataManager::SetServices(&bridge_);
}

LocalServices::~LocalServices() {
  if (LocalNotifications::provider() == &notifications_) LocalNotifications::SetProvider(nullptr);
  if (GameCenterManager::services() == &gameServices_) GameCenterManager::SetServices(nullptr);
  if (&DataManager::services() == &bridge_) DataManager::SetServices(nullptr);
}

void LocalServices::Flush() {
  notifications_.Flush();
  gameServices_.Flush();
}

std::string LocalServices::DefaultPlayerName() {
  std::string name;
  for (const char* variable : {"USER", "LOGNAME"}) {
    if (const char* value = std::getenv(variable)) {
      for (const char* c = value; *c && name.size() < 32; ++c)
        if (*c > 0x20 && *c < 0x7F) name.push_back(*c);
      if (!name.empty()) break;
    }
  }
  return name.empty() ? "Player" : name;
}

}  // namespace zz
