#include "HX.FolderWatch.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <unordered_set>
#include <utility>

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include "HX.Files.h"
#include "Platform.FolderChanges.h"
#include "Platform.Ticks.h"

namespace zv {
namespace {

constexpr size_t kMaxKeptChanges = 1000;
constexpr double kMsPerDay = 86400000.0;

TDateTime NowUTC() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const int64_t ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count() / 100;
  return FileTimeToDateTimeSafe(Int64ToFileTime(kUnixEpochFileTime + ticks));
}

std::string FolderKey(const std::string& folder) {
  std::string f = folder;
  while (f.size() > 1 && (f.back() == '/' || f.back() == '\\')) f.pop_back();
  return f;
}

// Patterns are the same text without regard to letter case. (Matching each
// against the other would make "a?.txt" and "a*.txt" one pattern.)
bool SameTextFolded(const std::string& a, const std::string& b) {
  const std::u16string x = Utf8ToUtf16(a), y = Utf8ToUtf16(b);
  UErrorCode status = U_ZERO_ERROR;
  return u_strCaseCompare(reinterpret_cast<const UChar*>(x.data()), int32_t(x.size()),
                          reinterpret_cast<const UChar*>(y.data()), int32_t(y.size()), U_FOLD_CASE_DEFAULT,
                          &status) == 0 &&
         U_SUCCESS(status);
}

}  // namespace

// ---- ThxFolderWatchOS ----------------------------------------------------------

ThxFolderWatchOS::ThxFolderWatchOS() : FIEvent(ThxEventObj::Create(true)) {}

bool ThxFolderWatchOS::Open(const std::string&, bool, ThxFolderWatchFlags) { return false; }

IhxFolderWatchOSPtr ThxFolderWatchOS::CreateFolderWatch(const std::string& folder, bool subtree,
                                                        ThxFolderWatchFlags flags, bool poll) {
  auto watch = std::make_shared<ThxFolderWatchInotify>(poll);
  if (!watch->Open(folder, subtree, flags)) return nullptr;
  return watch;
}

ThxFolderWatchInotify::ThxFolderWatchInotify(bool poll) : FPoll(poll) {}

ThxFolderWatchInotify::~ThxFolderWatchInotify() {
  FIEvent.reset();  // it wraps the notification's event, which goes next
  FChangeHandle.reset();
}

bool ThxFolderWatchInotify::Open(const std::string& folder, bool subtree, ThxFolderWatchFlags flags) {
  FIEvent = ThxEventObj::Create(true);
  FChangeHandle = platform::FolderChangeWatch::Open(FolderKey(folder), subtree, flags.Bits(), nullptr, FPoll);
  if (!FChangeHandle) return false;
  FIEvent = ThxEventObj::Create(&FChangeHandle->ChangeEvent());
  return true;
}

void ThxFolderWatchInotify::RemoveExtraEvents(const IhxEventObjPtr& abort) {
  if (!FChangeHandle) return;
  platform::Event& e = FChangeHandle->ChangeEvent();
  platform::Event* waits[2] = {&e, abort ? abort->GetHandle() : nullptr};
  const size_t count = waits[1] ? 2 : 1;
  do {
    e.Reset();
  } while (platform::WaitForEvents(std::span<platform::Event* const>(waits, count), false, 200) ==
               platform::kWaitObject0 &&
           !FChangeHandle->Abandoned());
}

bool ThxFolderWatchInotify::Abandoned() const { return FChangeHandle && FChangeHandle->Abandoned(); }

// ---- ThxThreadFileWatchItem ----------------------------------------------------

ThxThreadFileWatchItem::ThxThreadFileWatchItem(ThxThreadFolderWatchItem* parent, std::string file_name,
                                               ThxFolderWatchFlags flags, bool subtree)
    : FParent(parent), FFileName(std::move(file_name)), FChangeFlags(flags), FSubTree(subtree) {}

