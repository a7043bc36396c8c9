/*
 * Sets the calling thread's priority, and optionally the process class, for as long as a boost
 * object lives. Boosts may overlap and end in any order, so the values to restore are kept in one
 * shared book: the first boost records them and the last one to end puts them back. One mutex
 * covers the book and the priority calls that boosts make.
 */
#include "HX.ThreadBoost.h"

#include <map>
#include <mutex>

#include "Platform.MainThread.h"

namespace zv {

namespace {

class ThxPlatformPriorityControl : public IhxPriorityControl {
 public:
  platform::PriorityClass GetClass() override { return platform::GetProcessPriorityClass(); }
  void SetClass(platform::PriorityClass Value) override { platform::SetProcessPriorityClass(Value); }
  platform::ThreadPriority GetThreadPriority(uint32_t ThreadId) override {
    return platform::GetThreadPriority(ThreadId);
  }
  void SetThreadPriority(uint32_t ThreadId, platform::ThreadPriority Value) override {
    platform::SetThreadPriority(ThreadId, Value);
  }
};

// The boosts alive in the process and the class the first of them found;
// per thread, its boosts alive and the priority the first of them found.
struct BoostBook {
  struct ThreadEntry {
    int Alive = 0;
    platform::ThreadPriority Original = platform::ThreadPriority::Normal;
  };
  std::mutex Lock;
  std::shared_ptr<IhxPriorityControl> Control = std::make_shared<ThxPlatformPriorityControl>();
  int Alive = 0;
  platform::PriorityClass Original = platform::PriorityClass::Normal;
  std::map<uint32_t, ThreadEntry> Threads;
};

BoostBook& Book() {
  static BoostBook book;
  return book;
}

}  // namespace

void SetPriorityControl(std::shared_ptr<IhxPriorityControl> Control) {
  auto& book = Book();
  std::lock_guard<std::mutex> guard(book.Lock);
  // Null goes back to the platform control. Boosts already alive keep the control they took when
  // built.
  book.Control = Control ? std::move(Control) : std::make_shared<ThxPlatformPriorityControl>();
}

platform::PriorityClass ThxThreadBoost::GrantedClass(platform::PriorityClass Requested) {
  return Requested == platform::PriorityClass::RealTime ? platform::PriorityClass::High : Requested;
}

ThxThreadBoost::ThxThreadBoost(platform::ThreadPriority ThreadPriority)
    : ThxThreadBoost(false, platform::PriorityClass::Normal, ThreadPriority) {}

ThxThreadBoost::ThxThreadBoost(bool HasClass, platform::PriorityClass ClassPriority,
                               platform::ThreadPriority ThreadPriority)
    : FhThread(platform::CurrentThreadId()) {
  auto& book = Book();
  std::lock_guard<std::mutex> guard(book.Lock);
  FControl = book.Control;
  FClassPriority = FControl->GetClass();
  FThreadPriority = FControl->GetThreadPriority(FhThread);
  // With the class at Normal, a first boost to High records Normal; a second then finds High but
  // leaves the record alone, so Normal is what returns.
  if (book.Alive++ == 0) book.Original = FClassPriority;
  auto& thread = book.Threads[FhThread];
  if (thread.Alive++ == 0) thread.Original = FThreadPriority;
  if (HasClass) {
    FControl->SetClass(GrantedClass(ClassPriority));
  }
  FControl->SetThreadPriority(FhThread, ThreadPriority);
}

ThxThreadBoost::~ThxThreadBoost() {
  auto& book = Book();
  std::lock_guard<std::mutex> guard(book.Lock);
  auto it = book.Threads.find(FhThread);
  // While other boosts of this thread live, its priority stays as last set. Erasing the entry at
  // zero makes the thread's next boost record its priority afresh.
  if (it != book.Threads.end() && --it->second.Alive == 0) {
    FControl->SetThreadPriority(FhThread, it->second.Original);
    book.Threads.erase(it);
  }
  if (--book.Alive == 0) FControl->SetClass(book.Original);
}

}  // namespace zv
