// The ball table text and the remote ball types list. A table either reads whole or is refused
// with the rows untouched; every token of a types list either names a type or is refused, and
// its price or video count is read within range.
#include "presentation/ball_buy_type.h"
#include "presentation/ball_settings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<zz::BallTableRow> rows(1);
  rows[0].name = "kept";
  std::string error;
  std::string colors;
  if (!zz::BallSettings::ParseTable(text, rows, error, &colors)) {
    if (rows.size() != 1 || rows[0].name != "kept" || error.empty()) std::abort();
  } else {
    for (const zz::BallTableRow& row : rows)
      if (zz::BallSettingTypeName(row.ballSettingType).empty()) std::abort();
  }
  // The same bytes as a "BallsTypes" list: comma-separated type names.
  for (size_t begin = 0; begin <= text.size();) {
    size_t end = text.find(',', begin);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view token = text.substr(begin, end - begin);
    if (const auto type = zz::ParseBallSettingType(token))
      if (zz::ParseBallSettingType(zz::BallSettingTypeName(*type)) != type) std::abort();
    // The price or video count the store reads from the token.
    const zz::BallBuyType buy = zz::BallBuyType::Parse(token);
    if (buy.count < 0 || buy.count > zz::BallBuyType::kMaxCount) std::abort();
    if (buy.valid && (buy.kind == zz::BallBuyKind::Coins || buy.kind == zz::BallBuyKind::Video) && !buy.hasCount)
      std::abort();
    begin = end + 1;
  }
  return 0;
}
