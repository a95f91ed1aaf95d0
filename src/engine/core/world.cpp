#include "engine/core/world.h"

#include "engine/core/routine.h"

#include <algorithm>

namespace zz {
namespace {

// Components in the order they were enabled, each knowing its slot (through `index`); a
// removed one leaves a hole until the list is compacted, so a walk over it never shifts.
class SlotList {
 public:
  explicit SlotList(int32_t Component::*index) : index_(index) { items_.reserve(1024); }

  void Add(Component* c) {
    c->*index_ = static_cast<int32_t>(items_.size());
    items_.push_back(c);
  }
  void Remove(Component* c) {
    const int32_t i = c->*index_;
    if (i >= 0 && static_cast<size_t>(i) < items_.size() && items_[i] == c) {
      items_[i] = nullptr;
      ++holes_;
    }
    c->*index_ = -1;
  }
  void Compact() {
    if (holes_ == 0) return;
    size_t keep = 0;
    for (Component* c : items_) {
      if (!c) continue;
      c->*index_ = static_cast<int32_t>(keep);
      items_[keep++] = c;
    }
    items_.resize(keep);
    holes_ = 0;
  }
  size_t size() const { return items_.size(); }
  size_t live() const { return items_.size() - holes_; }
  Component* operator[](size_t i) const { return items_[i]; }

 private:
  int32_t Component::*index_;
  std::vector<Component*> items_;
  size_t holes_ = 0;
};

}  // namespace

struct World::State {
  std::unique_ptr<Scene> active = std::make_unique<Scene>("Untitled", -1);
  std::unique_ptr<Scene> persistent = std::make_unique<Scene>("DontDestroyOnLoad", -1);
  // Every enabled component (focus and pause go to all of them), and those of them whose
  // class may have an Update or a LateUpdate: a class found to have none leaves that list.
  SlotList enabled{&Component::liveIndex_};
  SlotList updates{&Component::updateIndex_};
  SlotList lateUpdates{&Component::lateUpdateIndex_};
  std::vector<Ref<Component>> startQueue;
  std::vector<Ref<Node>> destroyNodes;
  std::vector<Ref<Component>> destroyComponents;
  State() {
    startQueue.reserve(256);
    destroyNodes.reserve(64);
    destroyComponents.reserve(64);
  }
};

World::State* World::state_ = nullptr;

// Asked for several times a frame: once made, one load and test. The engine runs on the main
// thread only.
World::State& World::S() {
  if (!state_) state_ = new State();
  return *state_;
}

namespace {

// Every component of a subtree, depth first, node before children.
template <class F>
void ForEachComponent(Node* node, F&& f) {
  for (size_t i = 0; i < node->componentCount(); ++i) f(node->component(i));
  for (size_t i = 0; i < node->childCount(); ++i) ForEachComponent(node->child(i), f);
}

}  // namespace

void World::Compact() {
  S().enabled.Compact();
  S().updates.Compact();
  S().lateUpdates.Compact();
}

Scene& World::ActiveScene() { return *S().active; }
Scene& World::PersistentScene() { return *S().persistent; }

void World::Enable(Component* c) {
  S().enabled.Add(c);
  if (!c->noUpdate_) S().updates.Add(c);
  if (!c->noLateUpdate_) S().lateUpdates.Add(c);
}

void World::Disable(Component* c) {
  S().enabled.Remove(c);
  S().updates.Remove(c);
  S().lateUpdates.Remove(c);
}

void World::Forget(Component* c) { Disable(c); }

void World::QueueStart(Component* c) { S().startQueue.emplace_back(c); }
void World::QueueDestroy(Node* n) { S().destroyNodes.emplace_back(n); }
void World::QueueDestroy(Component* c) { S().destroyComponents.emplace_back(c); }

size_t World::enabledComponentCount() { return S().enabled.live(); }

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
  SlotList& v = S().updates;
  const size_t n = v.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = v[i];
    if (!c || !c->started_ || !c->isActiveAndEnabled()) continue;
    c->Update();
    if (c->noUpdate_) v.Remove(c);  // the class has none: the base only noted it
  }
}

void World::RunLateUpdates() {
  SlotList& v = S().lateUpdates;
  const size_t n = v.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = v[i];
    if (!c || !c->started_ || !c->isActiveAndEnabled()) continue;
    c->LateUpdate();
    if (c->noLateUpdate_) v.Remove(c);
  }
}

void World::BroadcastFocus(bool hasFocus) {
  SlotList& v = S().enabled;
  const size_t n = v.size();
  for (size_t i = 0; i < n; ++i)
    if (Component* c = v[i]; c && c->isActiveAndEnabled()) c->OnApplicationFocus(hasFocus);
}

void World::BroadcastPause(bool paused) {
  SlotList& v = S().enabled;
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
