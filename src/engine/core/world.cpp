#include "engine/core/world.h"

#include "engine/core/routine.h"

#include <algorithm>

namespace zz {
namespace {

struct WorldState {
  std::unique_ptr<Scene> active = std::make_unique<Scene>("Untitled", -1);
  std::unique_ptr<Scene> persistent = std::make_unique<Scene>("DontDestroyOnLoad", -1);
  std::vector<Component*> enabled;     // slots of enabled components; null once disabled
  size_t enabledHoles = 0;
  std::vector<Ref<Component>> startQueue;
  std::vector<Ref<Node>> destroyNodes;
  std::vector<Ref<Component>> destroyComponents;
  WorldState() {
    enabled.reserve(1024);
    startQueue.reserve(256);
    destroyNodes.reserve(64);
    destroyComponents.reserve(64);
  }
};

WorldState& S() {
  static WorldState* state = new WorldState();
  return *state;
}

// Every component of a subtree, depth first, node before children.
template <class F>
void ForEachComponent(Node* node, F&& f) {
  for (size_t i = 0; i < node->componentCount(); ++i) f(node->component(i));
  for (size_t i = 0; i < node->childCount(); ++i) ForEachComponent(node->child(i), f);
}

}  // namespace

void World::Compact() {
  auto& v = S().enabled;
  if (S().enabledHoles == 0) return;
  size_t keep = 0;
  for (Component* c : v) {
    if (!c) continue;
    c->liveIndex_ = static_cast<int32_t>(keep);
    v[keep++] = c;
  }
  v.resize(keep);
  S().enabledHoles = 0;
}

Scene& World::ActiveScene() { return *S().active; }
Scene& World::PersistentScene() { return *S().persistent; }

void World::Enable(Component* c) {
  c->liveIndex_ = static_cast<int32_t>(S().enabled.size());
  S().enabled.push_back(c);
}

void World::Disable(Component* c) {
  if (c->liveIndex_ >= 0 && static_cast<size_t>(c->liveIndex_) < S().enabled.size() &&
      S().enabled[c->liveIndex_] == c) {
    S().enabled[c->liveIndex_] = nullptr;
    ++S().enabledHoles;
  }
  c->liveIndex_ = -1;
}

void World::Forget(Component* c) { Disable(c); }

void World::QueueStart(Component* c) { S().startQueue.emplace_back(c); }
void World::QueueDestroy(Node* n) { S().destroyNodes.emplace_back(n); }
void World::QueueDestroy(Component* c) { S().destroyComponents.emplace_back(c); }

size_t World::enabledComponentCount() { return S().enabled.size() - S().enabledHoles; }

void World::RunStarts() {
  auto& q = S().startQueue;
  // Components made by a Start also start in this pass.
  for (size_t i = 0; i < q.size(); ++i) {
    Component* c = q[i].get();
    if (!c || c->started_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    c->Start();
  }
  q.clear();
}

void World::RunUpdates() {
  auto& v = S().enabled;
  const size_t n = v.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = v[i];
    if (c && !c->noUpdate_ && c->started_ && c->isActiveAndEnabled()) c->Update();
  }
}

void World::RunLateUpdates() {
  auto& v = S().enabled;
  const size_t n = v.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = v[i];
    if (c && !c->noLateUpdate_ && c->started_ && c->isActiveAndEnabled()) c->LateUpdate();
  }
}

void World::BroadcastFocus(bool hasFocus) {
  auto& v = S().enabled;
  const size_t n = v.size();
  for (size_t i = 0; i < n; ++i)
    if (Component* c = v[i]; c && c->isActiveAndEnabled()) c->OnApplicationFocus(hasFocus);
}

void World::BroadcastPause(bool paused) {
  auto& v = S().enabled;
  const size_t n = v.size();
  for (size_t i = 0; i < n; ++i)
    if (Component* c = v[i]; c && c->isActiveAndEnabled()) c->OnApplicationPause(paused);
}

void World::DestroyNow(Node* node) {
  if (!node || !node->alive()) return;
  ForEachComponent(node, [](Component* c) { c->DeactivateIfActive(); });
  ForEachComponent(node, [](Component* c) {
    if (c->awoken_ && c->alive()) c->OnDestroy();
  });
  node->MarkDestroyedTree();
  auto& from = node->parent_ ? node->parent_->children_ : node->scene_->roots_;
  auto it = std::find_if(from.begin(), from.end(), [node](auto& n) { return n.get() == node; });
  if (it != from.end()) {
    std::unique_ptr<Node> doomed = std::move(*it);
    from.erase(it);
  }
}

void World::FlushDestroyed() {
  // Destroying may ask for more destruction: repeat until nothing is left (bounded).
  for (int round = 0; round < 16; ++round) {
    auto& comps = S().destroyComponents;
    auto& nodes = S().destroyNodes;
    if (comps.empty() && nodes.empty()) break;
    for (size_t i = 0; i < comps.size(); ++i) {
      Component* c = comps[i].get();
      if (!c) continue;
      Node* owner = c->node_;
      c->DestroyNow();
      auto& list = owner->components_;
      auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
      if (it != list.end()) {
        std::unique_ptr<Component> doomed = std::move(*it);
        list.erase(it);
      }
    }
    comps.clear();
    for (size_t i = 0; i < nodes.size(); ++i) DestroyNow(nodes[i].get());
    nodes.clear();
  }
  RoutineScheduler::Collect();
  Compact();
}

Scene& World::ReplaceActiveScene(std::string name, int buildIndex) {
  Scene& old = *S().active;
  while (old.rootCount() > 0) DestroyNow(old.root(old.rootCount() - 1));
  RoutineScheduler::Collect();
  S().active = std::make_unique<Scene>(std::move(name), buildIndex);
  Compact();
  return *S().active;
}

void World::Reset() {
  for (Scene* s : {S().active.get(), S().persistent.get()})
    while (s->rootCount() > 0) DestroyNow(s->root(s->rootCount() - 1));
  S().active = std::make_unique<Scene>("Untitled", -1);
  S().startQueue.clear();
  S().destroyNodes.clear();
  S().destroyComponents.clear();
  RoutineScheduler::Clear();
  Compact();
}

}  // namespace zz
