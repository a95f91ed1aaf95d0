// `zigzag time [--hosts "h1 h2:port"] [--json]`: runs the trusted-time service's start-up as the
// game does (headless frames until it is ready) and shows what each NTP host said and the clock
// it settled on. Without --hosts the hosts come from the remote settings. Exit status 4 when
// hosts were asked and none answered (the device clock is used then).
#include "app/command_registry.h"
#include "app/trusted_clock_settings.h"
#include "engine/core/engine.h"
#include "engine/net/ntp_client.h"
#include "engine/storage/dir_lock.h"
#include "engine/storage/preference_store.h"
#include "persistence/remote_config.h"
#include "persistence/rsettings.h"
#include "persistence/time_manager.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <system_error>
#include <thread>

namespace zz::app {
namespace {

// Hosts were asked and none gave the time.
constexpr int kNoServerAnswered = 4;

struct TimeOptions {
  std::string hosts;
  bool hostsGiven = false;
  bool json = false;
};

void PrintText(const TimeManager& tm, bool serverAsked) {
  if (!serverAsked) std::cout << "UseServerTime is off: the device clock is trusted\n";
  for (const auto& a : tm.attempts()) {
    std::cout << "host " << a.host << ": " << net::ToString(a.outcome);
    if (!a.detail.empty()) std::cout << " (" << a.detail << ")";
    std::cout << "\n";
  }
  if (serverAsked && tm.attempts().empty()) std::cout << "no NTP hosts to ask\n";
  if (tm.serverTimestamp())
    std::cout << "server time: " << *tm.serverTimestamp() << "\n";
  else
    std::cout << "server time: none" << (serverAsked && !tm.attempts().empty() ? " (no host answered)" : "") << "\n";
  std::cout << "device time: " << tm.deviceTimestamp() << "\n"
            << "delta: " << tm.serverTimeDelta() << "\n"
            << "current time: " << tm.CurrentTime() << "\n";
}

void PrintJson(const TimeManager& tm) {
  nlohmann::json hosts = nlohmann::json::array();
  for (const auto& a : tm.attempts())
    hosts.push_back({{"host", a.host}, {"outcome", std::string(net::ToString(a.outcome))}, {"detail", a.detail}});
  nlohmann::json out = {{"hosts", hosts},
                        {"serverTime", nullptr},
                        {"deviceTime", tm.deviceTimestamp()},
                        {"delta", tm.serverTimeDelta()},
                        {"currentTime", tm.CurrentTime()}};
  if (tm.serverTimestamp()) out["serverTime"] = *tm.serverTimestamp();
  std::cout << out.dump() << "\n";
}

int RunTime(const CommandContext& ctx, const TimeOptions& options) {
  const std::string dataDir = DataDir(ctx);
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  if (ec) {
    std::cerr << "zigzag: cannot make the data folder " << dataDir << ": " << ec.message() << "\n";
    return 1;
  }
  DirLock lock = DirLock::TryAcquire(dataDir);
  if (!lock.usable()) {
    std::cerr << "zigzag: the data folder " << dataDir << " is in use";
    if (lock.state() == DirLock::State::InUse && lock.holderPid() != 0) std::cerr << " by process " << lock.holderPid();
    std::cerr << "\n";
    return 1;
  }
  PreferenceStore::Open(dataDir);

  Engine& engine = Engine::Get();
  engine.renderEnabled = false;
  StartTrustedClockSettings(dataDir, options.hostsGiven, options.hosts);

  TimeManager* tm = TimeManager::Instance();
  tm->Initialize();
  const bool serverAsked = RSettings::GetBool(TimeManager::kUseServerTime);
  // Frames until the service is ready and the settings fetch (bounded by its own time-out) is
  // over, so a good document is cached for the next start.
  while (!tm->IsReady() || !RemoteConfig::fetchSettled()) {
    engine.Frame(Engine::kHeadlessFrame);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  if (options.json)
    PrintJson(*tm);
  else
    PrintText(*tm, serverAsked);
  const bool noAnswer = serverAsked && !tm->attempts().empty() && !tm->serverTimestamp();
  if (noAnswer)
    std::cerr << "zigzag: time: no NTP server answered (" << tm->attempts().size()
              << (tm->attempts().size() == 1 ? " host" : " hosts") << " asked); the device clock is used\n";
  engine.Reset();
  PreferenceStore::Close();
  return noAnswer ? kNoServerAnswered : 0;
}

void SetupTime(CLI::App& root, CommandContext& ctx) {
  auto options = std::make_shared<TimeOptions>();
  CLI::App* cmd = root.add_subcommand("time", "Ask the NTP servers and print the trusted clock");
  cmd->add_option("--hosts", options->hosts,
                  "NTP hosts to ask in order, space-separated, each \"name\" or \"name:port\" (default: the remote "
                  "settings' list)")
      ->type_name("\"H1 H2:PORT\"")
      ->each([options](const std::string&) { options->hostsGiven = true; });
  cmd->add_flag("--json", options->json,
                "Print one JSON object: hosts, serverTime, deviceTime, delta, currentTime (seconds since 1970)");
  cmd->footer("Exit status: 0 the clock settled (on a server's time, or on the device's when no host is\n"
              "to be asked), 4 hosts were asked and none answered, 1 an error.");
  cmd->callback([&ctx, options] { ctx.exitCode = RunTime(ctx, *options); });
}

const CommandRegistrar kTimeCommand(50, SetupTime);

}  // namespace
}  // namespace zz::app
