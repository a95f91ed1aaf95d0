// TrailRenderer: a ribbon behind a moving node. Each frame (LateUpdate) it records the node's
// world position when it has moved at least minVertexDistance from the last recorded point
// (the first frame after Clear() records at once), so a node at rest leaves nothing;
// a point lives `time` seconds (scaled game time). Points sit in a fixed ring buffer: when it is
// full the oldest point is overwritten. Setting `time` to 0 makes the trail vanish at once.
//
//   TrailRenderer* tr = bullet->AddComponent<TrailRenderer>();
//   tr->time = 0.3f;
//   tr->startWidth = 0.2f; tr->endWidth = 0;
//   tr->SetStartColor(theme.spike);
//   tr->SetEndColor({theme.spike.r, theme.spike.g, theme.spike.b, 0});
//
// Start is the node's end of the trail (newest), end is the oldest point.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/gradient.h"

#include <array>

namespace zz {

class Material;

struct TrailPoint {
  Vec3 position{};  // world units
  float birth = 0;  // game time in seconds when recorded
};

class TrailRenderer final : public Component {
 public:
  static constexpr int kCapacity = 128;

  // Seconds a point lives.
  float time = 5;
  // World units across at the start (newest) and end (oldest).
  float startWidth = 1;
  float endWidth = 1;
  // World units the node must move before a new point is recorded.
  float minVertexDistance = 0.1f;
  // While false no new points are recorded; the old ones age out.
  bool emitting = true;
  // 0 start (node), 1 end (oldest).
  Gradient colorGradient;
  Material* material = nullptr;  // not owned
  int sortingOrder = 0;

  void SetStartColor(Color c) { colorGradient.SetStartColor(c); }
  void SetEndColor(Color c) { colorGradient.SetEndColor(c); }
  Color startColor() const { return colorGradient.Evaluate(0); }
  Color endColor() const { return colorGradient.Evaluate(1); }

  // Removes every point.
  void Clear();
  // Records the node's position and drops expired points (what LateUpdate does).
  void Sample();

  // Live points, oldest first.
  int pointCount() const { return count_; }
  const TrailPoint& point(int i) const;
  // Width and colour at u (0 start, 1 end).
  float WidthAt(float u) const;
  Color ColorAt(float u) const { return colorGradient.Evaluate(u); }

 protected:
  // A trail switched back on starts afresh rather than joining its old points to the new place.
  void OnEnable() override;
  void LateUpdate() override;

 private:
  void DropExpired(float now);

  std::array<TrailPoint, kCapacity> points_{};
  int head_ = 0;   // index of the oldest point
  int count_ = 0;
  // Where the last point was recorded, kept after it expires so a resting node adds nothing.
  Vec3 lastRecorded_{};
  bool hasRecorded_ = false;
};

}  // namespace zz
