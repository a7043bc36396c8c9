// A small typed message manager, the stand-in of the FireMonkey default
// message manager: listeners subscribe to one message class and receive
// every message of that class (or a class derived from it is not enough:
// the class must match exactly) with its sender.
//
// A listener unsubscribed while a message is being delivered gets nothing
// more from that moment (Immediate or not: the flag is kept for the callers'
// sake); an unknown id is ignored and answers false. Main thread only (subscribing from other threads is not
// supported).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <typeindex>
#include <vector>

namespace zv {

class ThxMessageBase {
 public:
  virtual ~ThxMessageBase() = default;
};

class ThxMessageManager {
 public:
  using Listener = std::function<void(const void* Sender, ThxMessageBase& Message)>;

  static ThxMessageManager& DefaultManager();

  template <typename T>
  int SubscribeToMessage(std::function<void(const void* Sender, T& Message)> L) {
    return Subscribe(typeid(T), [L](const void* s, ThxMessageBase& m) { L(s, static_cast<T&>(m)); });
  }
  int Subscribe(std::type_index MessageClass, Listener L);
  // True when the id named a live subscription of that class.
  template <typename T>
  bool Unsubscribe(int Id, bool Immediate = false) {
    return Unsubscribe(typeid(T), Id, Immediate);
  }
  bool Unsubscribe(std::type_index MessageClass, int Id, bool Immediate = false);
  void SendMessage(const void* Sender, ThxMessageBase& Message);
  int SubscriberCount(std::type_index MessageClass) const;

 private:
  struct Entry {
    int Id;
    Listener L;
    bool Removed = false;
  };
  std::map<std::type_index, std::vector<Entry>> FListeners;
  int FNextId = 0;
  int FSending = 0;
};

}  // namespace zv
