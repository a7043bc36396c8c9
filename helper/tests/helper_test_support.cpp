/*
 * Sets up private library data for a test, runs the probes on it as separate processes and records
 * what the helper sends to the main program. Rows are written through a connection that closes
 * with each call, so none is held open while a probe copies the libraries. Notices arrive through
 * the pipe server's callback and are read by the test, so both sides take the same lock.
 */
#include "helper_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "HX.HelperConnection.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"

namespace zv::test {

THelperData::THelperData() : FHome(std::make_unique<IsolatedHome>()) {
  FDir = FTemp.path() + "/data";
  FFiles = FTemp.path() + "/files";
  std::filesystem::create_directories(FFiles);
  // The probe creates the data folder itself. EXPECT is used because ASSERT returns from the
  // function, which a constructor does not allow.
  const ProcessResult made = RunProbe("zvprobe-storage", {"createdb", FDir, "en_US"});
  EXPECT_EQ(made.exit_code, 0) << made.out << made.err;
}

void THelperData::Exec(const std::string& DBName, const std::string& SQL) const {
  ThxSQLDB db(FDir + "/" + DBName, u"", false);
  db.ExecSQL(Utf8ToUtf16(SQL));
}

std::string THelperData::Sqlite(const std::string& DBName, const std::string& Query) const {
  const ProcessResult r = RunProcess({"/usr/bin/sqlite3", FDir + "/" + DBName, Query});
  std::string out = r.out;
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

std::string THelperData::MakeFile(const std::string& Name, const std::string& Text) const {
  const std::string file = FFiles + "/" + Name;
  WriteFile(file, Text);
  return file;
}

ProcessResult THelperData::Helper(const std::vector<std::string>& Args) const {
  return RunProbe("zvprobe-helper", Args);
}

TRecordingMainPipe::TRecordingMainPipe() {
  FServer.ServerName = kMainPipeName;
  FServer.OnPipeRequest = [this](const ThxPipeMessage& Request, ThxPipeMessage& Reply) {
    std::lock_guard<std::mutex> guard(FLock);
    FNotices.emplace_back(Request.GetInteger(u"MessageID"), Request.GetInteger(u"MessageValue"));
    SetPipeResponse(Reply, static_cast<int32_t>(FNotices.size()));
  };
  // Started last, when the name and the callback are in place.
  FServer.Start();
}

// FLock and FNotices are declared after FServer and so destroyed before it; the server must stop
// here, while its callback can still use them.
TRecordingMainPipe::~TRecordingMainPipe() { Stop(); }

void TRecordingMainPipe::Stop() { FServer.Stop(); }

std::vector<std::pair<int, int>> TRecordingMainPipe::Notices() {
  std::lock_guard<std::mutex> guard(FLock);
  return FNotices;
}

std::vector<std::string> LinesStarting(const std::string& Out, const std::string& Prefix) {
  std::vector<std::string> lines;
  std::istringstream in(Out);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(Prefix, 0) == 0) lines.push_back(line);
  return lines;
}

}  // namespace zv::test
