// Stored progress and time stamps edited by hand: lines "key=value" are written deciphered as
// the store would hold them (SPrefs for the progress, SecurePrefs for the trusted clock's
// "qk.tm." keys), then the game's arithmetic on them runs: coins credited and paid, a win,
// the best level, ball states, the gift's time stamp. Sanitizers turn an overflow into a
// finding; every result must stay in range.
#include "engine/core/engine.h"
#include "persistence/data_manager.h"
#include "persistence/default_settings.h"
#include "persistence/remote_config.h"
#include "persistence/secure_prefs.h"
#include "persistence/sprefs.h"
#include "persistence/time_manager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

zz::DataManager* g_dm = nullptr;
zz::TimeManager* g_tm = nullptr;

void Write(std::string_view line) {
  const size_t eq = line.find('=');
  if (eq == std::string_view::npos) return;
  const std::string_view key = line.substr(0, eq);
  const std::string_view value = line.substr(eq + 1);
  if (key.starts_with("qk.tm."))
    zz::SecurePrefs::SetString(key, value);
  else
    zz::SPrefs::SetString(key, value);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zz::Engine::Get().renderEnabled = false;
  zz::RemoteConfig::Set(std::string(zz::TimeManager::kUseServerTime), int64_t{0});
  g_dm = zz::DataManager::Init();
  g_tm = zz::TimeManager::Instance();
  g_tm->Initialize();
  if (!g_tm->IsReady()) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zz::SecurePrefs::DeleteAll();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  while (!text.empty()) {
    const size_t lf = text.find('\n');
    Write(text.substr(0, lf));
    text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
  }

  zz::DataManager& dm = *g_dm;
  dm.curCoins += dm.levelCoins;
  dm.curCoins -= 300;
  dm.levelCoins = 0;
  dm.curLevel += 1;
  dm.UpdateBestScore();
  if (dm.bestScore < dm.curLevel) std::abort();
  for (int ball = 0; ball < 50; ++ball)
    if (dm.BallVideosWatched(ball) < 0) std::abort();

  const std::string_view gift = zz::DefaultSettings::KEY_NONGAME_LOOTBOX_FREE_TIME;
  (void)g_tm->CurrentTime();
  (void)g_tm->CurrentDay();
  (void)g_tm->ElapsedTimeForKey(gift);
  const int64_t fire = g_tm->FireTimeWithTimeInterval(zz::DefaultSettings::giftFreeTime, gift);
  if (fire < 0 || fire > zz::DefaultSettings::giftFreeTime) std::abort();
  g_tm->ShiftTimestampForKey(-3600, gift);
  g_tm->ShiftTimestampForKey(INT64_MAX, gift);
  (void)g_tm->ElapsedTimeForKey(gift);
  return 0;
}
