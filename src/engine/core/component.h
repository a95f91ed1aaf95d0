// Component: behaviour attached to a node. The engine calls its hooks at creation (Awake),
// when it becomes enabled and active (OnEnable), before its first Update (Start), every frame
// (Update, LateUpdate), when it is disabled or its node deactivated (OnDisable, which also stops
// its routines), when it is destroyed (OnDestroy), on focus changes and on physics contacts.
#pragma once

#include "engine/core/object.h"
#include "engine/core/routine.h"

#include <cstdint>

namespace zz {

class Node;
class Collider2D;
struct Collision2D;

class Component : public Object {
 public:
  Component();
  ~Component() override;

  Node* node() const { return node_; }
  // The node's name; components share their node's name.
  const std::string& nodeName() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, on a node that is active in the hierarchy, and not destroyed.
  bool isActiveAndEnabled() const;

  // Routines: run at once until their first wait, then resumed by the engine each frame.
  // They stop when this component is disabled or destroyed, or by handle.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The base versions only note that the class has none, so the world stops calling them: most
  // components (colliders, bodies, renderers) have neither.
  virtual void Update() { noUpdate_ = true; }
  virtual void LateUpdate() { noLateUpdate_ = true; }
  // Called from an Update that will have nothing to do for the rest of the component's life:
  // the world stops calling it, as for a class without one.
  void StopUpdates() { noUpdate_ = true; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationFocus(bool /*hasFocus*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}

 public:
  // Physics callbacks, delivered after the physics step to the components of both nodes.
  virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
  virtual void OnCollisionExit2D(const Collision2D& /*collision*/) {}
  virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
  virtual void OnTriggerExit2D(Collider2D& /*other*/) {}

 private:
  friend class Node;
  friend class World;
  friend class Engine;

  // Lifecycle driven by the node and the world.
  void Attach(Node* node);
  void ActivateIfReady();    // Awake (once) and OnEnable, when node active and enabled
  void DeactivateIfActive(); // OnDisable when it had been enabled
  void DestroyNow();

  Node* node_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool onEnableCalled_ = false;  // between OnEnable and OnDisable
  bool destroying_ = false;
  bool noUpdate_ = false;
  bool noLateUpdate_ = false;
  int32_t liveIndex_ = -1;        // slot in the world's list of enabled components
  int32_t updateIndex_ = -1;      // slot in its list of those to Update
  int32_t lateUpdateIndex_ = -1;  // slot in its list of those to LateUpdate
};

}  // namespace zz
