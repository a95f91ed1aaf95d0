#include "engine/core/routine.h"

#include "engine/core/time.h"

#include <algorithm>
#include <array>
#include <new>
#include <vector>

namespace zz {
namespace {

// Coroutine frames by size class (64 bytes to 8 KiB); freed blocks are kept for reuse.
class FramePool {
 public:
  static constexpr std::size_t kMinShift = 6;
  static constexpr std::size_t kClasses = 8;

  void* Allocate(std::size_t size) {
    std::size_t c = ClassOf(size);
    if (c >= kClasses) return ::operator new(size);
    if (FreeBlock* block = free_[c]) {
      free_[c] = block->next;
      --freeCount_[c];
      return block;
    }
    return ::operator new(std::size_t{1} << (c + kMinShift));
  }
  void Free(void* p, std::size_t size) {
    std::size_t c = ClassOf(size);
    if (c >= kClasses) {
      ::operator delete(p);
      return;
    }
    auto* block = static_cast<FreeBlock*>(p);
    block->next = free_[c];
    free_[c] = block;
    ++freeCount_[c];
  }
  // Keeps at least `count` free blocks in every size class up to the one of `bytes`.
  void Reserve(int count, std::size_t bytes) {
    const std::size_t last = std::min(ClassOf(bytes), kClasses - 1);
    for (std::size_t c = 0; c <= last; ++c)
      while (freeCount_[c] < count) Free(::operator new(std::size_t{1} << (c + kMinShift)), std::size_t{1} << (c + kMinShift));
  }

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  static std::size_t ClassOf(std::size_t size) {
    std::size_t c = 0;
    while ((std::size_t{1} << (c + kMinShift)) < size) ++c;
    return c;
  }
  std::array<FreeBlock*, kClasses> free_{};
  std::array<int, kClasses> freeCount_{};
};

FramePool& Pool() {
  static FramePool* pool = new FramePool();  // outlives every coroutine, even at exit
  return *pool;
}

struct Entry {
  uint32_t id;
  uint32_t parentId;
  const Component* owner;
  Routine::Handle handle;
  bool running = false;
  bool stopped = false;
  bool done = false;
};

// Looked at every frame: once made, one load and test (routines run on the main thread only).
std::vector<Entry>* g_entries = nullptr;

std::vector<Entry>& Entries() {
  if (!g_entries) {
    g_entries = new std::vector<Entry>();
    g_entries->reserve(256);
  }
  return *g_entries;
}

// Some entry has ended (done or stopped) since the last collection.
bool g_anyEnded = false;

uint32_t g_nextId = 1;
uint32_t g_startingParent = 0;  // the routine whose await started the routine being started

Entry* Find(uint32_t id) {
  for (Entry& e : Entries())
    if (e.id == id) return &e;
  return nullptr;
}

bool Live(const Entry& e) { return !e.done && !e.stopped; }

// Runs one routine until its next wait; marks it done at its end. Rethrows what it threw.
void Resume(uint32_t id) {
  Entry* e = Find(id);
  if (!e || !Live(*e)) return;
  Routine::Handle h = e->handle;
  h.promise().wait = RoutineWait::None;
  e->running = true;
  h.resume();
  e = Find(id);  // the list may have grown while it ran
  e->running = false;
  if (h.done()) e->done = g_anyEnded = true;
  if (std::exception_ptr ex = h.promise().exception) {
    h.promise().exception = nullptr;
    e->done = g_anyEnded = true;
    std::rethrow_exception(ex);
  }
}

bool Due(const Entry& e) {
  const auto& p = e.handle.promise();
  switch (p.wait) {
    case RoutineWait::None: return true;
    // A hair of slack so that frame times summed in floating point reach an exact wait.
    case RoutineWait::Scaled: return Time::timeAsDouble() + 1e-7 >= p.wakeAt;
    case RoutineWait::Real: return Time::unscaledTimeAsDouble() + 1e-7 >= p.wakeAt;
    case RoutineWait::NextFrame: return Time::frameCount() >= p.wakeFrame;
    case RoutineWait::Until: return p.predicate(p.predicateContext);
    case RoutineWait::Child: {
      const Entry* child = Find(p.childId);
      return !child || !Live(*child);
    }
  }
  return true;
}

void StopTree(uint32_t id) {
  for (Entry& e : Entries()) {
    if (e.id == id && !e.stopped) {
      e.stopped = g_anyEnded = true;
      for (Entry& c : Entries())
        if (c.parentId == id && !c.stopped) StopTree(c.id);
      return;
    }
  }
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) { return Pool().Allocate(size); }
void Routine::promise_type::operator delete(void* block, std::size_t size) { Pool().Free(block, size); }

void detail::TimedAwaiter::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.wait = kind;
  p.wakeAt = (kind == RoutineWait::Scaled ? Time::timeAsDouble() : Time::unscaledTimeAsDouble()) +
             static_cast<double>(seconds);
}

void detail::NextFrameAwaiter::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.wait = RoutineWait::NextFrame;
  p.wakeFrame = Time::frameCount() + 1;
}

