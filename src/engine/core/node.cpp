#include "engine/core/node.h"

#include "engine/core/scene.h"
#include "engine/core/world.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zz {
namespace {

using Mat3 = float[3][3];

// Below this, a product of matrices and rotations stays far from float overflow.
constexpr float kSurelyFinite = 1e30f;
constexpr float kNotFinite = std::numeric_limits<float>::infinity();

// Cosine and sine of an angle in degrees. The game is flat, so most angles are 0: those skip
// the library calls and come out exactly as the calls would make them (1 and a signed 0).
void CosSin(float degrees, float& c, float& s) {
  if (degrees == 0) {
    c = 1;
    s = degrees;
    return;
  }
  c = std::cos(degrees * kDeg2Rad);
  s = std::sin(degrees * kDeg2Rad);
}

// Rotation of Euler angles in degrees, applied about z, then x, then y.
void EulerToMatrix(Vec3 euler, Mat3 out) {
  float cx, sx, cy, sy, cz, sz;
  CosSin(euler.x, cx, sx);
  CosSin(euler.y, cy, sy);
  CosSin(euler.z, cz, sz);
  // R = Ry * Rx * Rz, stored row-major: out[row][col].
  out[0][0] = cy * cz + sy * sx * sz;
  out[0][1] = -cy * sz + sy * sx * cz;
  out[0][2] = sy * cx;
  out[1][0] = cx * sz;
  out[1][1] = cx * cz;
  out[1][2] = -sx;
  out[2][0] = -sy * cz + cy * sx * sz;
  out[2][1] = sy * sz + cy * sx * cz;
  out[2][2] = cy * cx;
}

Vec3 Mul(const Mat3 m, Vec3 v) {
  return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
          m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
          m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

// The inverse of m, false when m is degenerate (a flat scale).
bool Invert(const Mat3 m, Mat3 a) {
  const float det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                    m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                    m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  if (std::fabs(det) < 1e-12f) return false;
  const float inv = 1.0f / det;
  a[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) * inv;
  a[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * inv;
  a[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * inv;
  a[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) * inv;
  a[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * inv;
  a[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * inv;
  a[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) * inv;
  a[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * inv;
  a[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * inv;
  return true;
}

}  // namespace

Node::Node(std::string name) : Object(std::move(name)) {}

Node::~Node() {
  // Children and components go with the node; components forget their engine slots.
  children_.clear();
  components_.clear();
}

Node* Node::Create(std::string name, Node* parent) {
  std::unique_ptr<Node> owned(new Node(std::move(name)));
  Node* node = owned.get();
  if (parent) {
    node->parent_ = parent;
    node->scene_ = parent->scene_;
    node->activeInHierarchy_ = parent->activeInHierarchy_;
    parent->children_.push_back(std::move(owned));
  } else {
    Scene& scene = World::ActiveScene();
    node->scene_ = &scene;
    scene.roots_.push_back(std::move(owned));
  }
  return node;
}

void Node::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  MarkPositionDirty();
}

void Node::SetLocalEulerAngles(Vec3 degrees) {
  localEuler_ = degrees;
  MarkTransformDirty(NodeChange::Moved);
}

void Node::SetLocalScale(Vec3 s) {
  localScale_ = s;
  MarkTransformDirty(NodeChange::Rescaled);
}

void Node::AddWatcher(NodeWatcher& watcher) {
  watcher.nextWatcher_ = watchers_;
  watchers_ = &watcher;
}

void Node::RemoveWatcher(NodeWatcher& watcher) {
  for (NodeWatcher** at = &watchers_; *at; at = &(*at)->nextWatcher_)
    if (*at == &watcher) {
      *at = watcher.nextWatcher_;
      watcher.nextWatcher_ = nullptr;
      return;
    }
}

void Node::NotifyWatchers(NodeChange change) {
  for (NodeWatcher* w = watchers_; w; w = w->nextWatcher_) w->NodeChanged(change);
}

void Node::MarkTransformDirty(NodeChange change) {
  matrixDirty_ = true;
  ++transformVersion_;
  if (watchers_) NotifyWatchers(change);
  for (auto& c : children_) {
    c->positionDirty_ = true;
    c->MarkTransformDirty(change);
  }
}

void Node::MarkPositionDirty() {
  positionDirty_ = true;
  ++transformVersion_;
  if (watchers_) NotifyWatchers(NodeChange::Moved);
  for (auto& c : children_) c->MarkPositionDirty();
}

void Node::UpdateMatrix() const {
  if (!matrixDirty_) return;
  Mat3 r;
  EulerToMatrix(localEuler_, r);
  Mat3 local;
  for (int row = 0; row < 3; ++row) {
    local[row][0] = r[row][0] * localScale_.x;
    local[row][1] = r[row][1] * localScale_.y;
    local[row][2] = r[row][2] * localScale_.z;
  }
  if (parent_) {
    parent_->UpdateMatrix();
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 3; ++col)
        m_[row][col] = parent_->m_[row][0] * local[0][col] + parent_->m_[row][1] * local[1][col] +
                       parent_->m_[row][2] * local[2][col];
  } else {
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 3; ++col) m_[row][col] = local[row][col];
  }
  largestEntry_ = 0;
  for (const auto& row : m_)
    for (float v : row) largestEntry_ = std::isfinite(v) ? std::max(largestEntry_, std::fabs(v)) : kNotFinite;
  matrixDirty_ = false;
  inverseReady_ = false;
}

bool Node::MatrixSurelyFinite() const {
  // |world entry| <= 3 * |parent's largest entry| * |largest local entry|, and a rotation's
  // entries are at most 2 in size.
  const auto finite = [](Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
  if (!finite(localEuler_) || !finite(localScale_)) return false;
  float above = 1;
  if (parent_) {
    parent_->UpdateMatrix();
    above = parent_->largestEntry_;
  }
  return 6 * std::max({std::fabs(localScale_.x), std::fabs(localScale_.y), std::fabs(localScale_.z)}) * above <
         kSurelyFinite;
}

void Node::UpdatePosition() const {
  if (!positionDirty_) return;
  if (parent_) {
    parent_->UpdatePosition();
    const Vec3 at = parent_->t_;
    // A child at its parent's origin (a coin's magnet area) is where its parent is: with a
    // finite matrix each row of Mul(m, 0) is a signed zero, and adding one to a finite
    // number other than -0 gives that number. So the turning parent's matrix need not be made.
    const auto plain = [](float v) { return std::isfinite(v) && !(v == 0 && std::signbit(v)); };
    if (localPosition_.x == 0 && localPosition_.y == 0 && localPosition_.z == 0 && parent_->matrixDirty_ &&
        plain(at.x) && plain(at.y) && plain(at.z) && parent_->MatrixSurelyFinite()) {
      t_ = at;
    } else {
      parent_->UpdateMatrix();
      t_ = Mul(parent_->m_, localPosition_) + at;
    }
  } else {
    t_ = localPosition_;
  }
  positionDirty_ = false;
}

Vec3 Node::position() const {
  UpdatePosition();
  return t_;
}

void Node::SetPosition(Vec3 world) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

void Node::SetPositionAndLocalEulerAngles(Vec3 world, Vec3 degrees) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
  localEuler_ = degrees;
  positionDirty_ = true;  // a turn dirties the subtree's positions, not the node's own
  MarkTransformDirty(NodeChange::Moved);
}

void Node::SetRotationZ(float degrees) {
  Vec3 e = localEuler_;
  e.z = degrees - (parent_ ? parent_->rotationZ() : 0.0f);
  SetLocalEulerAngles(e);
}

void Node::SetPositionAndRotationZ(Vec3 world, float degrees) {
  // Both depend only on the parent, so neither changes what the other computes.
  localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
  localEuler_.z = degrees - (parent_ ? parent_->rotationZ() : 0.0f);
  positionDirty_ = true;
  MarkTransformDirty(NodeChange::Moved);
}

Vec3 Node::lossyScale() const {
  Vec3 s = localScale_;
  for (const Node* p = parent_; p; p = p->parent_) s = Scale(s, p->localScale_);
  return s;
}

Vec3 Node::TransformPoint(Vec3 local) const {
  UpdateMatrix();
  UpdatePosition();
  return Mul(m_, local) + t_;
}

Vec3 Node::TransformDirection(Vec3 local) const {
  Mat3 r;
  EulerToMatrix(localEuler_, r);
  Vec3 d = Mul(r, local);
  return parent_ ? parent_->TransformDirection(d) : d;
}

Vec3 Node::InverseTransformPoint(Vec3 world) const {
  UpdateMatrix();
  UpdatePosition();
  if (!inverseReady_) {
    singular_ = !Invert(m_, inverse_);
    inverseReady_ = true;
  }
  // A degenerate scale gives zero.
  return singular_ ? Vec3{} : Mul(inverse_, world - t_);
}

void Node::SetScene(Scene* scene) {
  scene_ = scene;
  for (auto& c : children_) c->SetScene(scene);
}

void Node::SetParent(Node* newParent, bool worldPositionStays) {
  if (newParent == parent_ && newParent) return;
  for (Node* p = newParent; p; p = p->parent_)
    if (p == this) return;  // never under its own subtree

  const Vec3 worldPos = position();
  const float worldRotZ = rotationZ();
  const Vec3 worldScale = lossyScale();

  // Take this node out of its current owner.
  auto& from = parent_ ? parent_->children_ : scene_->roots_;
  auto it = std::find_if(from.begin(), from.end(), [this](auto& n) { return n.get() == this; });
  if (it == from.end()) return;
  std::unique_ptr<Node> owned = std::move(*it);
  from.erase(it);

  parent_ = newParent;
  ++hierarchyVersion_;
  if (newParent) {
    if (newParent->scene_ != scene_) SetScene(newParent->scene_);
    newParent->children_.push_back(std::move(owned));
  } else {
    scene_->roots_.push_back(std::move(owned));
  }

  if (worldPositionStays) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(worldPos) : worldPos;
    localEuler_.z = worldRotZ - (parent_ ? parent_->rotationZ() : 0.0f);
    const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::One();
    auto div = [](float a, float b) { return std::fabs(b) > 1e-9f ? a / b : a; };
    localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
  }
  positionDirty_ = true;  // under another parent
  MarkTransformDirty(NodeChange::Rescaled);
  UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

Node* Node::Find(std::string_view path) const {
  const Node* node = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Node* next = nullptr;
    for (const auto& c : node->children_)
      if (c->name() == part) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    node = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Node*>(node);
}

void Node::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

void Node::UpdateActiveInHierarchy(bool parentActive) {
  const bool now = parentActive && activeSelf_;
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  // Callbacks may add components or children: walk by index and re-read the sizes.
  for (size_t i = 0; i < components_.size(); ++i) {
    if (now)
      components_[i]->ActivateIfReady();
    else
      components_[i]->DeactivateIfActive();
    if (activeInHierarchy_ != now) return;  // a callback flipped us again; it has done the rest
  }
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->UpdateActiveInHierarchy(activeInHierarchy_);
}

void Node::AttachComponent(std::unique_ptr<Component> component) {
  Component* c = component.get();
  components_.push_back(std::move(component));
  c->Attach(this);
  c->ActivateIfReady();
}

void Node::Destroy(Node* node) {
  if (!node || node->destroyPending_) return;
  node->destroyPending_ = true;
  node->StopRoutinesOfTree();  // a doomed object's sequences end now, not at the frame's end
  World::QueueDestroy(node);
}

void Node::Destroy(Component* component) {
  if (!component || component->destroying_) return;
  component->destroying_ = true;
  component->StopAllRoutines();
  World::QueueDestroy(component);
}

void Node::DontDestroyOnLoad(Node* node) {
  if (!node) return;
  while (node->parent_) node = node->parent_;
  Scene& persistent = World::PersistentScene();
  if (node->scene_ == &persistent) return;
  auto& from = node->scene_->roots_;
  auto it = std::find_if(from.begin(), from.end(), [node](auto& n) { return n.get() == node; });
  if (it == from.end()) return;
  std::unique_ptr<Node> owned = std::move(*it);
  from.erase(it);
  node->SetScene(&persistent);
  persistent.roots_.push_back(std::move(owned));
}

void Node::StopRoutinesOfTree() {
  for (auto& c : components_) c->StopAllRoutines();
  for (auto& ch : children_) ch->StopRoutinesOfTree();
}

void Node::MarkDestroyedTree() {
  for (auto& c : components_) c->MarkDestroyed();
  for (auto& ch : children_) ch->MarkDestroyedTree();
  MarkDestroyed();
}

}  // namespace zz
