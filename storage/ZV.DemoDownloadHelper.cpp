/*
 * Keeps the stored state of a demo package in one row of the package table and hands out helpers
 * made by a registered factory. Reading and writing each open a database connection of their own
 * for a single call, and the status and its reminder date travel together. The factory is the
 * shared state of the process, so registering, asking and creating all go through one mutex.
 */
#include "ZV.DemoDownloadHelper.h"

#include <memory>
#include <mutex>

#include "HX.DataSet.h"
#include "HX.Files.h"
#include "HX.SQLiteDB.h"
#include "HX.SysUtils.h"

namespace zv {
namespace {

std::mutex g_helper_lock;
TzvDemoDownloadHelperFactory g_helper_factory;

struct TStatusName {
  ThxDemoDownloadHelperStatus Status;
  const char* Name;
};
constexpr TStatusName kStatusNames[] = {
    {ddhsFirstCheck, "first-check"},   {ddhsInstalled, "installed"},     {ddhsNotInstalled, "not-installed"},
    {ddhsRemindMe, "remind-me"},       {ddhsInProgress, "in-progress"},
};

std::unique_ptr<ThxSQLDB> OpenPackages(const std::string& PackagesDB, bool ReadOnly) {
  // Opening would make an empty file, which no later check could tell from
  // a real one.
  if (!FileExists(PackagesDB)) throw Exception("The package database " + PackagesDB + " does not exist.");
  return std::make_unique<ThxSQLDB>(PackagesDB, u"", ReadOnly);
}

}  // namespace

ThxDemoDownloadHelperStatus ReadDemoPackageStatus(const std::string& PackagesDB, int64_t RowID,
                                                  TDateTime& RemindDate) {
  // Set first, so that a return without a stored date leaves the caller with the current time.
  RemindDate = NowSafe();
  // Tested ahead of OpenPackages, which throws for a missing file; for a reader that is an
  // ordinary state.
  if (!FileExists(PackagesDB)) return ddhsFirstCheck;
  std::unique_ptr<ThxSQLDB> db = OpenPackages(PackagesDB, true);
  std::unique_ptr<ThxDataSet> rows =
      db->ExecSQLResultTable(FormatSQL(u"SELECT status, remind_date FROM package WHERE rowid=%d LIMIT 1", RowID));
  if (!rows || !rows->First()) return ddhsFirstCheck;
  const int status = rows->GetField(0)->AsInteger();
  // The date is taken before the status is judged: a stored status of 7 comes back as
  // ddhsFirstCheck, yet with its stored date.
  if (!rows->GetField(1)->IsNull()) RemindDate = SQLTime64ToDateTime(rows->GetField(1)->AsInt64(), true);
  // A status this version does not know is taken as never decided, so the
  // offer comes again rather than never.
  if (status < ddhsFirstCheck || status > ddhsInProgress) return ddhsFirstCheck;
  return ThxDemoDownloadHelperStatus(status);
}

void WriteDemoPackageStatus(const std::string& PackagesDB, ThxDemoDownloadHelperStatus Status, int64_t RowID,
                            TDateTime RemindDate) {
  std::unique_ptr<ThxSQLDB> db = OpenPackages(PackagesDB, false);
  if (Status == ddhsFirstCheck)
    db->ExecSQL(FormatSQL(u"DELETE FROM package WHERE rowid=%d", RowID));
  else
    db->ExecSQL(FormatSQL(u"INSERT OR REPLACE INTO package (rowid, status, remind_date) VALUES(%d, %d, %d)", RowID,
                          int(Status), DateTimeToSQLTime(RemindDate)));
}

const char* DemoStatusName(ThxDemoDownloadHelperStatus Status) {
  for (const TStatusName& entry : kStatusNames)
    if (entry.Status == Status) return entry.Name;
  return "unknown";
}

bool DemoStatusFromName(const std::string& Name, ThxDemoDownloadHelperStatus& Status) {
  for (const TStatusName& entry : kStatusNames)
    if (Name == entry.Name) {
      Status = entry.Status;
      return true;
    }
  return false;
}

void RegisterDemoDownloadHelper(TzvDemoDownloadHelperFactory Factory) {
  std::lock_guard guard(g_helper_lock);
  g_helper_factory = std::move(Factory);
}

bool DemoDownloadHelperRegistered() {
  std::lock_guard guard(g_helper_lock);
  return bool(g_helper_factory);
}

std::shared_ptr<IhxDemoDownloadHelper> CreateDemoDownloadHelper() {
  TzvDemoDownloadHelperFactory factory;
  {
    // Copied under the lock and called outside it, so a factory that is slow or calls the
    // registration functions itself cannot block on the mutex.
    std::lock_guard guard(g_helper_lock);
    factory = g_helper_factory;
  }
  return factory ? factory() : nullptr;
}

}  // namespace zv
