// Event<Args...>: a static event that subscribers join when enabled and leave when disabled.
// Raised synchronously on the main thread; a subscriber that leaves during a raise is skipped,
// one that joins during a raise is called from the next raise on.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace zz {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  using Token = uint32_t;

  Token Add(Handler handler) {
    const Token token = ++lastToken_;
    handlers_.push_back({token, std::move(handler)});
    return token;
  }
  void Remove(Token token) {
    for (auto& h : handlers_)
      if (h.token == token) h.token = 0;
    if (raising_ == 0) Prune();
  }
  void Invoke(Args... args) {
    ++raising_;
    const size_t n = handlers_.size();
    for (size_t i = 0; i < n; ++i)
      if (handlers_[i].token != 0) handlers_[i].handler(args...);
    if (--raising_ == 0) Prune();
  }
  size_t count() const {
    size_t c = 0;
    for (const auto& h : handlers_) c += h.token != 0;
    return c;
  }
  void Clear() {
    for (auto& h : handlers_) h.token = 0;
    if (raising_ == 0) Prune();
  }

 private:
  struct Entry {
    Token token;
    Handler handler;
  };
  void Prune() { std::erase_if(handlers_, [](const Entry& e) { return e.token == 0; }); }
  std::vector<Entry> handlers_;
  Token lastToken_ = 0;
  int raising_ = 0;
};

}  // namespace zz
