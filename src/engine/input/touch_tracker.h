// TouchTracker: the phase bookkeeping of touches across frames, in fixed arrays.
//
//   tracker.BeginFrame();                    // Ended touches go, Began/Moved become Stationary
//   tracker.Press({TouchSource::Mouse, 0}, {100, 200});
//   tracker.Release({TouchSource::Mouse, 0}, {100, 200});   // same frame: ends next frame
//
// A touch that begins and ends in the same frame reports Began in that frame and Ended in the
// next, so a quick tap is never lost. Each contact has a key (its source and the source's own
// id: SDL finger id, key code, gamepad); a second press of a held key makes nothing.
#pragma once

#include "engine/input/touch.h"

#include <array>
#include <cstdint>

namespace zz {

struct ContactKey {
  TouchSource source = TouchSource::Finger;
  int64_t id = 0;
  constexpr bool operator==(const ContactKey&) const = default;
};

class TouchTracker {
 public:
  static constexpr int kCapacity = 10;

  // Starts a frame: drops touches reported Ended or Canceled in the last frame, ends the ones
  // released in the same frame they began, and makes held touches Stationary.
  void BeginFrame();

  // A new contact; false when it is ignored (already held, no room, or multi-touch is off and
  // another touch is held).
  bool Press(ContactKey key, Vec2 position);
  // The contact moved (no effect for a contact that is not held).
  void Move(ContactKey key, Vec2 position);
  // The contact let go at `position`.
  void Release(ContactKey key, Vec2 position);
  // Moves every held contact of a source (the mouse pointer drags all its buttons' touches).
  void MoveSource(TouchSource source, Vec2 position);
  // Every held touch becomes Canceled (focus lost).
  void CancelAll();
  // Forgets everything at once (engine reset).
  void Clear();

  bool multiTouchEnabled = true;

  int count() const { return count_; }
  const Touch& touch(int index) const;
  // True while `key` holds a touch that has not been released.
  bool IsHeld(ContactKey key) const;

 private:
  struct Slot {
    Touch touch;
    ContactKey key;
    Vec2 lastFramePosition;
    bool released = false;     // let go; reports Ended (or Canceled) from the next frame on
    bool endNextFrame = false; // began and was released in the same frame
  };
  int FindHeld(ContactKey key) const;
  int FreeFingerId() const;

  std::array<Slot, kCapacity> slots_{};
  int count_ = 0;
};

}  // namespace zz