void ThxThreadFileWatchItem::Release() {
  ThxThreadFolderWatch* thread = FParent ? FParent->FParent : nullptr;
  if (!thread) {
    if (FRefCount.fetch_sub(1) == 1) delete this;
    return;
  }
  // Under the lock, so that AquireFileItem never revives a dying item.
  std::lock_guard<ThxCriticalSection> guard(thread->FLock);
  if (FRefCount.fetch_sub(1) != 1) return;
  auto& list = FParent->FFileList;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  FParent->FChanged = true;
  thread->Wake();
  delete this;
}

// ---- ThxThreadFolderWatch ------------------------------------------------------

ThxThreadFolderWatch::ThxThreadFolderWatch(bool createSuspended)
    : ThxThreadLoopProc(createSuspended),
      FWakeEvent(ThxEventObj::Create(false)),
      FPollEverything(platform::FolderPollingAsked()) {
  SetExtraEvent(FWakeEvent);
}

ThxThreadFolderWatch::~ThxThreadFolderWatch() {
  std::lock_guard<ThxCriticalSection> guard(FLock);
  // Items still referenced by their holders outlive the thread on their own.
  for (auto& folder : FFolderList)
    for (ThxThreadFileWatchItem* item : folder->FFileList) item->FParent = nullptr;
  FFolderList.clear();
}

void ThxThreadFolderWatch::Wake() { FWakeEvent->SetEvent(); }

ThxThreadFileWatchItem* ThxThreadFolderWatch::AquireFileItem(const std::string& folder_name,
                                                             const std::string& file_name, uint32_t folder_type,
                                                             ThxFolderWatchFlags flags, bool subtree) {
  std::lock_guard<ThxCriticalSection> guard(FLock);
  const std::string folder_key = FolderKey(folder_name);
  ThxThreadFolderWatchItem* folder = nullptr;
  for (auto& f : FFolderList)
    if (f->FFolderName == folder_key) folder = f.get();
  if (!folder) {
    FFolderList.push_back(std::make_unique<ThxThreadFolderWatchItem>(this, folder_key, folder_type));
    folder = FFolderList.back().get();
    folder->FChanged = true;
    Wake();
  }
  std::string pattern = ExtractFileName(file_name);
  if (const size_t p = pattern.find_last_of('\\'); p != std::string::npos) pattern = pattern.substr(p + 1);
  if (pattern.empty()) pattern = "*.*";
  for (ThxThreadFileWatchItem* item : folder->FFileList) {
    if (item->FChangeFlags == flags && item->FSubTree == subtree && SameTextFolded(item->FFileName, pattern)) {
      item->AddRef();
      return item;
    }
  }
  auto* item = new ThxThreadFileWatchItem(folder, pattern, flags, subtree);
  folder->FFileList.push_back(item);
  folder->FChanged = true;
  Wake();
  item->AddRef();
  return item;
}

void ThxThreadFolderWatch::UpdateChangeHandle(ThxThreadFolderWatchItem& folder) {
  folder.FChangeHandle.reset();
  bool subtree = false;
  ThxFolderWatchFlags flags;
  for (ThxThreadFileWatchItem* item : folder.FFileList) {
    subtree = subtree || item->FSubTree;
    flags = flags | item->FChangeFlags;
  }
  IhxFolderWatchOSPtr handle = ThxFolderWatchOS::CreateFolderWatch(folder.FFolderName, subtree, flags, FPollEverything);
  if (!handle) {
    ForceDirectories(folder.FFolderName);
    handle = ThxFolderWatchOS::CreateFolderWatch(folder.FFolderName, subtree, flags, FPollEverything);
  }
  folder.FChangeHandle = std::move(handle);
}

