// AnalyticsSdk: the analytics SDK as the game sees it: activation with the API key, and the ad
// revenue reports. (The game's own events go through the ad network's TrackEvent.)
#pragma once

#include <string_view>

namespace zz {

class AnalyticsSdk {
 public:
  virtual ~AnalyticsSdk() = default;
  // countFirstActivationAsUpdate: a player with progress from an earlier version is counted
  // as an update rather than a new install.
  virtual void Activate(std::string_view apiKey, bool countFirstActivationAsUpdate) = 0;
  virtual void ReportAdRevenue(double amount, std::string_view currency) = 0;
};

}  // namespace zz
