// DefaultSettings: the game's built-in tuning values (the defaults of the remote settings) and a
// few fixed constants: time spans, the gift's timer key, the notification texts.
//
//   int cost = RSettings::GetInt(RSettings::SkipCost);        // remote, else DefaultSettings::SkipCost
//   tm->FireTimeWithTimeInterval(DefaultSettings::giftFreeTime,
//                                DefaultSettings::KEY_NONGAME_LOOTBOX_FREE_TIME);
#pragma once

#include <array>
#include <string_view>

namespace zz {

struct DefaultSettings {
  // Seconds.
  static constexpr int InSecondsDay = 86400;
  static constexpr int InSecondsWeek = 604800;
  // Seconds between two timed gifts (four hours).
  static constexpr int giftFreeTime = 14400;
  // The trusted-time stamp of the timed gift.
  static constexpr std::string_view KEY_NONGAME_LOOTBOX_FREE_TIME = "knglft";

  // Coins.
  static constexpr int SkipCost = 50;
  static constexpr int ReviveCost = 50;
  static constexpr int VideoRewardAmmount = 50;
  static constexpr int FreeGiftAmmount = 50;
  static constexpr std::array<int, 3> chestAmmount = {50, 75, 100};

  // The unlock type of every ball, by ball index: "opened", "coins_" + price, "video_" + count,
  // "subscription" (and, from the remote list only, "instagramm").
  static constexpr std::string_view ballsType =
      "opened,coins_300,coins_300,coins_600,coins_600,coins_800,video_12,coins_600,video_6,"
      "subscription,coins_800,coins_600,video_10,coins_1000,subscription,coins_600,video_6,"
      "coins_300,coins_1000,coins_600,coins_800,video_6,coins_800,coins_1000,coins_1000,"
      "coins_600,subscription,coins_800,coins_1000,video_6,coins_600,video_6,coins_600,"
      "coins_1000,coins_1000,subscription,video_8,subscription,coins_1000,coins_600,coins_800,"
      "coins_800,video_6,coins_800";

  // Texts of the local notifications (UTF-8; the apostrophe is U+2019).
  static constexpr std::array<std::string_view, 2> ReturnNotifText = {
      "It\xE2\x80\x99s time to exercise your jumping skills! Play now!",
      "Ready for a ball jumping challenge? Tap to play!"};
  static constexpr std::array<std::string_view, 2> FreeGiftNotifText = {
      "Come and get some free coins!", "Your free gift is available! Tap to take it!"};
};

}  // namespace zz