bool ThxThreadFolderWatch::ScanFolder(ThxThreadFolderWatchItem& folder, TDateTime& newest) {
  bool result = false;
  for (ThxThreadFileWatchItem* item : folder.FFileList) {
    if (item->FFileName.empty()) {
      item->FChanged = true;
      result = true;
      continue;
    }
    const ThxFolderWatchFlags flags = item->FChangeFlags;
    auto mark = [item](ThxFileWatchChange::Kind kind, const std::string& name) {
      item->FChanged = true;
      item->FChanges.push_back({kind, name});
    };
    for (auto& entry : item->FSearchRecs) entry.second->Touched = false;
    const std::string base = folder.FFolderName + "/";
    for (ThxFileSearch s(base + item->FFileName, faAnyFile); s.Found(); s.FindNext()) {
      const ThxSearchRec& found = s.SearchRec();
      if (found.Name == "." || found.Name == "..") continue;
      const std::string full = base + found.Name;
      auto it = item->FSearchRecs.find(full);
      if (it != item->FSearchRecs.end()) {
        ThxSearchRec& known = it->second->SearchRec;
        // File times here are exact to the nanosecond: a rewrite within one
        // 2-second step is a change too.
        const bool size_changed = flags.Has(fwSize) && known.Size != found.Size;
        const bool time_changed =
            flags.Has(fwLastWrite) && CompareDateTimeSafe(known.TimeStampUTC, found.TimeStampUTC) != 0;
        if (size_changed || time_changed) mark(ThxFileWatchChange::Changed, found.Name);
        known = found;
        it->second->Touched = true;
      } else {
        auto rec = std::make_unique<ThxThreadFileWatchSearchRec>();
        rec->SearchRec = found;
        rec->Touched = true;
        item->FSearchRecs.emplace(full, std::move(rec));
        if (!item->FNew && flags.Has(fwCreate)) mark(ThxFileWatchChange::Created, found.Name);
      }
      if (CompareDateTimeSafe(found.TimeStampUTC, newest) > 0) newest = found.TimeStampUTC;
    }
    for (auto it = item->FSearchRecs.begin(); it != item->FSearchRecs.end();) {
      if (it->second->Touched) {
        ++it;
        continue;
      }
      if (flags.Has(fwCreate)) mark(ThxFileWatchChange::Deleted, it->second->SearchRec.Name);
      it = item->FSearchRecs.erase(it);
    }
    result = result || item->FChanged;
    item->FNew = false;
  }
  return result;
}

void ThxThreadFolderWatch::WaitStable(TDateTime newest) {
  const double age_ms = (NowUTC() - newest) * kMsPerDay;
  if (age_ms >= kStableMs) return;
  const double rest = std::min<double>(kStableMs - age_ms, kStableMs);
  if (rest > 0) platform::SleepMs(uint32_t(rest + 0.5));
}

void ThxThreadFolderWatch::Loop() {
  FMarksSeen = true;
  ThxThreadLoopProc::Loop();
}

void ThxThreadFolderWatch::GetWaitEvents(IhxEventObjPtr* events, int& count) {
  ThxThreadLoopProc::GetWaitEvents(events, count);
  FResetOffset = count - 1;
  TDateTime newest;
  {
    std::lock_guard<ThxCriticalSection> guard(FLock);
    FWakeEvent->ResetEvent();
    FHandleOffset = count;
    newest = NowUTC() - kStableMs / kMsPerDay;
    // The list is built again without a pass between when the wake-up event
    // ends a wait, or a cancelled unpause resumes it: what the scans marked
    // meanwhile is still unseen and must reach the next pass. A kept mark
    // makes the scan below report a change, so that wait ends at once.
    const bool clear_marks = std::exchange(FMarksSeen, false);
    for (size_t i = 0; i < FFolderList.size() && count < MAXIMUM_WAIT_OBJECTS;) {
      ThxThreadFolderWatchItem& folder = *FFolderList[i];
      if (folder.FFileList.empty()) {
        FFolderList.erase(FFolderList.begin() + ptrdiff_t(i));
        continue;
      }
      if (clear_marks)
        for (ThxThreadFileWatchItem* item : folder.FFileList) item->ClearChanges();
      if (folder.FChanged) {
        UpdateChangeHandle(folder);
        folder.FChanged = false;
      }
      if (folder.FChangeHandle) {
        FValidIndex[count - FHandleOffset] = &folder;
        events[count++] = folder.FChangeHandle->GetEvent();
        if (ScanFolder(folder, newest)) folder.FChangeHandle->GetEvent()->SetEvent();
      }
      ++i;
    }
    FHandleCount = count;
  }
  WaitStable(newest);
}

