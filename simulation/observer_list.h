// Observers keyed by the moment they wait for, called in the order they were
// added. An observer may add or remove observers, also itself, while it is
// called: a removed one is not called again, one added meanwhile is first
// called at the next notification.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace orvex {

template <typename Key, typename... Args>
class ObserverList {
 public:
  using Observer = std::function<void(Args...)>;

  // Answers the handle that removes the observer again.
  int Add(Key key, Observer observer) {
    const int handle = nextHandle_++;
    entries_.push_back({handle, key, std::move(observer)});
    return handle;
  }

  void Remove(int handle) {
    for (Entry& entry : entries_)
      if (entry.handle == handle) entry.observer = nullptr;
    if (depth_ == 0) DropRemoved();
  }

  void Notify(Key key, Args... args) {
    // By index and up to the count at the start: an observer may add others (they
    // wait for the next notification) or remove any (they are skipped, and
    // dropped after).
    ++depth_;
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
      if (entries_[i].key != key || !entries_[i].observer) continue;
      Observer observer = entries_[i].observer;  // may remove itself
      observer(args...);
    }
    if (--depth_ == 0) DropRemoved();
  }

 private:
  struct Entry {
    int handle;
    Key key;
    Observer observer;  // empty once removed
  };
  void DropRemoved() {
    std::erase_if(entries_, [](const Entry& e) { return !e.observer; });
  }

  std::vector<Entry> entries_;
  int nextHandle_ = 1;
  int depth_ = 0;
};

}  // namespace orvex
