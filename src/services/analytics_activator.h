// AnalyticsActivator: starts the analytics service once per run, before the first scene, with
// the build's API key. A player who already has progress (the first-run marker "kgfr" is
// stored) is counted as an update of the game, a fresh install as a new user.
//
//   AnalyticsActivator::SetSdk(&analytics);   // LocalServices does both at start-up
//   AnalyticsActivator::Activate();
//
// Without an analytics service installed, Activate only writes its log line. Main thread only.
#pragma once

#include <string_view>

namespace zz {

class AnalyticsSdk;

class AnalyticsActivator {
 public:
  // Not owned; null: no analytics service.
  static void SetSdk(AnalyticsSdk* sdk);
  static AnalyticsSdk* sdk();

  static void Activate();
  // True while the progress has no first-run marker.
  static bool IsFirstLaunch();
};

}  // namespace zz
