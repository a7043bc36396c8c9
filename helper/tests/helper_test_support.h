// Helpers of the helper program's tests: a library data folder made by the
// storage probe in a private home, rows written through our SQLite layer
// (its collations), rows read back with the sqlite3 tool, and runs of the
// helper's probe.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "HX.PipeIPC.h"

#include "zv_test_support.h"

namespace zv::test {

class THelperData {
 public:
  THelperData();
  const std::string& Dir() const { return FDir; }
  const std::string& Files() const { return FFiles; }
  std::string MediaDB() const { return FDir + "/Media.db"; }
  // Runs the statement on a library file of the folder ("Media.db" ...).
  void Exec(const std::string& DBName, const std::string& SQL) const;
  // One value of the first row, read with the sqlite3 tool.
  std::string Sqlite(const std::string& DBName, const std::string& Query) const;
  // A file in the files folder with the text.
  std::string MakeFile(const std::string& Name, const std::string& Text) const;
  ProcessResult Helper(const std::vector<std::string>& Args) const;

 private:
  std::unique_ptr<IsolatedHome> FHome;
  TempDir FTemp;
  std::string FDir, FFiles;
};

// The main program's pipe "ZVN_PIPE", recording the helper's notices
// (MessageID, MessageValue) in order.
class TRecordingMainPipe {
 public:
  TRecordingMainPipe();
  ~TRecordingMainPipe();
  void Stop();
  std::vector<std::pair<int, int>> Notices();

 private:
  ThxPipeServer FServer;
  std::mutex FLock;
  std::vector<std::pair<int, int>> FNotices;
};

// The lines of Out that start with Prefix.
std::vector<std::string> LinesStarting(const std::string& Out, const std::string& Prefix);

}  // namespace zv::test
