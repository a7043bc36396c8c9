// The process-wide registry of revision monitors: subscribers that want to
// learn when a (table, key) revision of a database moves. The thread
// "SQLRevisionMonitor" reads the revision whenever the database file changes
// and queues message 36869 (wParam: the subscriber's data, lParam: the new
// revision) to the subscriber's message handle.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zv {

class ThxSQLBase;
class IhxMsgHandle;

constexpr int64_t WM_SQL_REVISION_CHANGED = 36869;

class ThxSQLRevisions {
 public:
  ThxSQLRevisions();
  ~ThxSQLRevisions();
  ThxSQLRevisions(const ThxSQLRevisions&) = delete;
  ThxSQLRevisions& operator=(const ThxSQLRevisions&) = delete;

  void AddMonitor(ThxSQLBase* db, const std::u16string& table, int64_t key, int32_t revision,
                  const std::shared_ptr<IhxMsgHandle>& handle, int64_t data);
  void RemoveMonitor(ThxSQLBase* db, const std::u16string& table, int64_t key);
  void RemoveAllMonitorsForDB(ThxSQLBase* db);
  int IndexOf(ThxSQLBase* db, const std::u16string& table, int64_t key) const;
  int Count() const;
  void Lock() const { FLock.lock(); }
  void UnLock() const { FLock.unlock(); }
  // Pause stops the monitor from querying (for bulk work); Resume wakes it.
  void Pause();
  void Resume();

  struct Impl;

 private:
  mutable std::recursive_mutex FLock;
  std::unique_ptr<Impl> FImpl;
};

// The registry, made on first use.
ThxSQLRevisions& SQLRevisions();

}  // namespace zv
