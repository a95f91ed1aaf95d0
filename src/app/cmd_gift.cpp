// `zigzag gift [--collect] [--hosts "h1 h2:port"] [--json]`: the timed gift of the stored
// progress, on the trusted clock as the game starts it (headless frames until the clock is
// ready): ready, or the time left until it is. --collect takes a ready gift as the gift button
// does: its coins go into the stored total and the next four-hour period starts. Without
// --hosts the NTP hosts come from the remote settings. Exit codes: 0 done (also a --collect of
// a gift that is still waiting: nothing is paid), 1 the data folder is unusable or the collected
// gift could not be saved.
#include "app/command_registry.h"
#include "app/trusted_clock_settings.h"
#include "app/data_dir_lock.h"
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/render/ui/canvas.h"
#include "engine/render/ui/text.h"
#include "engine/storage/preference_store.h"
#include "engine/storage/storage_status.h"
#include "persistence/data_manager.h"
#include "persistence/default_settings.h"
#include "persistence/remote_config.h"
#include "persistence/secure_prefs.h"
#include "persistence/time_manager.h"
#include "screens/start/gift_script.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <charconv>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>

namespace zz::app {
namespace {

struct GiftOptions {
  std::string hosts;
  bool hostsGiven = false;
  bool collect = false;
  bool json = false;
};

constexpr std::string_view kGiftKey = DefaultSettings::KEY_NONGAME_LOOTBOX_FREE_TIME;

// The trusted seconds the gift's period started at, as stored; none without a stamp.
std::optional<int64_t> StoredStamp() {
  const std::string text = SecurePrefs::GetString(std::string(TimeManager::kDeviceTimestamp) + std::string(kGiftKey));
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

void Print(const GiftOptions& o, const GiftScript& gift, const DataManager& dm, const TimeManager& tm,
           std::optional<int> collected) {
  const bool ready = dm.giftFree >= 1;
  const int64_t left = tm.FireTimeWithTimeInterval(DefaultSettings::giftFreeTime, kGiftKey);
  const std::optional<int64_t> stamp = StoredStamp();
  if (o.json) {
    nlohmann::json out = {{"ready", ready},
                          {"name", gift.nameText->text()},
                          {"time", gift.timeText->text()},
                          {"secondsLeft", ready ? 0 : left},
                          {"stamp", nullptr},
                          {"currentTime", tm.CurrentTime()},
                          {"serverTime", nullptr},
                          {"deviceTime", tm.TimeIntervalSince1970()},
                          {"coins", static_cast<int>(dm.curCoins)},
                          {"collected", collected.value_or(0)}};
    if (stamp) out["stamp"] = *stamp;
    if (tm.serverTimestamp()) out["serverTime"] = *tm.serverTimestamp();
    std::cout << out.dump() << "\n";
    return;
  }
  if (collected) std::cout << "collected " << *collected << " coins\n";
  if (ready)
    std::cout << "gift: ready (" << gift.nameText->text() << " " << gift.timeText->text() << ")\n";
  else
    std::cout << "gift: waiting, " << gift.timeText->text() << " left (" << left << " s)\n";
  std::cout << "coins: " << dm.curCoins << "\n"
            << "trusted time: " << tm.CurrentTime() << " (server time: "
            << (tm.serverTimestamp() ? std::to_string(*tm.serverTimestamp()) : std::string("none")) << ")\n";
}

int RunGift(const CommandContext& ctx, const GiftOptions& o) {
  std::string message;
  std::optional<DataDirLock> held = DataDirLock::Acquire(DataDir(ctx), message);
  if (!held) {
    std::cerr << message << "\n";
    return 1;
  }
  const std::string dataDir = DataDir(ctx);
  Engine& engine = Engine::Get();
  engine.renderEnabled = false;
  StartTrustedClockSettings(dataDir, o.hostsGiven, o.hosts);
  DataManager* dm = DataManager::Init();
  TimeManager* tm = TimeManager::Instance();
  // As at the game's start: the clock settles (each host answers or times out) before the gift
  // is looked at, so the check reads trusted time.
  while (!tm->IsReady() || !RemoteConfig::fetchSettled()) {
    engine.Frame(Engine::kHeadlessFrame);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  Node* canvas = Node::Create("Canvas");
  canvas->AddComponent<Canvas>();
  GiftScript* gift = BuildGiftButton(canvas, {0, 0});
  engine.RunFrames(1);  // the gift's check before its first frame

  std::optional<int> collected;
  if (o.collect && dm->giftFree >= 1) {
    const int before = dm->curCoins;
    gift->GetGift();
    collected = dm->curCoins - before;
    engine.RunFrames(1);  // the countdown's first step writes its label
  }
  PreferenceStore& store = PreferenceStore::Current();
  if (store.HasPendingWrites()) store.Save();
  if (collected && !store.AllWritesSaved()) {
    // Nothing was paid that lasts: say so instead of reporting the coins.
    std::cerr << "zigzag: gift: the collected gift could not be saved in " << dataDir << " ("
              << StorageStatus::Summary() << "); nothing was changed\n";
    engine.Reset();
    return 1;
  }
  Print(o, *gift, *dm, *tm, collected);
  engine.Reset();
  return 0;
}

void SetupGift(CLI::App& root, CommandContext& ctx) {
  auto options = std::make_shared<GiftOptions>();
  CLI::App* cmd = root.add_subcommand("gift", "Show the timed gift on the trusted clock, or collect it");
  cmd->add_flag("--collect", options->collect, "Take the gift if it is ready: its coins join the stored total");
  cmd->add_option("--hosts", options->hosts,
                  "NTP hosts to ask in order, space-separated, each \"name\" or \"name:port\" (default: the remote "
                  "settings' list)")
      ->type_name("\"H1 H2:PORT\"")
      ->each([options](const std::string&) { options->hostsGiven = true; });
  cmd->add_flag("--json", options->json,
                "Print one JSON object: ready, name, time, secondsLeft, stamp, currentTime, serverTime, deviceTime, "
                "coins, collected");
  cmd->callback([&ctx, options] { ctx.exitCode = RunGift(ctx, *options); });
}

const CommandRegistrar kGiftCommand(55, SetupGift);

}  // namespace
}  // namespace zz::app
