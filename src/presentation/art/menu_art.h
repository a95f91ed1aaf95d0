// The menus' pictures: the maker's logo of the splash, the game's logo of the start screen, and
// the white icons of the start screen's buttons and settings switches (the UI tints them).
// Pixels per unit are 100 x pixel scale: a picture's canvas size is its design size.
#pragma once

#include "presentation/art/game_art.h"
#include "presentation/art/paint.h"

#include <string_view>

namespace zz::art {

inline constexpr std::string_view kMakerLogo = "logo_maker";  // in colour
inline constexpr std::string_view kGameLogo = "logo_game";    // in colour
inline constexpr std::string_view kIconSettings = "icon_settings";
inline constexpr std::string_view kIconSoundOn = "icon_sound_on";
inline constexpr std::string_view kIconSoundOff = "icon_sound_off";
inline constexpr std::string_view kIconMusicOn = "icon_music_on";
inline constexpr std::string_view kIconMusicOff = "icon_music_off";
inline constexpr std::string_view kIconNotifOn = "icon_notif_on";
inline constexpr std::string_view kIconNotifOff = "icon_notif_off";
inline constexpr std::string_view kIconVibrateOn = "icon_vibrate_on";
inline constexpr std::string_view kIconVibrateOff = "icon_vibrate_off";
// The reduced-flashing switch: a bolt for the full flashes, a struck-out bolt for fewer.
inline constexpr std::string_view kIconFlashOn = "icon_flash_on";
inline constexpr std::string_view kIconFlashOff = "icon_flash_off";
inline constexpr std::string_view kIconCup = "icon_cup";
inline constexpr std::string_view kIconStar = "icon_star";
inline constexpr std::string_view kIconInfo = "icon_info";
inline constexpr std::string_view kIconSkip = "icon_skip";

// The eight switch icons in the settings panel's order: sound on, off, music on, off,
// notifications on, off, vibration on, off.
inline constexpr std::string_view kSettingsIcons[8] = {kIconSoundOn, kIconSoundOff, kIconMusicOn, kIconMusicOff,
                                                       kIconNotifOn, kIconNotifOff, kIconVibrateOn, kIconVibrateOff};

Picture DrawMenuPicture(std::string_view name, float pixelScale);
void AppendMenuJobs(std::vector<ArtJob>& jobs, float pixelScale);

}  // namespace zz::art