uint32_t ThxThreadFolderWatch::WaitForEvents(int32_t waitTime) {
  for (;;) {
    const uint32_t r = ThxThreadLoopProc::WaitForEvents(waitTime);
    if (r == WAIT_OBJECT_0 + uint32_t(FResetOffset)) continue;
    if (r >= WAIT_OBJECT_0 + uint32_t(FHandleOffset) && r < WAIT_OBJECT_0 + uint32_t(FHandleCount)) {
      // Folder items only leave the list on this thread, so the pointer holds.
      ThxThreadFolderWatchItem* folder = FValidIndex[r - WAIT_OBJECT_0 - uint32_t(FHandleOffset)];
      IhxFolderWatchOSPtr handle;
      {
        std::lock_guard<ThxCriticalSection> guard(FLock);
        handle = folder->FChangeHandle;
      }
      // Until the folder stays quiet while its newest files settle: writes
      // that arrive during the settling belong to the same batch.
      while (handle) {
        TDateTime newest = NowUTC() - kStableMs / kMsPerDay;
        // Swallows the burst, unlocked; a file written without pause must not
        // keep the thread from ending.
        if (handle->GetEvent()->IsSet()) handle->RemoveExtraEvents(TerminateEvent());
        {
          std::lock_guard<ThxCriticalSection> guard(FLock);
          ScanFolder(*folder, newest);
          if (handle->Abandoned() && folder->FChangeHandle == handle) folder->FChangeHandle.reset();
          if (folder->FChangeHandle != handle) handle.reset();
        }
        WaitStable(newest);
        if (Terminated() || !handle || !handle->GetEvent()->IsSet()) break;
      }
    }
    return r;
  }
}

// ---- ThxFolderWatch ------------------------------------------------------------

ThxFolderWatch::ThxFolderWatch() : FThreadFolderWatch(NewThread<ThxThreadFolderWatch>(true)) {
  FThreadFolderWatch->SetName("GlobalFolderWatch");
  FThreadFolderWatch->SetPriority(TThreadPriority::Idle);
  FThreadFolderWatch->SetAutoRepeatTime(-1);
  // The passes hold the thread itself, not FThreadFolderWatch, which the
  // destructor lets go of while a last pass may still run.
  FThreadFolderWatch->SetOnLoop([this, thread = FThreadFolderWatch.get()] { OnLoop(thread); });
}

ThxFolderWatch::~ThxFolderWatch() {
  FThreadFolderWatch->SetAbortThread(true);
  FThreadFolderWatch->Lock();
  FFolderList.clear();
  FThreadFolderWatch->UnLock();
  // A notification step still queued must not run once this object is gone,
  // even when the thread outlives its wait and is not freed here.
  ThxThreadFolderWatch* thread = FThreadFolderWatch.release();
  ThxThread::RemoveQueuedEvents(thread);
  thread->DestroyNoWait(4000);
  ThxThread::RemoveQueuedEvents(thread);  // only a key here: what a last pass queued
  FChangedHandles.clear();
}

int ThxFolderWatch::AquireFileItem(const std::string& folder_name, const std::string& file_name,
                                   uint32_t folder_type, ThxFolderWatchFlags flags, bool subtree,
                                   ThxFolderWatchNotify callback) {
  int handle;
  FThreadFolderWatch->Lock();
  try {
    auto item = std::make_unique<ThxFolderWatchItem>();
    item->WatchItem = FThreadFolderWatch->AquireFileItem(folder_name, file_name, folder_type, flags, subtree);
    item->NotifyCallBack = std::move(callback);
    handle = FNextHandle++;
    item->Handle = handle;
    FFolderList[handle] = std::move(item);
  } catch (...) {
    FThreadFolderWatch->UnLock();
    throw;
  }
  FThreadFolderWatch->UnLock();
  FThreadFolderWatch->UnPauseThread();
  return handle;
}

