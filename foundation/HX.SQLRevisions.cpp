#include "HX.SQLRevisions.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "HX.DataSet.h"
#include "HX.MsgHandler.h"
#include "HX.SQLBase.h"
#include "HX.Thread.h"

namespace zv {

namespace {

// What a database file looked like at the last pass.
struct FileState {
  int64_t size = -1;
  int64_t mtime_ns = -1;
  bool operator==(const FileState&) const = default;
};

FileState ReadFileState(const std::string& file) {
  struct stat st;
  if (::stat(file.c_str(), &st) != 0) return {};
  return {static_cast<int64_t>(st.st_size), static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// How often the monitor looks at the watched files.
constexpr int32_t kPollMs = 250;

}  // namespace

struct ThxSQLRevisions::Impl {
  struct Item {
    ThxSQLBase* db;
    std::u16string table;
    int64_t key;
    int32_t revision;
    std::shared_ptr<IhxMsgHandle> handle;
    int64_t data;
    std::string file;
    FileState seen;
  };
  std::vector<Item> items;
  ThxThreadPtr<ThxThreadLoopProc> thread;
  std::atomic<bool> paused{false};
  // The database whose revision the monitor is reading right now: a database
  // that goes waits until the monitor is done with it.
  std::atomic<ThxSQLBase*> reading{nullptr};
};

ThxSQLRevisions::ThxSQLRevisions() : FImpl(std::make_unique<Impl>()) {}

ThxSQLRevisions::~ThxSQLRevisions() {
  if (FImpl->thread) {
    FImpl->thread->SetAbortThread(true);
    FImpl->thread->DestroyNoWait(7000);
    FImpl->thread.release();
  }
}

int ThxSQLRevisions::IndexOf(ThxSQLBase* db, const std::u16string& table, int64_t key) const {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  for (size_t i = 0; i < FImpl->items.size(); ++i) {
    const auto& it = FImpl->items[i];
    if (it.db == db && it.key == key && SameFieldName(it.table, table)) return static_cast<int>(i);
  }
  return -1;
}

int ThxSQLRevisions::Count() const {
  std::lock_guard<std::recursive_mutex> guard(FLock);
  return static_cast<int>(FImpl->items.size());
}

void ThxSQLRevisions::AddMonitor(ThxSQLBase* db, const std::u16string& table, int64_t key, int32_t revision,
                                 const std::shared_ptr<IhxMsgHandle>& handle, int64_t data) {
  // A handle this replaces is let go after the lock (see RemoveMonitor).
  std::shared_ptr<IhxMsgHandle> replaced;
  {
    std::lock_guard<std::recursive_mutex> guard(FLock);
    const int index = IndexOf(db, table, key);
    if (index >= 0) {
      auto& it = FImpl->items[static_cast<size_t>(index)];
      it.revision = revision;
      replaced = std::exchange(it.handle, handle);
      it.data = data;
    } else {
      FImpl->items.push_back(
          Impl::Item{db, table, key, revision, handle, data, db->DBFileName(), ReadFileState(db->DBFileName())});
    }
    if (!FImpl->thread) {
      FImpl->thread = NewThread<ThxThreadLoopProc>(true);
      FImpl->thread->SetName("SQLRevisionMonitor");
      FImpl->thread->SetAutoRepeatTime(kPollMs);
      FImpl->thread->SetOnLoop([this] {
        // One pass: every item whose database file changed since the last
        // pass reads its revision and tells its subscriber when it moved.
        for (size_t i = 0;; ++i) {
          Impl::Item copy;
          {
            std::lock_guard<std::recursive_mutex> guard(FLock);
            if (i >= FImpl->items.size()) break;
            // A paused pass leaves the changes it has not read for the pass
            // after Resume.
            if (FImpl->paused || FImpl->thread->GetAbortThread()) break;
            auto& it = FImpl->items[i];
            const FileState now = ReadFileState(it.file);
            if (now == it.seen) continue;
            it.seen = now;
            copy = it;
            FImpl->reading = copy.db;
          }
          struct Done {
            std::atomic<ThxSQLBase*>& r;
            ~Done() { r = nullptr; }
          } done{FImpl->reading};
          // Paused after taking the change: look at this file again next time.
          auto look_again = [&] {
            std::lock_guard<std::recursive_mutex> guard(FLock);
            const int index = IndexOf(copy.db, copy.table, copy.key);
            if (index >= 0) FImpl->items[static_cast<size_t>(index)].seen = FileState{};
          };
          if (FImpl->paused || FImpl->thread->GetAbortThread()) {
            look_again();
            break;
          }
          const int32_t current = copy.db->GetRevision(copy.table, copy.key);
          if (current != copy.revision && copy.handle) {
            if (FImpl->paused) {
              look_again();
              break;
            }
            copy.handle->Queue(WM_SQL_REVISION_CHANGED, copy.data, current);
          }
        }
      });
      FImpl->thread->UnPauseThread();
    }
  }
  if (FImpl->thread) FImpl->thread->UnPauseEvent()->SetEvent();
}

// The handles of removed monitors are let go after the lock: a handle's
// last reference disconnects it, which takes its dispatch lock, and a
// handler running under that lock may add a monitor (dispatch lock, then
// this list's lock).
void ThxSQLRevisions::RemoveMonitor(ThxSQLBase* db, const std::u16string& table, int64_t key) {
  std::shared_ptr<IhxMsgHandle> gone;
  std::lock_guard<std::recursive_mutex> guard(FLock);
  const int index = IndexOf(db, table, key);
  if (index < 0) return;
  gone = std::move(FImpl->items[static_cast<size_t>(index)].handle);
  FImpl->items.erase(FImpl->items.begin() + index);
  // The guard goes first, then the handle.
}

void ThxSQLRevisions::RemoveAllMonitorsForDB(ThxSQLBase* db) {
  std::vector<std::shared_ptr<IhxMsgHandle>> gone;
  {
    std::lock_guard<std::recursive_mutex> guard(FLock);
    auto& v = FImpl->items;
    for (Impl::Item& it : v)
      if (it.db == db) gone.push_back(std::move(it.handle));
    v.erase(std::remove_if(v.begin(), v.end(), [db](const Impl::Item& it) { return it.db == db; }), v.end());
  }
  gone.clear();
  // A database that is going must not be read by a pass that took it before.
  const bool on_monitor = FImpl->thread && ThxThread::CurrentThreadID() == FImpl->thread->ThreadID();
  while (!on_monitor && FImpl->reading.load() == db) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void ThxSQLRevisions::Pause() { FImpl->paused = true; }

void ThxSQLRevisions::Resume() {
  FImpl->paused = false;
  if (FImpl->thread) FImpl->thread->UnPauseEvent()->SetEvent();
}

ThxSQLRevisions& SQLRevisions() {
  static ThxSQLRevisions registry;
  return registry;
}

}  // namespace zv
