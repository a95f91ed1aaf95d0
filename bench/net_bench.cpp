// What the network services cost the frame: the main-thread queue, a frame while an NTP host is
// being asked (the wait is on the worker), and a remote-settings read.
#include "engine/core/engine.h"
#include "engine/net/main_thread_queue.h"
#include "persistence/remote_config.h"
#include "persistence/rsettings.h"
#include "persistence/time_manager.h"

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zz {
namespace {

void BM_EmptyQueueDrain(benchmark::State& state) {
  Engine::Get().Reset();
  MainThreadQueue& queue = MainThreadQueue::Get();
  for (auto _ : state) queue.Drain();
}
BENCHMARK(BM_EmptyQueueDrain);

void BM_PostAndDrainOne(benchmark::State& state) {
  Engine::Get().Reset();
  MainThreadQueue& queue = MainThreadQueue::Get();
  int ran = 0;
  for (auto _ : state) {
    queue.Post([&ran] { ++ran; });
    queue.Drain();
  }
  benchmark::DoNotOptimize(ran);
}
BENCHMARK(BM_PostAndDrainOne);

// A headless frame while the time service waits on a host that never answers.
void BM_FrameWhileAskingASilentHost(benchmark::State& state) {
  Engine::Get().Reset();
  const int silent = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(silent, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(silent, reinterpret_cast<sockaddr*>(&addr), &len);
  std::string hosts;
  for (int i = 0; i < 50; ++i) hosts += "127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + " ";
  RemoteConfig::Set(std::string(TimeManager::kNtpServersA), hosts);
  RemoteConfig::Set(std::string(TimeManager::kUseServerTime), int64_t{1});
  TimeManager* tm = TimeManager::Instance();
  tm->Initialize();
  for (auto _ : state) Engine::Get().Frame(Engine::kHeadlessFrame);
  state.counters["ready"] = tm->IsReady() ? 1 : 0;
  Engine::Get().Reset();
  close(silent);
}
BENCHMARK(BM_FrameWhileAskingASilentHost)->Iterations(2000);

void BM_RSettingsGetInt(benchmark::State& state) {
  Engine::Get().Reset();
  RemoteConfig::Set("PlaysToGold", int64_t{5});
  for (auto _ : state) benchmark::DoNotOptimize(RSettings::GetInt(RSettings::PlaysToGold));
}
BENCHMARK(BM_RSettingsGetInt);

}  // namespace
}  // namespace zz

BENCHMARK_MAIN();
