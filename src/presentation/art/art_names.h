// The names of the game's pictures in the image library. Two-colour pictures (cannon body,
// laser gun) also have their dark layer under ImageLibrary::DarkLayerName(name).
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace zz::art {

// --- balls (1 world unit across; the outline shares their centre and pixels per unit) ---
inline std::string BallPictureName(int index) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "ball_%02d", index);
  return buf;
}
inline constexpr std::string_view kBallOutline = "ball_outline";

// --- level (white or grey where the code tints them) ---
inline constexpr std::string_view kWallNormal = "wall_normal";
inline constexpr std::string_view kWallSpike = "wall_spike";
inline constexpr std::string_view kPlatformNormal = "platform_normal";
inline constexpr std::string_view kPlatformSpike = "platform_spike";
inline constexpr std::string_view kCannonBody = "cannon_body";
inline constexpr std::string_view kBullet = "bullet";
inline constexpr std::string_view kLaserGun = "laser_gun";
inline constexpr std::string_view kLaserBeam = "laser_beam";
inline constexpr std::string_view kCoin = "coin";
inline constexpr std::string_view kLava = "lava";
inline constexpr std::string_view kLavaGlow = "lava_glow";
inline constexpr std::string_view kFinishLine = "finish_line";
inline constexpr std::string_view kFinishDecoration = "finish_decoration";

// --- background tiles for "_TileTex" ---
inline constexpr int kBackgroundTileCount = 6;
inline std::string BackgroundTileName(int index) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "bg_tile_%d", index);
  return buf;
}

// --- HUD and menu icons (white unless named otherwise) ---
inline constexpr std::string_view kIconCoin = "icon_coin";  // in colour
inline constexpr std::string_view kIconProgressMarker = "icon_progress_marker";
inline constexpr std::string_view kIconMultiplier = "icon_x2";
inline constexpr std::string_view kIconTapHand = "icon_tap_hand";
inline constexpr std::string_view kIconCountdownRing = "icon_countdown_ring";
inline constexpr std::string_view kIconClose = "icon_close";
inline constexpr std::string_view kIconBack = "icon_back";
inline constexpr std::string_view kUiBar = "ui_bar";        // sliced
inline constexpr std::string_view kUiPanel = "ui_panel";    // sliced
inline constexpr std::string_view kUiCircle = "ui_circle";
inline constexpr std::string_view kUiFrame = "ui_frame";    // sliced: the panel's border only

}  // namespace zz::art
