// Helpers of the alert layer's tests: dates of one fixed week, the
// profile's databases made with their real schemas, a second connection,
// and waiting for the main thread's messages (revision notices).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "HX.DateTime.h"
#include "HX.SQLiteDB.h"
#include "HX.Thread.h"
#include "ZV.ProfileDB.h"
#include "zv_test_support.h"

namespace zv::test {

// Sunday 20 December 2026 at the time given.
inline TDateTime Sunday(int Hour, int Minute, int Second = 0) {
  return EncodeDateSafe(2026, 12, 20) + EncodeTimeSafe(Hour, Minute, Second, 0);
}

// "Alerts.db" (5) or "ServiceIntervals.db" (6) in the folder, made by the
// profile-database creation.
inline std::string MakeProfileDB(const TempDir& Dir, int Index) {
  const std::string file = Dir.file(ProfileDBFileName(Index));
  if (!TzvDatabase::CreateProfileDB(Index, file)) throw std::runtime_error("cannot create " + file);
  return file;
}

inline std::unique_ptr<ThxSQLDB> OpenDB(const std::string& File) { return std::make_unique<ThxSQLDB>(File, u""); }

// Drains the main thread's queue until Done holds or about ten seconds
// passed (the revision monitor looks at the files four times a second).
inline bool DrainUntil(const std::function<bool()>& Done) {
  for (int i = 0; i < 1000 && !Done(); ++i) ThxThread::CheckSynchronize(10);
  return Done();
}

}  // namespace zv::test
