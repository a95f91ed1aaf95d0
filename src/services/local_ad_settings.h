// LocalAdSettings: how the desktop's rewarded-video network behaves, from the remote settings, so
// a run (or a test) can make videos scarce, plentiful or short without a new build.
//
//   RemoteConfig::Set("AdsLocalFillRate", 0.0);           // "no video": every load finds no fill
//   LocalAdNetwork ads(LocalAdSettings::Read());
//
// Each value falls back to its default when it is missing, not a number, or out of its range.
#pragma once

#include "services/local_ad_network.h"

#include <string_view>

namespace zz {

class LocalAdSettings {
 public:
  // 0 ... 1: the share of loads that find a video.
  static constexpr std::string_view kFillRate = "AdsLocalFillRate";
  // Real seconds from a load request to its answer, 0 ... 60.
  static constexpr std::string_view kLoadSeconds = "AdsLocalLoadSeconds";
  // Real seconds of a video, 0 ... 120.
  static constexpr std::string_view kVideoSeconds = "AdsLocalVideoSeconds";
  // US dollars reported for each video shown, 0 ... 1.
  static constexpr std::string_view kRevenue = "AdsLocalRevenue";

  static constexpr float kDefaultFillRate = 0.85f;
  static constexpr float kDefaultLoadSeconds = 1.5f;
  static constexpr float kDefaultVideoSeconds = 5.0f;
  static constexpr float kDefaultRevenue = 0.01f;

  // The network's options as this run's remote settings say; the rest as `base` has them.
  static LocalAdNetwork::Options Read(LocalAdNetwork::Options base = {});
};

}  // namespace zz
