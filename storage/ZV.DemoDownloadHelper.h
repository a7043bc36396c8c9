// The demo content package of a profile: its stored status and the helper
// that installs or removes it.
//
// The status and reminder date live in the profile's "Packages.db", table
// "package", row 1 for the demo package. Reading gives ddhsFirstCheck and
// the current time when there is no row (or no file); writing
// ddhsFirstCheck deletes the row. The reminder date is stored as the
// system's SQL time (100 ns ticks since 1601, UTC), so a reminder keeps its
// moment across time zones. A database that cannot be read or written
// raises; a missing "Packages.db" is never created here.
//
// The helper itself (download, unpack, install, remove) lives in the web
// layer, which registers its factory at start-up. Its jobs run on its own
// worker thread; OnProgress and OnDone are delivered on the main thread
// through the message handler, so a dialog's nested loop lets them
// through. The object is held by shared ownership: a job still running
// when its owner lets go keeps the helper alive until the worker ends, and
// the events of such a job find their handlers cleared by the owner. With
// nothing registered CreateDemoDownloadHelper answers null.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "HX.DateTime.h"

namespace zv {

enum ThxDemoDownloadHelperStatus : int32_t {
  ddhsFirstCheck = 0,
  ddhsInstalled = 1,
  ddhsNotInstalled = 2,
  ddhsRemindMe = 3,
  ddhsInProgress = 4,
};

// The row id of the demo package in "Packages.db".
constexpr int64_t kDemoPackageRowID = 1;

// The status stored in the package database PackagesDB for RowID, with its
// reminder date (local time).
ThxDemoDownloadHelperStatus ReadDemoPackageStatus(const std::string& PackagesDB, int64_t RowID,
                                                  TDateTime& RemindDate);
void WriteDemoPackageStatus(const std::string& PackagesDB, ThxDemoDownloadHelperStatus Status, int64_t RowID,
                            TDateTime RemindDate);
// The text of a status ("first-check", "installed", "not-installed",
// "remind-me", "in-progress") and back; false for an unknown text.
const char* DemoStatusName(ThxDemoDownloadHelperStatus Status);
bool DemoStatusFromName(const std::string& Name, ThxDemoDownloadHelperStatus& Status);

class IhxDemoDownloadHelper {
 public:
  virtual ~IhxDemoDownloadHelper() = default;
  // The demo package's stored status and reminder date.
  virtual ThxDemoDownloadHelperStatus GetStatus(TDateTime& RemindDate) = 0;
  virtual void SetStatus(ThxDemoDownloadHelperStatus Status, TDateTime RemindDate) = 0;
  // Start the job on the worker thread and return at once. The install job
  // stores ddhsInProgress at its start and ddhsInstalled when it succeeds;
  // the remove job (also the repair of an unfinished install) stores
  // ddhsNotInstalled.
  virtual void Install() = 0;
  virtual void UnInstall() = 0;
  // The latest progress (-1 when unknown), its message, and after the job
  // the error code (greater than 0 after a failure). Any thread.
  virtual int Progress() const = 0;
  virtual std::u16string ProgressMsg() const = 0;
  virtual int Error() const = 0;
  // Main thread. Set and cleared on the main thread only.
  std::function<void()> OnProgress;
  std::function<void()> OnDone;
};

using TzvDemoDownloadHelperFactory = std::function<std::shared_ptr<IhxDemoDownloadHelper>()>;
// Registered by the web layer at start-up (null removes it).
void RegisterDemoDownloadHelper(TzvDemoDownloadHelperFactory Factory);
bool DemoDownloadHelperRegistered();
// A new helper, null when none is registered.
std::shared_ptr<IhxDemoDownloadHelper> CreateDemoDownloadHelper();

}  // namespace zv
