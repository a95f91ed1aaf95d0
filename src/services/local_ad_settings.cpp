/*
 * Overlays four remote settings on a set of ad network options, checking each against its range
 * and leaving the other options as the caller passed them.
 */
#include "services/local_ad_settings.h"

#include "engine/core/log.h"
#include "persistence/remote_config.h"

#include <cmath>
#include <string>

namespace zz {
namespace {

// A value outside the range is replaced, not clamped: a fill rate of 1.5 gives the default 0.85,
// not 1.
float ReadRange(std::string_view key, float fallback, float low, float high) {
  const float value = RemoteConfig::GetFloat(key, fallback);
  if (std::isfinite(value) && value >= low && value <= high) return value;
  Log::Warning("The remote setting " + std::string(key) + " is out of its range; using " +
               std::to_string(fallback));
  return fallback;
}

}  // namespace

LocalAdNetwork::Options LocalAdSettings::Read(LocalAdNetwork::Options base) {
  // The setting counts successes and the option failures, so 0.85 becomes a chance of about 0.15.
  base.fillFailureChance = 1.0f - ReadRange(kFillRate, kDefaultFillRate, 0, 1);
  base.loadSeconds = ReadRange(kLoadSeconds, kDefaultLoadSeconds, 0, 60);
  base.videoSeconds = ReadRange(kVideoSeconds, kDefaultVideoSeconds, 0, 120);
  // Remote numbers arrive as floats; whole micro-dollars keep 0.02 from reading 0.0199999996.
  base.revenuePerVideo = std::round(static_cast<double>(ReadRange(kRevenue, kDefaultRevenue, 0, 1)) * 1e6) / 1e6;
  return base;
}

}  // namespace zz
