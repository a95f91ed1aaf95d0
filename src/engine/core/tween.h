// Tweens: a property of a target animated from its value when the tween starts to an end value
// over a duration, with a delay, an ease and an action on completion.
//
//   // A node's own shortcuts (world units, seconds):
//   Tweens::LocalMoveX(camera, 0.5f, 0.15f).SetEase(Ease::InOutSine).SetDelay(0.3f);
//   // Any property through a getter and a setter (the target is the key Kill uses):
//   Tweens::To(sprite, [sprite] { return sprite->color; },
//              [sprite](Color c) { sprite->color = c; }, Color(1, 0, 0), 0.1f);
//   // A public field, and an action when it is done:
//   Tweens::To(ring, &Ring::fill, 0.0f, 5.0f).SetEase(Ease::Linear)
//       .OnComplete([this] { Lapse(); });
//   Tweens::Kill(sprite);  // stops its tweens where they stand; their actions never run
//
// Timing. Tweens advance in the frame's tween phase (after routines), in scaled game time unless
// SetIgnoreTimeScale() is asked, starting with the frame after the one they were made in. A
// tween first waits its delay, then reads its start value and runs for its duration; the end
// value is written exactly, then the completion action runs, once. Tweens are advanced in the
// order they were made, so a delayed tween on the same property starts where an earlier one
// ended in that frame.
//
// Lifetime. A target that is an engine Object (a node or a component) links the tween to it: the
// tween stops silently once that object is destroyed. A target that is not an Object (a material,
// a plain struct) should be linked to the Object that owns it with SetLink(). An engine reset
// kills every tween.
//
// Memory. Tweens live in a pool of slots that grows only when every slot is in use; getters,
// setters and actions are copied into the slot, so they must be small (64 bytes) and trivially
// copyable: capture pointers and plain values, never strings, std::function or Refs. Starting,
// running and finishing a tween then never reaches the heap.
#pragma once

#include "engine/core/ease.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace zz {

class Node;

struct TweenHandle {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0: no tween
  explicit operator bool() const { return generation != 0; }
  bool operator==(const TweenHandle&) const = default;
};

// The value kinds a tween animates, as up to four floats.
template <class V>
struct TweenValue;
template <>
struct TweenValue<float> {
  static constexpr int kDims = 1;
  static void Store(float v, float* out) { out[0] = v; }
  static float Load(const float* in) { return in[0]; }
};
template <>
struct TweenValue<Vec2> {
  static constexpr int kDims = 2;
  static void Store(Vec2 v, float* out) { out[0] = v.x; out[1] = v.y; }
  static Vec2 Load(const float* in) { return {in[0], in[1]}; }
};
template <>
struct TweenValue<Vec3> {
  static constexpr int kDims = 3;
  static void Store(Vec3 v, float* out) { out[0] = v.x; out[1] = v.y; out[2] = v.z; }
  static Vec3 Load(const float* in) { return {in[0], in[1], in[2]}; }
};
template <>
struct TweenValue<Color> {
  static constexpr int kDims = 4;
  static void Store(Color c, float* out) { out[0] = c.r; out[1] = c.g; out[2] = c.b; out[3] = c.a; }
  static Color Load(const float* in) { return {in[0], in[1], in[2], in[3]}; }
};

template <class V>
concept Tweenable = requires { TweenValue<V>::kDims; };

