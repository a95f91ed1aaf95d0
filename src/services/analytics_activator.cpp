/*
 * Passes the API key and the install state to the analytics service, then logs which case applied.
 * A stored first-run marker means an update, so activation must run before that marker is written
 * on a fresh install.
 */
#include "services/analytics_activator.h"

#include "build_settings.h"
#include "engine/core/log.h"
#include "persistence/data_manager.h"
#include "persistence/sprefs.h"
#include "services/analytics_sdk.h"

namespace zz {
namespace {
AnalyticsSdk* g_sdk = nullptr;
}

void AnalyticsActivator::SetSdk(AnalyticsSdk* sdk) { g_sdk = sdk; }

AnalyticsSdk* AnalyticsActivator::sdk() { return g_sdk; }

bool AnalyticsActivator::IsFirstLaunch() { return !SPrefs::HasKey(DataManager::kFirstRunKey); }

void AnalyticsActivator::Activate() {
  const bool update = !IsFirstLaunch();
  if (g_sdk) g_sdk->Activate(build::kAnalyticsApiKey, update);
  Log::Info(std::string("Analytics activated (") + (update ? "an update" : "a new install") + ")");
}

}  // namespace zz
