// The remote settings a command that asks the trusted clock starts with: the cached and local
// remote configuration of the data folder, and `--hosts` given on the command line in place of
// the NTP host list (which also turns the server clock on).
#pragma once

#include "persistence/remote_config.h"
#include "persistence/time_manager.h"

#include <cstdint>
#include <string>

namespace zz::app {

inline void StartTrustedClockSettings(const std::string& dataDir, bool hostsGiven, const std::string& hosts) {
  RemoteConfig::Start(dataDir);
  if (!hostsGiven) return;
  RemoteConfig::Set(std::string(TimeManager::kNtpServersA), hosts);
  RemoteConfig::Set(std::string(TimeManager::kUseServerTime), int64_t{1});
}

}  // namespace zz::app
