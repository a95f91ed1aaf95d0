// Node: an object of the scene tree. Local position, Euler angles (degrees, applied z, then x,
// then y) and scale relative to its parent; an active flag; a layer (0 ... 31); a name; and the
// components that give it behaviour. A node owns its children and its components.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zz {

class Scene;

// What changed about a watched node (itself or through an ancestor).
enum class NodeChange : uint8_t {
  Moved,      // its world position or rotation; its scale is as it was
  Rescaled,   // its scale, or its parent (and so maybe its world scale)
  Relayered,  // its layer
};

// Told when a node it watches moves, turns or scales (itself or through an ancestor) or changes
// layer, so it can note the node for later instead of asking every node every step.
class NodeWatcher {
 public:
  virtual void NodeChanged(NodeChange change) = 0;

 protected:
  ~NodeWatcher() = default;

 private:
  friend class Node;
  NodeWatcher* nextWatcher_ = nullptr;
};

class Node : public Object {
 public:
  // A new root node of the active scene (or of `parent`, keeping the local transform at zero).
  static Node* Create(std::string name, Node* parent = nullptr);
  ~Node() override;

  // --- transform (world units, degrees) ---
  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p);
  Vec3 localEulerAngles() const { return localEuler_; }
  void SetLocalEulerAngles(Vec3 degrees);
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s);

  Vec3 position() const;
  void SetPosition(Vec3 world);
  // SetLocalEulerAngles(degrees) then SetPosition(world) in one walk of the subtree (a spinning,
  // drifting coin); the same numbers as the two calls.
  void SetPositionAndLocalEulerAngles(Vec3 world, Vec3 degrees);
  // World rotation about z in degrees (the sum of the z angles up the tree); the game is 2D.
  float rotationZ() const {
    float z = localEuler_.z;
    for (const Node* p = parent_; p; p = p->parent_) z += p->localEuler_.z;
    return z;
  }
  void SetRotationZ(float degrees);
  // SetPosition(world) and SetRotationZ(degrees) as one change (what a body's step does to
  // its node).
  void SetPositionAndRotationZ(Vec3 world, float degrees);
  Vec3 lossyScale() const;
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 TransformDirection(Vec3 local) const;

  // Bumped on every change of this node's or an ancestor's transform (physics follows it).
  uint32_t transformVersion() const { return transformVersion_; }
  // Bumped whenever any node changes parent: what hangs above a node can only change then.
  static uint32_t hierarchyVersion() { return hierarchyVersion_; }
  // A watcher hears of every later change of transformVersion or layer until it is removed.
  void AddWatcher(NodeWatcher& watcher);
  void RemoveWatcher(NodeWatcher& watcher);

  // --- hierarchy ---
  Node* parent() const { return parent_; }
  // Moves this node under `parent` (null: a root of its scene). With worldPositionStays the
  // world position, z rotation and scale are kept; otherwise the local values are.
  void SetParent(Node* parent, bool worldPositionStays = true);
  size_t childCount() const { return children_.size(); }
  Node* child(size_t i) const { return children_[i].get(); }
  // The child named `path`, or a descendant through "a/b/c"; null when there is none.
  Node* Find(std::string_view path) const;
  Scene* scene() const { return scene_; }

  // --- active flag and layer ---
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  int layer() const { return layer_; }
  void SetLayer(int layer) {
    if ((layer & 31) == layer_) return;
    layer_ = layer & 31;
    if (watchers_) NotifyWatchers(NodeChange::Relayered);
  }

  // --- components ---
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    AttachComponent(std::move(owned));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && t->alive()) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (T* t = GetComponent<T>(); t && (includeInactive || activeInHierarchy_)) return t;
    for (const auto& ch : children_)
      if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && t->alive()) out.push_back(t);
    for (const auto& ch : children_) ch->GetComponentsInChildren(out, includeInactive);
  }
  size_t componentCount() const { return components_.size(); }
  Component* component(size_t i) const { return components_[i].get(); }

  // Destroys the node, its subtree and their components at the end of this frame; from then on
  // they count as gone (Refs to them read as none).
  static void Destroy(Node* node);
  static void Destroy(Component* component);
  // Keeps a root node (and its subtree) alive across scene loads.
  static void DontDestroyOnLoad(Node* node);

 private:
  friend class World;
  friend class Scene;
  friend class Component;
  explicit Node(std::string name);

  void AttachComponent(std::unique_ptr<Component> component);
  void UpdateActiveInHierarchy(bool parentActive);
  // A new rotation or scale: this node's matrix and everything below it. A new position: the
  // world positions of this node and its subtree only (no matrix depends on a position).
  void MarkTransformDirty(NodeChange change);
  void MarkPositionDirty();
  void NotifyWatchers(NodeChange change);
  void UpdateMatrix() const;
  void UpdatePosition() const;
  // Whether the world matrix, not made yet, would hold only finite numbers once made.
  bool MatrixSurelyFinite() const;
  void SetScene(Scene* scene);
  void MarkDestroyedTree();
  void StopRoutinesOfTree();

  Vec3 localPosition_{};
  Vec3 localEuler_{};
  Vec3 localScale_{1, 1, 1};

  // World affine transform: columns m_[0..2] and translation t_; each cached on its own, so a
  // collider that asks only for its world position never builds its rotation.
  mutable float m_[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  mutable Vec3 t_{};
  mutable float largestEntry_ = 1;  // of m_ in size; infinite when m_ holds a non-finite number
  mutable bool matrixDirty_ = true;
  mutable bool positionDirty_ = true;
  // The inverse of m_ for InverseTransformPoint (and so SetPosition below this node), made when
  // first needed after m_ changes.
  mutable float inverse_[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  mutable bool inverseReady_ = false;
  mutable bool singular_ = false;
  uint32_t transformVersion_ = 0;
  NodeWatcher* watchers_ = nullptr;

  Node* parent_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  int layer_ = 0;
  bool destroyPending_ = false;

  static inline uint32_t hierarchyVersion_ = 0;
};

// Factories that build a node tree: the "templates" of the scenes.
using NodeTemplate = std::function<Node*(Node* parent)>;

}  // namespace zz
