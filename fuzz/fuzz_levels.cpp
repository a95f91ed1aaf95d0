// The levels text: any text either builds a table whose every row a level number can select,
// or is refused with a line and a cell.
#include "game/game_settings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zz::GameSettings gs;
  gs.levelAsset.assign(reinterpret_cast<const char*>(data), size);
  const std::optional<zz::LevelsError> error = gs.ApplyLevels();
  if (error) {
    if (!gs.hardSettings.empty() || error->line < 1) std::abort();
    (void)error->ToString();
    return 0;
  }
  const int n = static_cast<int>(gs.hardSettings.size());
  for (int level : {0, 1, n - 1, n, n + 1, 1000, std::numeric_limits<int>::max() - 1,
                    std::numeric_limits<int>::max(), -1, std::numeric_limits<int>::min()}) {
    const int row = gs.RowForLevel(level);
    if (row < 0 || row >= n) std::abort();
    const zz::HardSettings& r = gs.hardSettings[static_cast<size_t>(row)];
    if (r.hardLevel < 1 || r.hardLevel > 5 || r.levelHeight < 1 || r.levelHeight > zz::GameSettings::kMaxLevelHeight)
      std::abort();
  }
  return 0;
}