namespace detail {

inline constexpr std::size_t kTweenCallableBytes = 64;

template <class F>
consteval bool CheckTweenCallable() {
  static_assert(std::is_trivially_copyable_v<F> && std::is_trivially_destructible_v<F>,
                "a tween getter, setter or action may capture only pointers and plain values");
  static_assert(sizeof(F) <= kTweenCallableBytes, "a tween callable may capture at most 64 bytes");
  static_assert(alignof(F) <= 16, "a tween callable may not be over-aligned");
  return true;
}

// Calls a getter: a member pointer on the target, or a callable of no arguments.
template <class T, class G>
decltype(auto) CallGet(const G& get, T* target) {
  if constexpr (std::is_member_pointer_v<G>)
    return std::invoke(get, target);
  else
    return get();
}
template <class T, class S, class V>
void CallSet(const S& set, T* target, const V& v) {
  if constexpr (std::is_member_pointer_v<S>)
    std::invoke(set, target, v);
  else
    set(v);
}
template <class T, class G>
using GetValueT =
    std::remove_cvref_t<decltype(CallGet(std::declval<const G&>(), std::declval<T*>()))>;

template <class T, class V, class G, class S>
struct Accessor {
  T* target;
  G get;
  S set;
  static void Read(const unsigned char* bytes, float* out) {
    const auto& a = *std::launder(reinterpret_cast<const Accessor*>(bytes));
    TweenValue<V>::Store(static_cast<V>(CallGet(a.get, a.target)), out);
  }
  static void Write(const unsigned char* bytes, const float* in) {
    const auto& a = *std::launder(reinterpret_cast<const Accessor*>(bytes));
    CallSet(a.set, a.target, TweenValue<V>::Load(in));
  }
};

template <class F>
void InvokeAction(const unsigned char* bytes) {
  (*std::launder(reinterpret_cast<const F*>(bytes)))();
}

enum class TweenMode : uint8_t { To, Punch, Shake };

struct TweenRequest {
  const void* target = nullptr;
  const Object* link = nullptr;
  TweenMode mode = TweenMode::To;
  int dims = 1;
  float value[4] = {};  // To: the end value; Punch: the punch; Shake: the strength
  float duration = 0;
  float vibrations = 0;
  float elasticity = 0;
  void (*read)(const unsigned char*, float*) = nullptr;
  void (*write)(const unsigned char*, const float*) = nullptr;
  const void* accessor = nullptr;
  std::size_t accessorSize = 0;
};

TweenHandle StartTween(const TweenRequest& request);
void SetTweenAction(TweenHandle handle, void (*invoke)(const unsigned char*), const void* bytes,
                    std::size_t size);

template <class T, class G, class S>
TweenHandle Start(TweenMode mode, T* target, const G& get, const S& set,
                  const GetValueT<T, G>& value, float duration, float vibrations = 0,
                  float elasticity = 0) {
  using V = GetValueT<T, G>;
  static_assert(Tweenable<V>, "a tween animates a float, Vec2, Vec3 or Color");
  using A = Accessor<T, V, G, S>;
  static_assert(CheckTweenCallable<A>());
  const A accessor{target, get, set};
  TweenRequest r;
  r.target = static_cast<const void*>(target);
  if constexpr (std::is_base_of_v<Object, T>) r.link = target;
  r.mode = mode;
  r.dims = TweenValue<V>::kDims;
  TweenValue<V>::Store(value, r.value);
  r.duration = duration;
  r.vibrations = vibrations;
  r.elasticity = elasticity;
  r.read = &A::Read;
  r.write = &A::Write;
  r.accessor = &accessor;
  r.accessorSize = sizeof(A);
  return StartTween(r);
}

}  // namespace detail

// One running tween: set its options right after making it (they are read when it advances).
// A Tween whose tween has ended or been killed ignores every setting.
class Tween {
 public:
  Tween() = default;
  explicit Tween(TweenHandle handle) : handle_(handle) {}

  // The default is Ease::OutQuad.
  Tween& SetEase(EaseSpec ease);
  // Back: the overshoot; elastic: the amplitude (below 1 counts as 1).
  Tween& SetEase(Ease ease, float overshootOrAmplitude);
  // Elastic: amplitude and period (a share of the duration).
  Tween& SetEase(Ease ease, float amplitude, float period);
  // Seconds before the tween reads its start value and begins (scaled unless time is ignored).
  Tween& SetDelay(float seconds);
  // Runs on real time, so the time scale neither slows nor stops it (menus).
  Tween& SetIgnoreTimeScale(bool ignore = true);
  // Also stops the tween silently once `owner` is destroyed (null: drops that link; a target
  // that is an Object stays linked to itself).
  Tween& SetLink(const Object* owner);
  // Runs once after the end value is written; never after a kill or a destroyed link.
  template <class F>
  Tween& OnComplete(F action) {
    static_assert(std::is_invocable_v<const F&>, "a completion action takes no arguments");
    static_assert(detail::CheckTweenCallable<F>());
    detail::SetTweenAction(handle_, &detail::InvokeAction<F>, &action, sizeof(F));
    return *this;
  }

