/*
 * Keeps a moving node's recent positions in a ring buffer. Each Sample drops expired points from
 * the head, then appends the new position at the tail, so points stay ordered by age.
 */
#include "engine/render/trail_renderer.h"

#include "engine/core/node.h"
#include "engine/core/time.h"

namespace zz {

void TrailRenderer::Clear() {
  head_ = 0;
  count_ = 0;
  hasRecorded_ = false;
}

void TrailRenderer::OnEnable() { Clear(); }

void TrailRenderer::LateUpdate() { Sample(); }

void TrailRenderer::DropExpired(float now) {
  // The oldest point is at the head, so the loop can stop at the first one still alive.
  while (count_ > 0 && now - points_[head_].birth > time) {
    head_ = (head_ + 1) % kCapacity;
    --count_;
  }
}

void TrailRenderer::Sample() {
  // Written this way, the test also catches NaN.
  if (!(time > 0)) {
    Clear();
    return;
  }
  const float now = Time::time();
  DropExpired(now);
  if (!emitting || !node()) return;
  const Vec3 pos = node()->position();
  if (hasRecorded_ && (pos - lastRecorded_).Length() < minVertexDistance) return;
  lastRecorded_ = pos;
  hasRecorded_ = true;
  if (count_ == kCapacity) {
    // Full: the oldest point gives up its place.
    head_ = (head_ + 1) % kCapacity;
    --count_;
  }
  // Wraps past the end: head 120 with 10 points writes index 2.
  points_[(head_ + count_) % kCapacity] = {pos, now};
  ++count_;
}

const TrailPoint& TrailRenderer::point(int i) const {
  // Static, so the reference returned for a bad index stays valid.
  static const TrailPoint kNone{};
  if (i < 0 || i >= count_) return kNone;
  return points_[(head_ + i) % kCapacity];
}

float TrailRenderer::WidthAt(float u) const { return mathf::Lerp(startWidth, endWidth, u); }

}  // namespace zz
