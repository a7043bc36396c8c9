/*
 * Keeps the newest logs in a deque under a lock and joins them into one text on demand. One shared
 * list hangs on a user count: the first InitializeHXLogList creates it and the last matching
 * FinalizeHXLogList frees it, so a pointer from GlobalLogList must not be used beyond that call.
 */
#include "HX.LogList.h"

namespace zv {

ThxLogList::ThxLogList(int maxCount) : FMaxCount(maxCount) {}

void ThxLogList::AddList(ThxLogLines lines) {
  lines.insert(lines.begin(), Separator);
  std::lock_guard lock(FLock);
  FList.push_front(std::move(lines));
  while (int(FList.size()) > FMaxCount && !FList.empty()) FList.pop_back();
}

std::u16string ThxLogList::GetText() {
  std::u16string text;
  {
    std::lock_guard lock(FLock);
    for (const ThxLogLines& log : FList) {
      for (const std::u16string& line : log) {
        text += line;
        text += u"\r\n";
      }
      text += u"\r\n";
    }
  }
  // Trimmed as the platform trims: every character up to the space.
  size_t first = 0, last = text.size();
  while (first < last && text[first] <= u' ') ++first;
  while (last > first && text[last - 1] <= u' ') --last;
  return text.substr(first, last - first);
}

namespace {
std::mutex& GlobalLock() {
  static std::mutex m;
  return m;
}
std::unique_ptr<ThxLogList>& GlobalSlot() {
  // The slot itself is never deleted, so it stays valid while static objects are destroyed at
  // exit.
  static auto* slot = new std::unique_ptr<ThxLogList>;
  return *slot;
}
int& GlobalUsers() {
  static int users = 0;
  return users;
}
}  // namespace

ThxLogList* GlobalLogList() {
  std::lock_guard lock(GlobalLock());
  return GlobalSlot().get();
}

void InitializeHXLogList() {
  std::lock_guard lock(GlobalLock());
  if (GlobalUsers()++ == 0) GlobalSlot() = std::make_unique<ThxLogList>(5);
}

void FinalizeHXLogList() {
  // Declared ahead of the guard, so it is destroyed after the unlock.
  std::unique_ptr<ThxLogList> old;  // freed outside the lock
  std::lock_guard lock(GlobalLock());
  if (GlobalUsers() == 0 || --GlobalUsers() > 0) return;
  old.swap(GlobalSlot());
}

}  // namespace zv
