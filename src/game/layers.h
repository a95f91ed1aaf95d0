// Layers: the collision layer numbers of the game. Physics contacts reach the game loop through
// the ball by the layer of the other object, so the scene's nodes must use exactly these.
#pragma once

namespace zz {

struct Layers {
  static constexpr int Player = 8;
  // Plain walls and plain platforms: the ball bounces and reports a wall touch.
  static constexpr int Platform = 9;
  // Everything deadly: spiked walls and platforms, bullets, laser beams, lava.
  static constexpr int Spikes = 10;
  static constexpr int Coin = 11;
  static constexpr int Circle = 13;  // reserved
  static constexpr int Finish = 14;
  static constexpr int CoinMagnet = 15;
  static constexpr int PlayerShield = 16;  // reserved
  static constexpr int PlayerMagnet = 17;  // reserved
};

}  // namespace zz