  TweenHandle handle() const { return handle_; }
  operator TweenHandle() const { return handle_; }  // NOLINT: a Tween is its handle
  bool IsActive() const;
  void Kill();

 private:
  TweenHandle handle_;
};

class Tweens {
 public:
  // --- any property: a getter and a setter (callables of no / one argument, or member
  // pointers of the target's class), from the current value to `to` over `seconds` ---
  template <class T, class G, class S>
  static Tween To(T* target, G get, S set, const detail::GetValueT<T, G>& to, float seconds) {
    return Tween(detail::Start(detail::TweenMode::To, target, get, set, to, seconds));
  }
  // A public field of the target.
  template <class T, class V>
  static Tween To(T* target, V T::*field, const std::type_identity_t<V>& to, float seconds) {
    return To(target, field, [target, field](const V& v) { target->*field = v; }, to, seconds);
  }
  // Adds `punch` x PunchShape(progress) to the value at the start and comes back to it exactly.
  // `vibrations`: full swings over the duration; `elasticity` 0 ... 1 (see PunchShape). The ease
  // setting does not apply.
  template <class T, class G, class S>
  static Tween Punch(T* target, G get, S set, const detail::GetValueT<T, G>& punch, float seconds,
                     float vibrations = 10, float elasticity = 1) {
    return Tween(detail::Start(detail::TweenMode::Punch, target, get, set, punch, seconds,
                               vibrations, elasticity));
  }
  // Jolts the value by up to `strength` on each axis `jolts` times, dying out, and ends exactly
  // at the start value. The ease setting does not apply.
  template <class T, class G, class S>
  static Tween Shake(T* target, G get, S set, const detail::GetValueT<T, G>& strength,
                     float seconds, float jolts = 10) {
    return Tween(
        detail::Start(detail::TweenMode::Shake, target, get, set, strength, seconds, jolts));
  }

  // --- node shortcuts (world units, degrees, seconds); the node is the target ---
  static Tween Move(Node* node, Vec3 world, float seconds);
  static Tween MoveX(Node* node, float worldX, float seconds);
  static Tween MoveY(Node* node, float worldY, float seconds);
  static Tween LocalMove(Node* node, Vec3 local, float seconds);
  static Tween LocalMoveX(Node* node, float localX, float seconds);
  static Tween LocalMoveY(Node* node, float localY, float seconds);
  static Tween Scale(Node* node, Vec3 scale, float seconds);
  static Tween Scale(Node* node, float uniform, float seconds);
  static Tween LocalRotate(Node* node, Vec3 eulerDegrees, float seconds);
  static Tween PunchLocalPosition(Node* node, Vec3 punch, float seconds, float vibrations = 10,
                                  float elasticity = 1);
  static Tween PunchScale(Node* node, Vec3 punch, float seconds, float vibrations = 10,
                          float elasticity = 1);
  static Tween ShakeLocalPosition(Node* node, Vec3 strength, float seconds, float jolts = 10);

  // Stops every tween of `target` where it stands, without completions. Returns how many.
  static int Kill(const void* target);
  // Stops one tween; false when it had already ended.
  static bool Kill(TweenHandle handle);
  static void KillAll();
  static bool IsActive(TweenHandle handle);
  // Tweens of `target` that have not ended (waiting on their delay or running).
  static int CountOf(const void* target);
  static int activeCount();
  // Slots in the pool; it grows when every slot is in use.
  static int capacity();
  // Grows the pool to at least `slots` now, so play never has to.
  static void Reserve(int slots);
  // Attaches the tween system to the engine (done at start-up and on first use; idempotent).
  static void Install();
};

}  // namespace zz
