// Base of nodes and components: a name, and a life token that weak references watch.
#pragma once

#include <memory>
#include <string>
#include <utility>

namespace zz {

class Object {
 public:
  explicit Object(std::string name = {}) : name_(std::move(name)) {}
  virtual ~Object() { life_->alive = false; }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // False from the moment the object is destroyed (it may still be in memory until the end
  // of the frame). A destroyed object counts as gone everywhere.
  bool alive() const { return life_->alive; }

 protected:
  void MarkDestroyed() { life_->alive = false; }

 private:
  template <class T>
  friend class Ref;
  struct Life {
    bool alive = true;
  };
  std::string name_;
  std::shared_ptr<Life> life_ = std::make_shared<Life>();
};

// A weak reference to a node or component: empty once its object is destroyed.
// Static `instance` members of scene components are Refs, so a destroyed one reads as none.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) { Reset(object); }
  Ref& operator=(T* object) { Reset(object); return *this; }
  Ref& operator=(std::nullptr_t) { Reset(nullptr); return *this; }

  T* get() const { return (ptr_ && life_ && life_->alive) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const T* other) const { return get() == other; }

 private:
  void Reset(T* object) {
    ptr_ = object;
    life_ = object ? static_cast<const Object*>(object)->life_ : nullptr;
  }
  T* ptr_ = nullptr;
  std::shared_ptr<Object::Life> life_;
};

}  // namespace zz
