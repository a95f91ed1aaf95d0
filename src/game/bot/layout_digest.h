// LayoutDigest: a 64-bit FNV-1a digest of every floor and obstacle set-up of an attempt, in the
// order the game builds them: per floor its number, height, side types, spike and switcher
// flags, free centre and width, whether it holds the finish, and the obstacle placed on it with
// its set-up values (the values `zigzag layout` prints). Two attempts at one level with the same
// taps give the same digest; any change of level building shows in it. An attempt's column is
// `zigzag layout`'s only while the camera climbs a floor a frame and no coin is picked: a picked
// coin, or a camera that climbs faster, frees pool slots at other moments.
//
//   LayoutDigest digest;
//   gc->floorWatcher = &digest;       // before the scene's first frame
//   ... play ...
//   std::string hex = digest.hex();   // "9f3a..." (16 digits)
#pragma once

#include "game/game_controller_ports.h"
#include "game/level_layout.h"

#include <cstdint>
#include <string>

namespace zz {

class LayoutDigest : public FloorWatcher {
 public:
  static constexpr uint64_t kOffsetBasis = 14695981039346656037ull;
  static constexpr uint64_t kPrime = 1099511628211ull;

  void OnFloorBuilt(const GameController& gc, const Floor& floor, const Obstacle* obstacle) override;

  // The records themselves, digested in order (the first stack with n 0, then 1, 2, ...).
  void Add(const FloorRecord& floor);

  uint64_t value() const { return hash_; }
  std::string hex() const;
  int floors() const { return floors_; }

  // The digest of a whole recorded column (zigzag layout's floors), for comparison.
  static uint64_t Of(const LevelLayout& layout);

 private:
  void Bytes(const void* data, size_t size);
  template <class T>
  void Value(const T& v) {
    Bytes(&v, sizeof v);
  }

  uint64_t hash_ = kOffsetBasis;
  int floors_ = 0;
};

}  // namespace zz
