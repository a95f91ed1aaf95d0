/*
 * Builds the desktop providers as members and publishes their addresses through the static setters
 * the game calls. Ad events flow from the ad network through a sink into analytics. The destructor
 * withdraws those pointers before the members are destroyed, which finishes their pending writes.
 */
#include "services/local_services.h"

#include "build_settings.h"
#include "services/ads_mediation_manager.h"
#include "services/analytics_activator.h"
#include "services/game_center_manager.h"
#include "services/haptic_feedback.h"
#include "services/local_ad_settings.h"
#include "services/local_notifications.h"

#include <cstdlib>

namespace zz {

// Members are built in declaration order, and the later ones rely on it: the vibrator refers to
// rumble_, and the presenter uses notifications_ and desktop_ as soon as it is constructed.
LocalServices::LocalServices(const std::string& dataDir, std::string playerName, LocalServicesOptions options)
    : notifications_(dataDir),
      gameServices_(dataDir, std::move(playerName)),
      analytics_(dataDir),
      ads_(LocalAdSettings::Read()),
      vibrator_(rumble_),
      desktop_({.appName = build::kDisplayName}),
      presenter_(notifications_, options.desktopNotifications ? &desktop_ : nullptr) {
  LocalNotifications::SetProvider(&notifications_);
  GameCenterManager::SetServices(&gameServices_);
  ads_.SetEventSink([this](std::string_view name, const std::map<std::string, std::string>& parameters) {
    analytics_.RecordEvent(name, parameters);
  });
  AdsMediationManager::SetNetwork(&ads_);
  AdsMediationManager::SetAnalytics(&analytics_);
  HapticFeedback::SetVibrator(&vibrator_);
  AnalyticsActivator::SetSdk(&analytics_);
  DataManager::SetServices(&bridge_);
  // Comes after SetSdk, so activation finds the analytics installed above.
  AnalyticsActivator::Activate();
}

// Each pointer is cleared only if it still refers to this object's member, so a provider installed
// later by someone else stays in place.
LocalServices::~LocalServices() {
  if (LocalNotifications::provider() == &notifications_) LocalNotifications::SetProvider(nullptr);
  if (GameCenterManager::services() == &gameServices_) GameCenterManager::SetServices(nullptr);
  if (AdsMediationManager::network() == &ads_) AdsMediationManager::SetNetwork(nullptr);
  if (AdsMediationManager::analytics() == &analytics_) AdsMediationManager::SetAnalytics(nullptr);
  if (HapticFeedback::vibrator() == &vibrator_) HapticFeedback::SetVibrator(nullptr);
  if (AnalyticsActivator::sdk() == &analytics_) AnalyticsActivator::SetSdk(nullptr);
  if (&DataManager::services() == &bridge_) DataManager::SetServices(nullptr);
  // The sink captured this, so it is dropped while analytics_ still exists.
  ads_.SetEventSink(nullptr);
}

void LocalServices::Flush() {
  notifications_.Flush();
  gameServices_.Flush();
  analytics_.Flush();
}

// USER is tried first, and LOGNAME only if USER is unset or leaves no usable characters. Spaces
// are dropped too: "Ada L" becomes "AdaL".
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
