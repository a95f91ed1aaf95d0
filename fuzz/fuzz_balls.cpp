// The ball table text and the remote ball types list. A table either reads whole or is refused
// with the rows untouched; every token of a types list either names a type or is refused.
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
    if (const auto type = zz::ParseBallSettingType(text.substr(begin, end - begin)))
      if (zz::ParseBallSettingType(zz::BallSettingTypeName(*type)) != type) std::abort();
    begin = end + 1;
  }
  return 0;
}
