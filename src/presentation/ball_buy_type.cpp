/*
 * Splits an unlock token at its first underscore and judges the count strictly, so a caller can
 * test one flag instead of checking the text itself.
 */
#include "presentation/ball_buy_type.h"

#include <charconv>

namespace zz {

BallBuyType BallBuyType::Parse(std::string_view token) {
  BallBuyType t;
  const size_t split = token.find('_');
  t.kindText = token.substr(0, split);
  if (t.kindText == "opened") t.kind = BallBuyKind::Opened;
  else if (t.kindText == "coins") t.kind = BallBuyKind::Coins;
  else if (t.kindText == "video") t.kind = BallBuyKind::Video;
  else if (t.kindText == "subscription") t.kind = BallBuyKind::Subscription;
  else if (t.kindText == "instagramm") t.kind = BallBuyKind::Instagramm;

  bool countOk = false;
  if (split != std::string_view::npos) {
    // The count runs to the next "_" or the end, as a split at "_" gives it.
    std::string_view digits = token.substr(split + 1);
    digits = digits.substr(0, digits.find('_'));
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars must stop exactly at the end, so "coins_600x" fails, and an overflowing number
    // fails through ec. The minus test also turns down "-0", which would otherwise read as 0.
    // "coins_600_a" passes with 600, because the digits were cut at the second underscore.
    if (!digits.empty() && digits.front() != '-' && ec == std::errc() && end == digits.data() + digits.size() &&
        value <= kMaxCount) {
      t.count = value;
      t.hasCount = true;
      countOk = true;
    }
  }
  const bool needsCount = t.kind == BallBuyKind::Coins || t.kind == BallBuyKind::Video;
  t.valid = needsCount ? countOk : true;
  return t;
}

}  // namespace zz
