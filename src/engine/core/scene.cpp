/*
 * Keeps a list of scene builders and at most one pending load, and turns that load into a scene
 * when ProcessPendingLoad runs. The load functions check the index and record the request, so the
 * active scene is not replaced under the code that asks; a newer request takes the place of one
 * still waiting. The list and the pending slot are static state without a lock, so calls belong on
 * one thread.
 */
#include "engine/core/scene.h"

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/world.h"

#include <optional>

namespace zz {
namespace {

struct Registered {
  std::string name;
  SceneBuilder builder;
};

struct PendingLoad {
  int index;
  std::shared_ptr<AsyncOperation> op;  // null for a plain load
};

// Built on first use, so scenes can be registered during static initialisation of other files.
std::vector<Registered>& Registry() {
  static std::vector<Registered> registry;
  return registry;
}

// Looked at every frame: a plain global (constant-initialised, no guard on each look).
std::optional<PendingLoad> g_pending;

std::optional<PendingLoad>& Pending() { return g_pending; }

bool ValidIndex(int i) { return i >= 0 && i < static_cast<int>(Registry().size()); }

}  // namespace

Scene::~Scene() = default;

Node* Scene::FindRoot(std::string_view name) const {
  for (const auto& r : roots_)
    if (r->name() == name && r->alive()) return r.get();
  return nullptr;
}

int SceneManager::Register(std::string name, SceneBuilder builder) {
  for (size_t i = 0; i < Registry().size(); ++i)
    if (Registry()[i].name == name) {
      // A known name keeps its place and swaps its builder, so indices already handed out stay
      // right.
      Registry()[i].builder = std::move(builder);
      return static_cast<int>(i);
    }
  Registry().push_back({std::move(name), std::move(builder)});
  return static_cast<int>(Registry().size()) - 1;
}

int SceneManager::sceneCount() { return static_cast<int>(Registry().size()); }

int SceneManager::IndexOf(std::string_view name) {
  for (size_t i = 0; i < Registry().size(); ++i)
    if (Registry()[i].name == name) return static_cast<int>(i);
  return -1;
}

// An unknown name becomes -1, which the index check turns down.
bool SceneManager::LoadScene(std::string_view name) { return LoadScene(IndexOf(name)); }

bool SceneManager::LoadScene(int buildIndex) {
  if (!ValidIndex(buildIndex)) {
    Log::Error("no scene with index " + std::to_string(buildIndex));
    return false;
  }
  Pending() = PendingLoad{buildIndex, nullptr};
  return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
  return LoadSceneAsync(IndexOf(name));
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  auto op = std::make_shared<AsyncOperation>();
  if (!ValidIndex(buildIndex)) {
    Log::Error("no scene with index " + std::to_string(buildIndex));
    // Finished at once, so a caller polling isDone does not wait for a load that will not come.
    op->done_ = true;
    op->progress_ = 1;
    return op;
  }
  Pending() = PendingLoad{buildIndex, op};
  return op;
}

Scene* SceneManager::GetActiveScene() { return &World::ActiveScene(); }
Scene* SceneManager::persistentScene() { return &World::PersistentScene(); }

void SceneManager::ProcessPendingLoad() {
  auto& pending = Pending();
  if (!pending) return;
  if (pending->op && !pending->op->allowSceneActivation) {
    pending->op->progress_ = 0.9f;  // ready, held back until released
    // The request stays pending, and the flag is read again on the next call.
    return;
  }
  PendingLoad load = std::move(*pending);
  // Emptied before the builder runs, so a load asked for by the builder survives for the next
  // call.
  pending.reset();
  const Registered& reg = Registry()[load.index];
  Scene& scene = World::ReplaceActiveScene(reg.name, load.index);
  // Copied because registering can reallocate the list or replace this very builder while it runs.
  SceneBuilder builder = reg.builder;  // a builder may register scenes
  if (builder) builder(scene);
  // Marked done after the builder returns, so whoever sees isDone finds the scene built.
  if (load.op) {
    load.op->progress_ = 1;
    load.op->done_ = true;
  }
}

void SceneManager::Reset(bool forgetRegistry) {
  Pending().reset();
  if (forgetRegistry) Registry().clear();
}

}  // namespace zz
