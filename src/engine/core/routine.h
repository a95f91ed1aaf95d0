// Routines: timed sequences written as C++20 coroutines and owned by a component.
//
//   Routine Blink(Component& self) {
//     for (int i = 0; i < 3; ++i) {
//       co_await Wait(0.1f);        // scaled game seconds
//       co_await WaitReal(0.5f);    // real seconds, ignoring timeScale
//       co_await NextFrame();
//       co_await WaitUntil([&] { return ready; });
//       co_await Child(self);       // runs another routine to its end
//     }
//   }
//   handle = component.StartRoutine(Blink(component));
//
// A routine runs at once until its first wait, then resumes during the frame's routine phase on
// the first frame whose time has reached its wake time. Coroutine frames come from a pool that
// keeps freed blocks, so a routine started during play does not reach the heap once warmed up.
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

namespace zz {

class Component;

struct RoutineHandle {
  uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

enum class RoutineWait : uint8_t { None, Scaled, Real, NextFrame, Until, Child };

class Routine {
 public:
  struct promise_type {
    RoutineWait wait = RoutineWait::None;
    double wakeAt = 0;                 // Scaled or Real
    uint64_t wakeFrame = 0;            // NextFrame
    bool (*predicate)(void*) = nullptr;  // Until
    void* predicateContext = nullptr;
    uint32_t childId = 0;              // Child
    uint32_t id = 0;
    std::exception_ptr exception;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { exception = std::current_exception(); }

    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size);
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;

  // Awaiting a routine inside another starts it with the same owner and waits for its end.
  struct ChildAwaiter;
  ChildAwaiter operator co_await() &&;
  bool valid() const { return static_cast<bool>(handle_); }

  Handle release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

struct Routine::ChildAwaiter {
  Routine child;
  bool await_ready() const noexcept { return !child.valid(); }
  bool await_suspend(Handle parent);
  void await_resume() const noexcept {}
};
inline Routine::ChildAwaiter Routine::operator co_await() && { return ChildAwaiter{std::move(*this)}; }

namespace detail {
struct TimedAwaiter {
  RoutineWait kind;
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};
struct NextFrameAwaiter {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};
template <class Pred>
struct UntilAwaiter {
  Pred pred;
  bool await_ready() { return pred(); }
  void await_suspend(Routine::Handle h) {
    auto& p = h.promise();
    p.wait = RoutineWait::Until;
    p.predicate = [](void* self) { return static_cast<UntilAwaiter*>(self)->pred(); };
    p.predicateContext = this;  // the awaiter lives in the coroutine frame while suspended
  }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Waits `seconds` of scaled game time.
inline detail::TimedAwaiter Wait(float seconds) { return {RoutineWait::Scaled, seconds}; }
// Waits `seconds` of real time.
inline detail::TimedAwaiter WaitReal(float seconds) { return {RoutineWait::Real, seconds}; }
// Waits for the next frame.
inline detail::NextFrameAwaiter NextFrame() { return {}; }
// Waits until pred() is true, checked once a frame (not at all when it is true already).
template <class Pred>
detail::UntilAwaiter<Pred> WaitUntil(Pred pred) { return {std::move(pred)}; }

// The engine's list of running routines.
class RoutineScheduler {
 public:
  static RoutineHandle Start(Component* owner, Routine routine);
  static void Stop(RoutineHandle handle);
  static void StopAllOf(const Component* owner);
  static bool IsRunning(RoutineHandle handle);
  static size_t RunningCount();
  // The frame's routine phase: resumes every routine whose wait is over.
  static void ResumeDue();
  // Frees the frames of finished and stopped routines (when none is on the stack).
  static void Collect();
  // Stops everything (engine reset).
  static void Clear();
  // Makes room, ahead of time, for `count` more routines to run at once, each with a coroutine
  // frame of up to `frameBytes` bytes: free frames of every size class up to it are kept ready
  // (a level's set-up calls this, so play starts routines without reaching the heap).
  static void Reserve(int count, std::size_t frameBytes = 1024);
};

}  // namespace zz
