// LogKeys: the names of the analytics events the menus send through
// AdsMediationManager::TrackEvent. Names ending in "_" are sent as they stand; the parameters
// carry the detail.
//
//   ads->TrackEvent(LogKeys::LevelWin, {{"level", std::to_string(level)}});
#pragma once

#include <string_view>

namespace zz {

struct LogKeys {
  static constexpr std::string_view WatchedVideo = "WatchedVideo_";
  static constexpr std::string_view BallPlay = "BallPlay_";
  static constexpr std::string_view SettingsBtnPressed = "SettingsBtnPressed";
  static constexpr std::string_view FreeGiftPressed = "FreeGiftPressed";
  static constexpr std::string_view CupBtnPressed = "CupBtnPressed";
  static constexpr std::string_view ReviewPressed = "ReviewPressed";
  static constexpr std::string_view ContinueComplete = "ContinueComplete_";
  static constexpr std::string_view BallWatch = "BallWatch_";
  static constexpr std::string_view BallWatched = "BallWatched_";
  static constexpr std::string_view BallBought = "BallBought_";
  // Sent when the player turns vibration off.
  static constexpr std::string_view VibrationOff = "VibrationOff";
  static constexpr std::string_view LevelWin = "LevelWin_";
  static constexpr std::string_view LevelLoose = "LevelLoose_";
  static constexpr std::string_view REWARDED_RECEIVE_REWARD = "rewarded_receive_reward";
  static constexpr std::string_view STARTUP_TERMS_CLICK_EVENT = "startup_terms_click";
  static constexpr std::string_view STARTUP_PRIVACY_CLICK_EVENT = "startup_privacy_click";
  static constexpr std::string_view SETTINGS_POPUP_TERMS_OF_USE_CLICK_EVENT =
      "settings_popup_terms_of_use_click";
};

}  // namespace zz
