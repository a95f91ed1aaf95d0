/*
 * Runs tweens from a pool of slots. Slots in use form a doubly linked list in the order of their
 * making, and free ones a singly linked list through the same next field. Start fills a slot and
 * returns its index and generation, by which the chained setters find it again; once a frame
 * AfterRoutines walks the list, steps each due tween and releases those that ended. Callables may
 * make or kill tweens in mid-step, so a slot whose callable is running is marked and released
 * after it returns.
 */
#include "engine/core/tween.h"

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/time.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace zz {
namespace {

// Marks the end of a list; 0 would not do, being the index of a real slot.
constexpr uint32_t kNone = 0xFFFFFFFFu;
constexpr uint32_t kChunkSlots = 128;
// Frame deltas are floats: a tween of 0.1 s at 1/60 s a frame ends on its sixth frame, not its
// seventh, even though six float deltas may sum a hair short.
constexpr double kSlackSeconds = 1e-6;
// After the input systems and physics, alone in the tween phase.
constexpr int kSystemOrder = 0;

enum class SlotState : uint8_t {
  Free,
  Live,        // waiting on its delay or running
  Completing,  // end value written, action running
  Killed,      // killed while one of its callables ran; released when that returns
};

// Raw storage filled by memcpy and dropped without a destructor call, so a callable kept here must
// be trivially copyable and must not own anything.
struct Callable {
  alignas(16) unsigned char bytes[detail::kTweenCallableBytes];
};

struct Slot {
  // Goes up at each release, so handles to a former tween in this slot stop matching.
  uint32_t generation = 1;
  SlotState state = SlotState::Free;
  bool busy = false;  // one of its callables is on the stack
  bool started = false;
  bool ignoreTimeScale = false;
  // Tells "had no link" from "the linked object is gone": the Ref is null in both cases.
  bool targetLinked = false;
  bool ownerLinked = false;
  bool hasAction = false;
  detail::TweenMode mode = detail::TweenMode::To;
  uint8_t dims = 1;
  uint32_t prev = kNone;
  uint32_t next = kNone;
  uint64_t bornFrame = 0;
  const void* target = nullptr;
  Ref<const Object> targetLink;  // the target itself, when it is an Object
  Ref<const Object> ownerLink;   // SetLink
  EaseSpec ease;
  float delay = 0;
  float duration = 0;
  float vibrations = 0;
  float elasticity = 0;
  uint32_t seed = 0;
  double elapsed = 0;
  float start[4] = {};
  float value[4] = {};
  void (*read)(const unsigned char*, float*) = nullptr;
  void (*write)(const unsigned char*, const float*) = nullptr;
  void (*action)(const unsigned char*) = nullptr;
  Callable accessor;
  Callable actionBytes;
};

// NaN, infinity and negative values become 0: no delay, or a tween that completes on its first
// step.
float Finite(float v) { return std::isfinite(v) && v > 0 ? v : 0; }

class TweenSystem final : public FrameSystem {
 public:
  static TweenSystem& Get() {
    static TweenSystem* system = [] {
      auto* s = new TweenSystem();  // lives as long as the engine, which is never destroyed
      Engine::Get().AddSystem(s, kSystemOrder);
      return s;
    }();
    return *system;
  }

  void AfterRoutines() override { Advance(); }
  void OnReset() override { KillAll(); }

  TweenHandle Start(const detail::TweenRequest& r) {
    const uint32_t i = Acquire();
    Slot& s = At(i);
    s.state = SlotState::Live;
    // Slots are reused, so what a former tween left set is put back here.
    s.busy = s.started = s.ignoreTimeScale = s.hasAction = false;
    s.mode = r.mode;
    s.dims = static_cast<uint8_t>(r.dims < 1 ? 1 : (r.dims > 4 ? 4 : r.dims));
    s.bornFrame = Time::frameCount();
    s.target = r.target;
    s.targetLinked = r.link != nullptr;
    s.targetLink = r.link;
    s.ownerLinked = false;
    s.ease = EaseSpec();
    s.delay = 0;
    s.duration = Finite(r.duration);
    s.vibrations = r.vibrations;
    s.elasticity = r.elasticity;
    // A new number for each tween, so shakes started together with equal settings do not share a
    // seed.
    s.seed = ++shakeSeed_;
    s.elapsed = 0;
    std::memcpy(s.value, r.value, sizeof(s.value));
    std::memset(s.start, 0, sizeof(s.start));
    s.read = r.read;
    s.write = r.write;
    s.action = nullptr;
    // accessorSize must not exceed kTweenCallableBytes, the size of the buffer.
    std::memcpy(s.accessor.bytes, r.accessor, r.accessorSize);
    ++live_;
    return {i, s.generation};
  }

  // The slot of a tween that has not ended, or null.
  Slot* Find(TweenHandle h) {
    if (!h || h.index >= capacity()) return nullptr;
    Slot& s = At(h.index);
    // A tween that is completing or killed counts as ended: an action asking after its own tween
    // finds it inactive, and killing it there returns false.
    return (s.generation == h.generation && s.state == SlotState::Live) ? &s : nullptr;
  }

  // A second action replaces the first, and one given to an ended tween is ignored. The size must
  // fit the buffer, as for the accessor.
  void SetAction(TweenHandle h, void (*invoke)(const unsigned char*), const void* bytes,
                 std::size_t size) {
    Slot* s = Find(h);
    if (!s) return;
    std::memcpy(s->actionBytes.bytes, bytes, size);
    s->action = invoke;
    s->hasAction = true;
  }

  bool Kill(TweenHandle h) {
    if (!Find(h)) return false;
    KillSlot(h.index);
    return true;
  }

  int Kill(const void* target) {
    int killed = 0;
    for (uint32_t i = head_; i != kNone;) {
      Slot& s = At(i);
      // Read before the kill, because releasing the slot makes next point into the free list.
      const uint32_t next = s.next;
      if (s.state == SlotState::Live && s.target == target) {
        KillSlot(i);
        ++killed;
      }
      i = next;
    }
    return killed;
  }

  // Takes in completing tweens too. A slot whose callable is running stays in the list as Killed
  // until the pass releases it.
  void KillAll() {
    for (uint32_t i = head_; i != kNone;) {
      const uint32_t next = At(i).next;
      KillSlot(i);
      i = next;
    }
  }

  int CountOf(const void* target) {
    int n = 0;
    for (uint32_t i = head_; i != kNone; i = At(i).next)
      if (At(i).state == SlotState::Live && At(i).target == target) ++n;
    return n;
  }

  int live() const { return live_; }
  uint32_t capacity() const { return static_cast<uint32_t>(chunks_.size()) * kChunkSlots; }

  void Reserve(uint32_t slots) {
    while (capacity() < slots) Grow();
  }

 private:
  TweenSystem() {
    chunks_.reserve(64);
    Grow();
  }

  Slot& At(uint32_t i) { return chunks_[i / kChunkSlots][i % kChunkSlots]; }

  void Grow() {
    const uint32_t base = capacity();
    chunks_.push_back(std::make_unique<Slot[]>(kChunkSlots));
    // Pushed from the last to the first, so the lowest index of the chunk is handed out first.
    for (uint32_t k = kChunkSlots; k-- > 0;) {
      At(base + k).next = freeHead_;
      freeHead_ = base + k;
    }
  }

  uint32_t Acquire() {
    if (freeHead_ == kNone) Grow();
    const uint32_t i = freeHead_;
    Slot& s = At(i);
    freeHead_ = s.next;
    // Joins at the tail, which keeps the list in order of making and lets a running pass reach the
    // new slot.
    s.prev = tail_;
    s.next = kNone;
    if (tail_ != kNone) At(tail_).next = i; else head_ = i;
    tail_ = i;
    return i;
  }

  void Release(uint32_t i) {
    Slot& s = At(i);
    if (s.prev != kNone) At(s.prev).next = s.next; else head_ = s.next;
    if (s.next != kNone) At(s.next).prev = s.prev; else tail_ = s.prev;
    // A completing or killed slot was already taken off the count when it left Live; counting it
    // again would drive the total too low.
    if (s.state == SlotState::Live) --live_;
    s.state = SlotState::Free;
    s.targetLink = nullptr;
    s.ownerLink = nullptr;
    s.target = nullptr;
    // Skips 0 when the counter wraps, so a slot in use has a generation of at least 1.
    if (++s.generation == 0) s.generation = 1;
    s.prev = kNone;
    s.next = freeHead_;
    freeHead_ = i;
  }

  // A tween whose callable is running cannot give up its slot yet: the pass does it after.
  void KillSlot(uint32_t i) {
    Slot& s = At(i);
    if (s.state == SlotState::Free) return;
    if (s.busy) {
      // Counted off at once, since Release will find the state Killed and leave the count alone.
      if (s.state == SlotState::Live) --live_;
      s.state = SlotState::Killed;
      return;
    }
    Release(i);
  }

  void Advance() {
    const uint64_t frame = Time::frameCount();
    const double scaled = Time::deltaTime();
    const double real = Time::unscaledDeltaTime();
    // The walk survives changes made by callables: the current slot is busy and so stays linked, a
    // released neighbour mends s.next, and a new tween joins the tail.
    for (uint32_t i = head_; i != kNone;) {
      Slot& s = At(i);
      bool ended = false;
      // A tween takes its first step in the frame after its making. Without this, an action that
      // starts an instant tween with the same action would keep this loop going for ever.
      if (s.state == SlotState::Live && s.bornFrame != frame)
        ended = Step(s, s.ignoreTimeScale ? real : scaled);
      // Read after the step: its callables may have killed or made other tweens.
      const uint32_t next = s.next;
      if (ended || s.state != SlotState::Live) Release(i);
      i = next;
    }
  }

  // Advances one tween by `dt` seconds; true when it has ended (completed or lost its link).
  bool Step(Slot& s, double dt) {
    // A destroyed target or owner ends the tween without a word.
    if ((s.targetLinked && !s.targetLink) || (s.ownerLinked && !s.ownerLink)) return true;
    // Counts the delay as well, in scaled or real seconds as the caller chose.
    s.elapsed += dt;
    if (!s.started) {
      if (s.elapsed + kSlackSeconds < s.delay) return false;
      s.started = true;
      s.busy = true;
      // The start value is read when the delay is over, so changes made to the property while
      // waiting are taken into account.
      s.read(s.accessor.bytes, s.start);
      s.busy = false;
      // The read callable may have killed this tween; nothing is written then.
      if (s.state != SlotState::Live) return true;
    }
    // Time beyond the delay is not lost: with a delay of 0.3 s and steps of 0.25 s, the second
    // step starts the tween at 0.2 s.
    const double position = s.elapsed - s.delay;
    // A duration of 0 counts as done, which also keeps it out of the division below.
    const bool done = s.duration <= 0 || position + kSlackSeconds >= s.duration;
    float out[4];
    Sample(s, done ? 1.0f : static_cast<float>(position / s.duration), done, out);
    s.busy = true;
    s.write(s.accessor.bytes, out);
    // The write may have killed the tween, and then its action does not run. The state and count
    // change before the action, so the action sees its own tween as ended.
    if (done && s.state == SlotState::Live) {
      s.state = SlotState::Completing;
      --live_;
      if (s.hasAction) s.action(s.actionBytes.bytes);
    }
    s.busy = false;
    return done || s.state != SlotState::Live;
  }

  static void Sample(const Slot& s, float t, bool done, float* out) {
    switch (s.mode) {
      case detail::TweenMode::To: {
        if (done) {
          // Copied, not computed, so the tween lands exactly on its end value whatever the ease or
          // the rounding.
          for (int k = 0; k < 4; ++k) out[k] = s.value[k];
          return;
        }
        const float e = Evaluate(s.ease, t);
        // From 10 to 20, an e of 0.5 gives 15; an e above 1 goes past the end, 1.1 giving 21.
        for (int k = 0; k < 4; ++k) out[k] = s.start[k] + (s.value[k] - s.start[k]) * e;
        return;
      }
      case detail::TweenMode::Punch: {
        // Here value is an offset from the start, not an end: start 1, value 0.2 and a factor of
        // 0.5 give 1.1. The factor 0 at the end puts the start value back exactly.
        const float f = done ? 0.0f : PunchShape(t, s.vibrations, s.elasticity);
        for (int k = 0; k < 4; ++k) out[k] = s.start[k] + s.value[k] * f;
        return;
      }
      case detail::TweenMode::Shake:
        for (int k = 0; k < 4; ++k) {
          const auto axis = static_cast<uint32_t>(k);
          // The component's number goes in beside the seed, so the components need not move in
          // step. As with a punch, the last write restores the start.
          const float f = done ? 0.0f : ShakeShape(t, s.vibrations, s.seed, axis);
          out[k] = s.start[k] + s.value[k] * f;
        }
        return;
    }
  }

  // Growing the vector moves the pointers, not the slots, so a Slot reference held while a
  // callable makes new tweens stays valid.
  std::vector<std::unique_ptr<Slot[]>> chunks_;
  uint32_t head_ = kNone;  // live tweens in the order they were made
  uint32_t tail_ = kNone;
  uint32_t freeHead_ = kNone;
  int live_ = 0;
  uint32_t shakeSeed_ = 0;
};

// Registered before main, so the first tween made never adds a system while the engine is
// walking its list of systems mid-frame.
[[maybe_unused]] const bool kInstalledAtStartUp = (TweenSystem::Get(), true);

}  // namespace

namespace detail {

TweenHandle StartTween(const TweenRequest& request) { return TweenSystem::Get().Start(request); }

void SetTweenAction(TweenHandle handle, void (*invoke)(const unsigned char*), const void* bytes,
                    std::size_t size) {
  TweenSystem::Get().SetAction(handle, invoke, bytes, size);
}

}  // namespace detail

// --- Tween ---

Tween& Tween::SetEase(EaseSpec ease) {
  // On an ended tween the setters change nothing, and still return the tween so that a chain goes
  // on.
  if (Slot* s = TweenSystem::Get().Find(handle_)) s->ease = ease;
  return *this;
}

Tween& Tween::SetEase(Ease ease, float overshootOrAmplitude) {
  // The one number is the amplitude of an elastic ease and the overshoot of any other.
  return SetEase(EaseSpec::IsElastic(ease) ? EaseSpec::Elastic(ease, overshootOrAmplitude)
                                           : EaseSpec::Back(ease, overshootOrAmplitude));
}

Tween& Tween::SetEase(Ease ease, float amplitude, float period) {
  return SetEase(EaseSpec::Elastic(ease, amplitude, period));
}

Tween& Tween::SetDelay(float seconds) {
  // Ignored once started: progress is measured from the end of the delay, so a later change would
  // make the value jump.
  if (Slot* s = TweenSystem::Get().Find(handle_); s && !s->started) s->delay = Finite(seconds);
  return *this;
}

Tween& Tween::SetIgnoreTimeScale(bool ignore) {
  if (Slot* s = TweenSystem::Get().Find(handle_)) s->ignoreTimeScale = ignore;
  return *this;
}

Tween& Tween::SetLink(const Object* owner) {
  if (Slot* s = TweenSystem::Get().Find(handle_)) {
    // Null removes the link; another owner replaces the former one.
    s->ownerLinked = owner != nullptr;
    s->ownerLink = owner;
  }
  return *this;
}

bool Tween::IsActive() const { return Tweens::IsActive(handle_); }
void Tween::Kill() { Tweens::Kill(handle_); }

// --- Tweens ---

Tween Tweens::Move(Node* node, Vec3 world, float seconds) {
  return To(node, &Node::position, &Node::SetPosition, world, seconds);
}
Tween Tweens::MoveX(Node* node, float worldX, float seconds) {
  // Each write reads the position afresh and changes x alone, so a MoveY on the same node can run
  // beside it.
  return To(
      node, [node] { return node->position().x; },
      [node](float x) { Vec3 p = node->position(); p.x = x; node->SetPosition(p); }, worldX,
      seconds);
}
Tween Tweens::MoveY(Node* node, float worldY, float seconds) {
  return To(
      node, [node] { return node->position().y; },
      [node](float y) { Vec3 p = node->position(); p.y = y; node->SetPosition(p); }, worldY,
      seconds);
}
Tween Tweens::LocalMove(Node* node, Vec3 local, float seconds) {
  return To(node, &Node::localPosition, &Node::SetLocalPosition, local, seconds);
}
Tween Tweens::LocalMoveX(Node* node, float localX, float seconds) {
  // As MoveX, but relative to the parent, so the tween does not work against a parent that moves.
  return To(
      node, [node] { return node->localPosition().x; },
      [node](float x) { Vec3 p = node->localPosition(); p.x = x; node->SetLocalPosition(p); },
      localX, seconds);
}
Tween Tweens::LocalMoveY(Node* node, float localY, float seconds) {
  return To(
      node, [node] { return node->localPosition().y; },
      [node](float y) { Vec3 p = node->localPosition(); p.y = y; node->SetLocalPosition(p); },
      localY, seconds);
}
Tween Tweens::Scale(Node* node, Vec3 scale, float seconds) {
  return To(node, &Node::localScale, &Node::SetLocalScale, scale, seconds);
}
Tween Tweens::Scale(Node* node, float uniform, float seconds) {
  return Scale(node, Vec3(uniform, uniform, uniform), seconds);
}
Tween Tweens::LocalRotate(Node* node, Vec3 eulerDegrees, float seconds) {
  // The three angles are blended as plain numbers, not along the shortest turn: a start read as
  // 350 with an end of 10 runs down through 180.
  return To(node, &Node::localEulerAngles, &Node::SetLocalEulerAngles, eulerDegrees, seconds);
}
Tween Tweens::PunchLocalPosition(Node* node, Vec3 punch, float seconds, float vibrations,
                                 float elasticity) {
  return Punch(node, &Node::localPosition, &Node::SetLocalPosition, punch, seconds, vibrations,
               elasticity);
}
Tween Tweens::PunchScale(Node* node, Vec3 punch, float seconds, float vibrations,
                         float elasticity) {
  return Punch(node, &Node::localScale, &Node::SetLocalScale, punch, seconds, vibrations,
               elasticity);
}
Tween Tweens::ShakeLocalPosition(Node* node, Vec3 strength, float seconds, float jolts) {
  return Shake(node, &Node::localPosition, &Node::SetLocalPosition, strength, seconds, jolts);
}

// Null is stopped here, as it would otherwise match the tweens that were made without a target.
int Tweens::Kill(const void* target) { return target ? TweenSystem::Get().Kill(target) : 0; }
bool Tweens::Kill(TweenHandle handle) { return TweenSystem::Get().Kill(handle); }
void Tweens::KillAll() { TweenSystem::Get().KillAll(); }
bool Tweens::IsActive(TweenHandle handle) { return TweenSystem::Get().Find(handle) != nullptr; }
int Tweens::CountOf(const void* target) { return TweenSystem::Get().CountOf(target); }
int Tweens::activeCount() { return TweenSystem::Get().live(); }
int Tweens::capacity() { return static_cast<int>(TweenSystem::Get().capacity()); }
void Tweens::Reserve(int slots) {
  // A negative count would become a huge unsigned one. Capacity grows by whole chunks of 128, so
  // asking for 200 gives 256.
  if (slots > 0) TweenSystem::Get().Reserve(static_cast<uint32_t>(slots));
}
// Creates the system and adds it to the engine if that has not happened yet; further calls change
// nothing.
void Tweens::Install() { TweenSystem::Get(); }

}  // namespace zz
