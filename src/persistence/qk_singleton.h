// QKSingleton<T>: base of the persistent service components (TimeManager, AdsMediationManager,
// GameCenterManager). Instance() hands out the one T: an existing T from the loaded scenes, or a
// new node "(singleton) <type name>" that survives scene loads. Once that instance is destroyed
// (at the latest when the game quits), Instance() answers none for the rest of the process, so
// late callers during shutdown create nothing. Each T has its own statics.
//
//   class TimeManager : public QKSingleton<TimeManager> { ... };
//   if (TimeManager* tm = TimeManager::Instance()) tm->...;
#pragma once

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/world.h"
#include "persistence/singleton_reset.h"
#include "persistence/type_name.h"

#include <mutex>

namespace zz {

template <class T>
class QKSingleton : public Component {
 public:
  static T* Instance() {
    if (applicationIsQuitting) return nullptr;
    std::lock_guard<std::mutex> guard(_lock);
    InstallReset();
    if (!_instance) {
      if (T* found = World::FindObjectOfType<T>()) _instance = found;
    }
    if (!_instance) {
      Node* node = Node::Create("(singleton) " + TypeName<T>());
      _instance = node->AddComponent<T>();
      Node::DontDestroyOnLoad(node);
    }
    return _instance.get();
  }

  static inline bool applicationIsQuitting = false;

  // For the engine's reset only (a new start of the game): forgets the instance and the flag.
  static void ResetStatics() {
    applicationIsQuitting = false;
    _instance = nullptr;
  }

 protected:
  // Subclasses that override OnDestroy call this one too.
  void OnDestroy() override {
    if (_instance.get() == static_cast<T*>(this)) applicationIsQuitting = true;
  }

 private:
  static void InstallReset() { InstallSingletonReset<QKSingleton<T>>(); }

  static inline Ref<T> _instance;
  static inline std::mutex _lock;
};

}  // namespace zz