bool Routine::ChildAwaiter::await_suspend(Handle parent) {
  const Entry* self = Find(parent.promise().id);
  const Component* owner = self ? self->owner : nullptr;
  g_startingParent = parent.promise().id;
  RoutineHandle child = RoutineScheduler::Start(const_cast<Component*>(owner), std::move(this->child));
  g_startingParent = 0;
  const Entry* c = Find(child.id);
  if (!c || !Live(*c)) return false;  // finished without waiting: carry on at once
  auto& p = parent.promise();
  p.wait = RoutineWait::Child;
  p.childId = child.id;
  return true;
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
  Routine::Handle h = routine.release();
  if (!h) return {};
  uint32_t id = g_nextId++;
  if (g_nextId == 0) g_nextId = 1;
  h.promise().id = id;
  Entries().push_back(Entry{id, g_startingParent, owner, h});
  g_startingParent = 0;
  Resume(id);
  return RoutineHandle{id};
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  if (handle) StopTree(handle.id);
}

void RoutineScheduler::StopAllOf(const Component* owner) {
  for (Entry& e : Entries())
    if (e.owner == owner && !e.stopped) StopTree(e.id);
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) {
  const Entry* e = Find(handle.id);
  return e && Live(*e);
}

size_t RoutineScheduler::RunningCount() {
  size_t n = 0;
  for (const Entry& e : Entries()) n += Live(e) ? 1 : 0;
  return n;
}

void RoutineScheduler::ResumeDue() {
  // Routines started during this pass ran already; they wait for the next frame's pass.
  const size_t count = Entries().size();
  for (size_t i = 0; i < count; ++i) {
    Entry& e = Entries()[i];
    if (!Live(e) || e.running || !Due(e)) continue;
    Resume(e.id);
  }
  Collect();
}

void RoutineScheduler::Collect() {
  if (!g_anyEnded) return;
  auto& entries = Entries();
  size_t keep = 0;
  bool endedStillRunning = false;
  for (size_t i = 0; i < entries.size(); ++i) {
    Entry e = entries[i];
    if (!Live(e) && !e.running) {
      e.handle.destroy();
      continue;
    }
    endedStillRunning |= !Live(e);
    entries[keep++] = e;
  }
  entries.resize(keep);
  g_anyEnded = endedStillRunning;
}

void RoutineScheduler::Reserve(int count, std::size_t frameBytes) {
  if (count <= 0) return;
  Pool().Reserve(count, frameBytes);
  auto& entries = Entries();
  entries.reserve(entries.size() + static_cast<std::size_t>(count));
}

void RoutineScheduler::Clear() {
  for (Entry& e : Entries()) e.stopped = true;
  g_anyEnded = true;
  Collect();
}

}  // namespace zz
