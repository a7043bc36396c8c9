/*
 * Keeps the process-wide create methods behind the context factories, and the locked list of pool
 * entries a client holds. Registration stores a callable in its slot; Create copies it out, raises
 * if it is empty, and otherwise returns whatever the callable makes. The slots share one mutex,
 * while each client list has its own.
 */
#include "HX.Context.h"

#include <algorithm>
#include <mutex>

#include "HX.SysUtils.h"

namespace zv {

const char* const kNoDefaultContextMessage =
    "No default context loaded. Include HX.ContextDX9 or HX.ContextMAC in your uses clause.";
const char* const kNoDefaultContextHandleMessage =
    "No default context handle loaded. Include HX.ContextDX9 or HX.ContextMAC in your uses clause.";

namespace {

// The three factory slots. They are written during start-up and read
// afterwards; the lock only keeps a late registration well-defined.
struct FactorySlots {
  std::mutex Lock;
  ThxContextCreateMethod Context;
  ThxContextHandleCreateMethod Handle;
  ThxContextHandleCreateParentMethod HandleParent;
};

// Built on first use, so a registration made from another unit's static initialiser finds a
// constructed mutex.
FactorySlots& Slots() {
  static FactorySlots slots;
  return slots;
}

template <class M>
M Read(const M& slot) {
  // The copy is complete before the guard releases, so the create method runs unlocked and may
  // itself use the factories; the mutex is not recursive.
  std::lock_guard<std::mutex> guard(Slots().Lock);
  return slot;
}

template <class M>
void Write(M& slot, M method) {
  std::lock_guard<std::mutex> guard(Slots().Lock);
  slot = std::move(method);
}

}  // namespace

void ThxContext::RegisterDefaultCreateMethod(ThxContextCreateMethod CreateMethod) {
  Write(Slots().Context, std::move(CreateMethod));
}

IhxContextPtr ThxContext::Create() {
  auto method = Read(Slots().Context);
  if (!method) throw Exception(kNoDefaultContextMessage);
  return method();
}

void ThxContextHandle::RegisterDefaultCreateMethod(ThxContextHandleCreateMethod CreateMethod) {
  Write(Slots().Handle, std::move(CreateMethod));
}

void ThxContextHandle::RegisterDefaultCreateMethodParent(ThxContextHandleCreateParentMethod CreateMethod) {
  Write(Slots().HandleParent, std::move(CreateMethod));
}

IhxContextHandlePtr ThxContextHandle::Create(ThxWindowHandle Handle) {
  auto method = Read(Slots().Handle);
  if (!method) throw Exception(kNoDefaultContextHandleMessage);
  return method(Handle);
}

// Needs its own registration: a method registered for window handles does not serve this overload.
IhxContextHandlePtr ThxContextHandle::Create(void* Parent, const TRectF& aRect) {
  auto method = Read(Slots().HandleParent);
  if (!method) throw Exception(kNoDefaultContextHandleMessage);
  return method(Parent, aRect);
}

void ThxContextClientList::AddUnique(const IhxContextTBParentPtr& Item) {
  std::lock_guard<std::mutex> guard(FLock);
  // Compares pointers, not contents; search and insertion share one lock, so two threads cannot
  // both add the same entry.
  if (std::find(FItems.begin(), FItems.end(), Item) == FItems.end()) FItems.push_back(Item);
}

bool ThxContextClientList::Contains(const IhxContextTBParentPtr& Item) const {
  std::lock_guard<std::mutex> guard(FLock);
  return std::find(FItems.begin(), FItems.end(), Item) != FItems.end();
}

void ThxContextClientList::Clear() {
  // Declared outside the locked block so the references drop after unlocking; an entry destroyed
  // here can call back into the list without deadlock.
  std::vector<IhxContextTBParentPtr> items;
  {
    std::lock_guard<std::mutex> guard(FLock);
    items.swap(FItems);
  }
}

int ThxContextClientList::Count() const {
  std::lock_guard<std::mutex> guard(FLock);
  return int(FItems.size());
}

}  // namespace zv
