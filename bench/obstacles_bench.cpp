// The firing obstacles, coins and pools over frames of play: five cannons and five lasers
// shooting, twenty drifting coins, a coin burst and a floating "+1" with its fade every few
// frames. Reports the cost of one such frame and the heap allocations counted over 600 frames
// once everything has run once (there should be none).
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/time.h"
#include "game/floor_side_type.h"
#include "game/obstacles/cannon.h"
#include "game/obstacles/coin.h"
#include "game/obstacles/laser.h"
#include "game/templates/level_templates.h"
#include "presentation/fx_pool.h"
#include "presentation/text_pool.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace {
std::atomic<long long> g_allocations{0};
void* CountedAlloc(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace
__attribute__((noinline)) void* operator new(std::size_t size) { return CountedAlloc(size); }
__attribute__((noinline)) void* operator new[](std::size_t size) { return CountedAlloc(size); }
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete[](void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace zz {
namespace {

constexpr int kWall0 = static_cast<int>(FloorSideType::Wall_0);
constexpr int kWall1 = static_cast<int>(FloorSideType::Wall_1);

// The game loop's share that concerns these parts: obstacle updates, pick-ups and texts.
class PlayLoop : public Component {
 public:
  std::vector<Obstacle*> obstacles;
  std::vector<Coin*> coins;
  FXPool* fx = nullptr;
  TextPool* texts = nullptr;
  float gameTime = 0;
  int frame = 0;

 protected:
  void Update() override {
    const float delta = Time::deltaTime();
    gameTime += delta;
    for (Obstacle* o : obstacles)
      if (o->active) o->Upd(delta);
    if (++frame % 20 == 0) {
      Coin* c = coins[static_cast<size_t>(frame / 20) % coins.size()];
      const Vec3 at = c->node()->position();
      fx->PutFX(gameTime, 1, at);
      const int i = texts->PutText("+1", gameTime, 1, at, Color{1, 0.92f, 0.02f, 1}, 1);
      StartRoutine(texts->Colorfy(i));
      c->PickCoin();
      c->SetupCoin(c->posY, false);
      c->PutObstacle(kWall1, kWall1, true);
    }
  }
};

PlayLoop* MakeScene() {
  Engine::Get().Reset();
  Engine::Get().renderEnabled = false;
  Node* root = Node::Create("Game");
  PlayLoop* loop = root->AddComponent<PlayLoop>();
  const LevelArt art;
  for (int i = 0; i < 5; ++i) {
    Cannon* c = CannonTemplate(art)(root)->GetComponent<Cannon>();
    c->SetupPlatform(0.05f, 0.5f + 0.3f * static_cast<float>(i), 2.74f * static_cast<float>(i),
                     i % 2 ? 6.5f : -6.5f);
    c->PutObstacle(kWall0, kWall0, true);
    loop->obstacles.push_back(c);
    Laser* l = LaserTemplate(art)(root)->GetComponent<Laser>();
    l->SetupPlatform(0.75f, 0.5f + 0.2f * static_cast<float>(i), 20 + 2.74f * static_cast<float>(i),
                     0);
    l->PutObstacle(kWall1, kWall1, true);
    loop->obstacles.push_back(l);
  }
  for (int i = 0; i < 20; ++i) {
    Coin* c = CoinTemplate(art)(root)->GetComponent<Coin>();
    c->SetupCoin(40 + 2.74f * static_cast<float>(i), false);
    c->PutObstacle(kWall1, kWall1, true);
    loop->obstacles.push_back(c);
    loop->coins.push_back(c);
  }
  loop->fx = MakeFXPool(root, "CoinPicupFX", 3, CoinPickupBurst());
  loop->texts = MakeTextPool(root, 6);
  // Every shot, pick-up and fade has run at least once, so every pool has its size.
  Engine::Get().RunFrames(600);
  return loop;
}

void BM_ObstaclesFrame(benchmark::State& state) {
  MakeScene();
  const long long before = g_allocations.load();
  Engine::Get().RunFrames(600);
  const long long allocs = g_allocations.load() - before;
  for (auto _ : state) Engine::Get().RunFrames(1);
  state.counters["allocs_per_600_frames"] = static_cast<double>(allocs);
  Engine::Get().Reset();
}
BENCHMARK(BM_ObstaclesFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zz

BENCHMARK_MAIN();