void ThxFolderWatch::CloseHandle(int handle) {
  FThreadFolderWatch->Lock();
  FFolderList.erase(handle);
  FThreadFolderWatch->UnLock();
}

void ThxFolderWatch::Pause() { FThreadFolderWatch->SetAbortThread(true); }

void ThxFolderWatch::Resume() {
  FThreadFolderWatch->SetAbortThread(false);
  FThreadFolderWatch->UnPauseThread();
}

std::vector<ThxFileWatchChange> ThxFolderWatch::TakeChanges(int handle) {
  std::vector<ThxFileWatchChange> result;
  FThreadFolderWatch->Lock();
  if (auto it = FFolderList.find(handle); it != FFolderList.end()) result.swap(it->second->Changes);
  FThreadFolderWatch->UnLock();
  return result;
}

void ThxFolderWatch::OnLoop(ThxThreadFolderWatch* thread) {
  if (thread->GetAbortThread()) return;
  bool any = false;
  std::vector<ThxThreadFileWatchItem*> handed;
  thread->Lock();
  for (auto& [handle, item] : FFolderList) {
    if (!item->WatchItem || !item->WatchItem->Changed()) continue;
    FChangedHandles.push_back(handle);
    auto& kept = item->Changes;
    const auto& found = item->WatchItem->Changes();
    // A change still waiting to be taken is not told twice: a burst the
    // scans met twice is one change to the caller. Looked up by name, so a
    // folder of thousands of changed files stays one pass.
    std::unordered_set<std::string> waiting[3];
    for (const ThxFileWatchChange& change : kept) waiting[change.Change].insert(change.Name);
    for (const ThxFileWatchChange& change : found)
      if (waiting[change.Change].insert(change.Name).second) kept.push_back(change);
    if (kept.size() > kMaxKeptChanges) kept.erase(kept.begin(), kept.end() - ptrdiff_t(kMaxKeptChanges));
    if (std::find(handed.begin(), handed.end(), item->WatchItem) == handed.end()) handed.push_back(item->WatchItem);
    any = true;
  }
  // Every registration of a shared item has its copy now.
  for (ThxThreadFileWatchItem* item : handed) item->ClearChanges();
  thread->UnLock();
  if (any) ThxThread::Queue(thread, [this, thread] { Notify(thread); });
}

void ThxFolderWatch::Notify(ThxThreadFolderWatch* thread) {
  if (thread->GetAbortThread()) return;
  std::vector<ThxFolderWatchNotify> calls;
  thread->Lock();
  for (int handle : FChangedHandles) {
    auto it = FFolderList.find(handle);
    if (it == FFolderList.end() || !it->second->NotifyCallBack) continue;
    const ThxFolderWatchNotify& cb = it->second->NotifyCallBack;
    if (std::none_of(calls.begin(), calls.end(), [&](const ThxFolderWatchNotify& c) { return c.SameAs(cb); }))
      calls.push_back(cb);
  }
  FChangedHandles.clear();
  thread->UnLock();
  try {
    for (const ThxFolderWatchNotify& call : calls) {
      if (thread->GetAbortThread()) break;
      call();
    }
  } catch (...) {
    // A failing callback ends this batch; the others hear of their next change.
  }
}

// ---- The global instance -----------------------------------------------------------

namespace {
std::mutex& GlobalLock() {
  static std::mutex lock;
  return lock;
}
std::unique_ptr<ThxFolderWatch>& GlobalInstance() {
  static std::unique_ptr<ThxFolderWatch> instance;
  return instance;
}
}  // namespace

ThxFolderWatch& GetGlobalFolderWatch() {
  std::lock_guard<std::mutex> guard(GlobalLock());
  auto& instance = GlobalInstance();
  if (!instance) instance = std::make_unique<ThxFolderWatch>();
  return *instance;
}

void FreeGlobalFolderWatch() {
  std::unique_ptr<ThxFolderWatch> instance;
  {
    std::lock_guard<std::mutex> guard(GlobalLock());
    instance.swap(GlobalInstance());
  }
}

}  // namespace zv
