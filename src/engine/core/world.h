// World: the engine's bookkeeping of live objects. Which components are enabled (and so get
// Update), which wait for Start, which nodes wait for destruction at the end of the frame.
// Gameplay code rarely needs it beyond FindObjectOfType.
#pragma once

#include "engine/core/node.h"
#include "engine/core/scene.h"

#include <vector>

namespace zz {

class World {
 public:
  // The scene new root nodes go to (an empty "Untitled" scene before any load).
  static Scene& ActiveScene();
  static Scene& PersistentScene();

  // The first live T in the active scene or the persistent one, searching active nodes only.
  template <class T>
  static T* FindObjectOfType() {
    for (Scene* s : {&ActiveScene(), &PersistentScene()})
      for (size_t i = 0; i < s->rootCount(); ++i)
        if (T* t = s->root(i)->template GetComponentInChildren<T>()) return t;
    return nullptr;
  }
  template <class T>
  static void FindObjectsOfType(std::vector<T*>& out) {
    for (Scene* s : {&ActiveScene(), &PersistentScene()})
      for (size_t i = 0; i < s->rootCount(); ++i) s->root(i)->GetComponentsInChildren(out);
  }

  // Frame phases, called by Engine::Frame.
  static void RunStarts();
  static void RunUpdates();
  static void RunLateUpdates();
  static void FlushDestroyed();
  static void BroadcastFocus(bool hasFocus);
  static void BroadcastPause(bool paused);

  // Destroys a node and its subtree at once (scene unload, engine reset).
  static void DestroyNow(Node* node);
  // Replaces the active scene with a new empty one; persistent nodes stay.
  static Scene& ReplaceActiveScene(std::string name, int buildIndex);
  // Destroys everything, the persistent nodes too.
  static void Reset();

  static size_t enabledComponentCount();

 private:
  struct State;
  static State& S();
  static State* state_;
  friend class Component;
  friend class Node;
  static void Enable(Component* c);
  static void Disable(Component* c);
  static void QueueStart(Component* c);
  static void QueueDestroy(Node* n);
  static void QueueDestroy(Component* c);
  static void Forget(Component* c);
  static void Compact();
};

}  // namespace zz
