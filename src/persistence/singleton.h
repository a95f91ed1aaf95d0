// Singleton<T>: the second singleton base. Like QKSingleton, but it says what it does in the
// log ("[Singleton] ..." lines) and complains when a scene holds more than one T.
// No component of the game derives from it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/world.h"
#include "persistence/singleton_reset.h"
#include "persistence/type_name.h"

#include <mutex>
#include <vector>

namespace zz {

template <class T>
class Singleton : public Component {
 public:
  static T* Instance() {
    const std::string type = TypeName<T>();
    if (applicationIsQuitting) {
      Log::Warning("[Singleton] Instance '" + type +
                   "' already destroyed on application quit. Won't create again - returning null.");
      return nullptr;
    }
    std::lock_guard<std::mutex> guard(_lock);
    InstallReset();
    if (!_instance) {
      std::vector<T*> all;
      World::FindObjectsOfType(all);
      if (!all.empty()) _instance = all.front();
      if (all.size() > 1) {
        Log::Error(
            "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
            "Reopenning the scene might fix it.");
        return _instance.get();
      }
      if (!_instance) {
        Node* node = Node::Create("(singleton) " + type);
        _instance = node->AddComponent<T>();
        Node::DontDestroyOnLoad(node);
        Log::Info("[Singleton] An instance of " + type + " is needed in the scene, so '" + node->name() +
                  " (Node)' was created and will survive scene loads (DontDestroyOnLoad).");
        return _instance.get();
      }
      Log::Info("[Singleton] Using instance already created: " + _instance->nodeName());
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
  void OnDestroy() override {
    if (_instance.get() == static_cast<T*>(this)) applicationIsQuitting = true;
  }

 private:
  static void InstallReset() { InstallSingletonReset<Singleton<T>>(); }

  static inline Ref<T> _instance;
  static inline std::mutex _lock;
};

}  // namespace zz
