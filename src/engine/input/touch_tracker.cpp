/*
 * Keeps live touches packed in slots 0 to count_ - 1, in the order they were pressed, and moves
 * their phases on from frame to frame. BeginFrame must come before the frame's events. Press adds
 * a slot, while Move and Release find theirs by key among the touches not yet released. A released
 * slot stays readable until a later BeginFrame drops it.
 */
#include "engine/input/touch_tracker.h"

namespace zz {
namespace {

const Touch kNoTouch{};

}  // namespace

void TouchTracker::BeginFrame() {
  int kept = 0;
  for (int i = 0; i < count_; ++i) {
    Slot& s = slots_[i];
    if (s.released && !s.endNextFrame) continue;  // reported Ended/Canceled last frame
    // Released in the frame it began: reports Ended now, and with the flag cleared the next
    // BeginFrame drops it.
    if (s.endNextFrame) {
      s.endNextFrame = false;
      s.touch.phase = TouchPhase::Ended;
    } else {
      s.touch.phase = TouchPhase::Stationary;
    }
    s.touch.deltaPosition = {};
    s.lastFramePosition = s.touch.position;
    // Closes the gaps in place, which keeps the oldest touch first.
    if (kept != i) slots_[kept] = s;
    ++kept;
  }
  count_ = kept;
}

int TouchTracker::FindHeld(ContactKey key) const {
  for (int i = 0; i < count_; ++i)
    if (!slots_[i].released && slots_[i].key == key) return i;
  return -1;
}

bool TouchTracker::IsHeld(ContactKey key) const { return FindHeld(key) >= 0; }

int TouchTracker::FreeFingerId() const {
  for (int id = 0;; ++id) {
    bool used = false;
    for (int i = 0; i < count_ && !used; ++i) used = slots_[i].touch.fingerId == id;
    if (!used) return id;
  }
}

bool TouchTracker::Press(ContactKey key, Vec2 position) {
  if (FindHeld(key) >= 0) return false;
  if (count_ == kCapacity) return false;
  if (!multiTouchEnabled)
    for (int i = 0; i < count_; ++i)
      if (!slots_[i].released) return false;
  Slot& s = slots_[count_];
  s = Slot{};
  s.key = key;
  // count_ has not grown yet, so the new slot itself is not searched. With ids 0 and 2 in use the
  // result is 1.
  s.touch.fingerId = FreeFingerId();
  s.touch.position = position;
  s.touch.phase = TouchPhase::Began;
  s.touch.source = key.source;
  s.lastFramePosition = position;
  ++count_;
  return true;
}

void TouchTracker::Move(ContactKey key, Vec2 position) {
  const int i = FindHeld(key);
  if (i < 0) return;
  Slot& s = slots_[i];
  s.touch.position = position;
  s.touch.deltaPosition = position - s.lastFramePosition;
  // A touch that began this frame stays Began even if it moves; only its position and delta
  // change.
  if (s.touch.phase == TouchPhase::Stationary && !(position == s.lastFramePosition))
    s.touch.phase = TouchPhase::Moved;
}

void TouchTracker::Release(ContactKey key, Vec2 position) {
  const int i = FindHeld(key);
  if (i < 0) return;
  // Must come before released is set, since Move ignores a released touch.
  Move(key, position);
  Slot& s = slots_[i];
  s.released = true;
  if (s.touch.phase == TouchPhase::Began)
    s.endNextFrame = true;  // keep the tap visible as Began this frame
  else
    s.touch.phase = TouchPhase::Ended;
}

void TouchTracker::MoveSource(TouchSource source, Vec2 position) {
  for (int i = 0; i < count_; ++i)
    if (!slots_[i].released && slots_[i].key.source == source) Move(slots_[i].key, position);
}

void TouchTracker::CancelAll() {
  for (int i = 0; i < count_; ++i) {
    Slot& s = slots_[i];
    if (s.released && !s.endNextFrame) continue;
    s.released = true;
    s.endNextFrame = false;
    s.touch.phase = TouchPhase::Canceled;
  }
}

void TouchTracker::Clear() { count_ = 0; }

const Touch& TouchTracker::touch(int index) const {
  if (index < 0 || index >= count_) return kNoTouch;
  return slots_[index].touch;
}

}  // namespace zz
