// What the play field's pictures and its templates share: LevelArt, the pictures the level
// templates are built with as the art library holds them (art::MakeLevelArt fills it; any left
// null draws nothing, which is how headless tools build a level), and the shapes' sizes.
#pragma once

namespace zz {

struct Sprite;
struct Texture;

struct LevelArt {
  const Sprite* wallNormal = nullptr;
  const Sprite* wallSpike = nullptr;
  const Sprite* platformNormal = nullptr;
  const Sprite* platformSpike = nullptr;
  const Sprite* cannonBody = nullptr;
  const Sprite* bullet = nullptr;
  const Sprite* laserGun = nullptr;
  const Sprite* laserBeam = nullptr;
  const Texture* laserBeamTexture = nullptr;  // repeats along the beam
  const Sprite* coin = nullptr;
  const Sprite* finishLine = nullptr;
  const Texture* finishTexture = nullptr;     // repeats along the line
  const Sprite* finishDecoration = nullptr;
};

// Sizes of the template shapes (world units).
struct LevelTemplateSizes {
  static constexpr float kBulletRadius = 0.25f;
  static constexpr float kCoinRadius = 0.45f;
  // The ball is pulled in from this far while the super ball is on.
  static constexpr float kCoinMagnetRadius = 3.0f;
  static constexpr float kFinishHeight = 0.6f;
  static constexpr float kCannonBodyWidth = 1.3f;
  static constexpr float kCannonBodyHeight = 0.9f;
  static constexpr float kLaserGunSize = 0.64f;
};

}  // namespace zz
