// BallBuyType: a ball's unlock type token read as a kind and a count. The token is split at its
// first "_": the kind before it, a decimal count after it ("coins_600": coins, 600;
// "video_6": video, 6; "opened": opened, no count).
//
//   BallBuyType t = BallBuyType::Parse(ball.ballBuyType);
//   if (t.kind == BallBuyKind::Coins && t.valid) price = t.count;
//
// The token comes from the remote ball types list, so it is read defensively: a count that is
// missing, not decimal, negative or above kMaxCount leaves `valid` false (the ball can then be
// neither bought nor unlocked by videos), and an unknown kind is Other.
#pragma once

#include <cstdint>
#include <string_view>

namespace zz {

enum class BallBuyKind { Opened, Coins, Video, Subscription, Instagramm, Other };

struct BallBuyType {
  static constexpr std::int32_t kMaxCount = 1'000'000;

  BallBuyKind kind = BallBuyKind::Other;
  std::string_view kindText;  // the part before the first "_" (a view into the token)
  std::int32_t count = 0;     // the count after it; 0 without one
  bool hasCount = false;
  // Coins and video kinds need a count in range; the others are valid as they stand.
  bool valid = false;

  static BallBuyType Parse(std::string_view token);
  // The kinds a cloud copy of the progress carries: coins and opened balls.
  bool CountsForCloud() const { return kind == BallBuyKind::Coins || kind == BallBuyKind::Opened; }
};

}  // namespace zz
