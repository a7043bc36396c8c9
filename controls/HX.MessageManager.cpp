#include "HX.MessageManager.h"

#include <algorithm>

namespace zv {

ThxMessageManager& ThxMessageManager::DefaultManager() {
  static ThxMessageManager manager;
  return manager;
}

int ThxMessageManager::Subscribe(std::type_index MessageClass, Listener L) {
  FListeners[MessageClass].push_back(Entry{++FNextId, std::move(L)});
  return FNextId;
}

bool ThxMessageManager::Unsubscribe(std::type_index MessageClass, int Id, bool Immediate) {
  auto it = FListeners.find(MessageClass);
  if (it == FListeners.end()) return false;
  auto& list = it->second;
  auto e = std::find_if(list.begin(), list.end(), [Id](const Entry& x) { return x.Id == Id && !x.Removed; });
  if (e == list.end()) return false;
  // During a delivery the entry is only marked (and skipped from now on):
  // the list being walked must not move. It goes when the delivery ends.
  if (FSending > 0) e->Removed = true;
  else list.erase(e);
  return true;
}

void ThxMessageManager::SendMessage(const void* Sender, ThxMessageBase& Message) {
  auto it = FListeners.find(typeid(Message));
  if (it == FListeners.end()) return;
  ++FSending;
  try {
    // Listeners added during the delivery wait for the next message.
    size_t count = it->second.size();
    for (size_t i = 0; i < count; ++i) {
      Entry& e = it->second[i];
      if (!e.Removed) {
        Listener l = e.L;  // a listener may unsubscribe itself
        l(Sender, Message);
      }
    }
  } catch (...) {
    --FSending;
    throw;
  }
  if (--FSending == 0)
    for (auto& [type, list] : FListeners)
      list.erase(std::remove_if(list.begin(), list.end(), [](const Entry& x) { return x.Removed; }), list.end());
}

int ThxMessageManager::SubscriberCount(std::type_index MessageClass) const {
  auto it = FListeners.find(MessageClass);
  if (it == FListeners.end()) return 0;
  return static_cast<int>(std::count_if(it->second.begin(), it->second.end(), [](const Entry& e) { return !e.Removed; }));
}

}  // namespace zv
