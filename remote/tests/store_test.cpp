// The paired-device store: its schema, digests only, whole-list saves and
// the files it meets on users' machines.
#include <gtest/gtest.h>

#include "HX.Digest.h"
#include "HX.LogList.h"
#include "HX.SQLiteDB.h"
#include "HX.Sync.h"
#include "ZV.RemoteServerHelper.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Locked and the expectations below check that the store calls CreateClientList and AddClientData
// only between Lock and UnLock. Locked is a plain flag, so a missed Lock fails the test instead of
// blocking it.
class TList final : public IhxRemoteClientList {
 public:
  std::vector<ThxRSStoredClient> Clients;
  std::vector<ThxRSConnectionStatus> States;
  int Locks = 0;
  bool Locked = false;
  void Lock() override {
    Locked = true;
    ++Locks;
  }
  void UnLock() override { Locked = false; }
  void AddClientData(const ThxRSStoredClient& Client, ThxRSConnectionStatus State) override {
    EXPECT_TRUE(Locked);
    Clients.push_back(Client);
    States.push_back(State);
  }
  std::vector<ThxRSStoredClient> CreateClientList(bool IncludeUnpaired) override {
    EXPECT_TRUE(Locked);
    EXPECT_FALSE(IncludeUnpaired);
    return Clients;
  }
};

// Hashes Uid before it goes into the record, so the plain text never reaches the store; the tests
// compare against the same HashText result.
ThxRSStoredClient Device(const char16_t* Uid, const char16_t* Name) {
  return {HashText(hkSHA1, Uid), Name, rsdtApplePhone, rsdpRemote};
}

std::string Dir(const test::TempDir& Temp) { return Temp.path() + "/"; }

TEST(RemoteStore, TheTableIsCreatedExactlyAsWritten) {
  test::TempDir temp;
  ThxRemoteServerHelper store(Dir(temp));
  EXPECT_EQ(store.DBFileName(), temp.path() + "/RemoteControlClients.2.db");
  // The sqlite3 shell prints the CREATE text kept in the file, and the whole output is compared,
  // so a change of spacing or column order in the statement fails here too.
  const test::ProcessResult schema = test::RunProcess({"/usr/bin/sqlite3", store.DBFileName(), ".schema"});
  EXPECT_EQ(schema.out, test::ReadFile(test::TestData("remote-clients.schema")));
}

TEST(RemoteStore, SavesTheListWholeAndLoadsItBackByName) {
  test::TempDir temp;
  ThxRemoteServerHelper store(Dir(temp));
  TList server;
  // Zoe comes first so that the order saved differs from the order by name, and the apostrophes
  // would end an SQL literal early if the name were pasted in unescaped.
  server.Clients = {Device(u"uid-b", u"Zoe's phone"), Device(u"uid-a", u"Ann's 'tablet'")};
  store.SaveClients(server);
  EXPECT_FALSE(server.Locked);
  TList loaded;
  store.LoadClients(loaded);
  ASSERT_EQ(loaded.Clients.size(), 2u);
  EXPECT_EQ(loaded.Clients[0].DeviceName, u"Ann's 'tablet'") << "ordered by name; quotes stored as they are";
  EXPECT_EQ(loaded.Clients[0].UID, HashText(hkSHA1, u"uid-a"));
  EXPECT_EQ(loaded.States[0], rscsNotConnected);
  // Searches the raw bytes of the database file, not just the columns the store reads back.
  EXPECT_FALSE(test::ReadFile(store.DBFileName()).find("uid-a") != std::string::npos) << "only the digest is stored";

  // Removes Zoe, the first entry. The second save must drop her row as well as write Ann's, since
  // a save stands for the whole list.
  server.Clients.erase(server.Clients.begin());  // removed while offline
  store.SaveClients(server);
  TList again;
  store.LoadClients(again);
  ASSERT_EQ(again.Clients.size(), 1u);
  EXPECT_EQ(again.Clients[0].DeviceName, u"Ann's 'tablet'");
}

TEST(RemoteStore, AFileWithoutTheTableGetsItAndBadRowsAreSkipped) {
  test::TempDir temp;
  // The file already exists with an unrelated table, so its presence says nothing about the client
  // table. The inner block closes this connection before the store opens the file.
  const std::string file = Dir(temp) + "RemoteControlClients.2.db";
  { ThxSQLiteDB db(file, u"en_US"); db.ExecSQL(u"CREATE TABLE other (x int)"); }
  // The log list must exist before the loads, because the last check reads the message about
  // skipped rows from it. Teardown runs in the reverse order.
  InitializeHXSync();
  InitializeHXLogList();
  ThxRemoteServerHelper store(Dir(temp));
  TList none;
  store.LoadClients(none);
  EXPECT_TRUE(none.Clients.empty());
  {
    // Rows 1 to 3 are each wrong in one way: no uid, a uid that is no digest, a type that is no
    // number. Row 4 is valid, and its type 8 loads as rsdtCompanion.
    ThxSQLiteDB db(file, u"en_US");
    db.ExecSQL(u"INSERT INTO client VALUES (1, '', 'empty uid', 1, 1)");
    db.ExecSQL(u"INSERT INTO client VALUES (2, 'NOTHEX', 'bad digest', 1, 1)");
    db.ExecSQL(u"INSERT INTO client VALUES (3, '" + HashText(hkSHA1, u"x") + u"', 'bad type', 'z', 1)");
    db.ExecSQL(u"INSERT INTO client VALUES (4, '" + HashText(hkSHA1, u"y") + u"', 'good', 8, 0)");
  }
  TList loaded;
  store.LoadClients(loaded);
  ASSERT_EQ(loaded.Clients.size(), 1u);
  EXPECT_EQ(loaded.Clients[0].DeviceName, u"good");
  EXPECT_EQ(loaded.Clients[0].DeviceType, rsdtCompanion);
  EXPECT_NE(GlobalLogList()->GetText().find(u"without a valid uid digest"), std::u16string::npos);
  FinalizeHXLogList();
  FinalizeHXSync();
}

TEST(RemoteStore, AFailedSaveKeepsTheStoredRows) {
  test::TempDir temp;
  ThxRemoteServerHelper store(Dir(temp));
  TList server;
  server.Clients = {Device(u"a", u"kept")};
  store.SaveClients(server);
  {
    // A trigger that refuses the second insert stands in for a disk error mid-way.
    ThxSQLiteDB db(store.DBFileName(), u"en_US");
    // RAISE(ABORT) undoes only the insert that fired it. By then the row "new" has gone in, so
    // "kept" comes back alone only if the save rolls back all its work.
    db.ExecSQL(u"CREATE TRIGGER refuse BEFORE INSERT ON client WHEN new.device_name = 'bad' "
               u"BEGIN SELECT RAISE(ABORT, 'refused'); END");
  }
  server.Clients = {Device(u"b", u"new"), Device(u"c", u"bad")};
  EXPECT_ANY_THROW(store.SaveClients(server));
  TList loaded;
  store.LoadClients(loaded);
  ASSERT_EQ(loaded.Clients.size(), 1u);
  EXPECT_EQ(loaded.Clients[0].DeviceName, u"kept");
}

TEST(RemoteStoreProbe, ListsDigestsAndRefusesAnEmptyUid) {
  test::TempDir temp;
  // Each RunProbe is a process of its own, so the list run sees what the add run left on disk.
  const test::ProcessResult add =
      test::RunProbe("zvprobe-remote", {"store", temp.path(), "add", "phone-uid-1", "Ann", "2", "1"});
  ASSERT_EQ(add.exit_code, 0) << add.err;
  const test::ProcessResult list = test::RunProbe("zvprobe-remote", {"store", temp.path(), "list"});
  EXPECT_NE(list.out.find(Utf16ToUtf8(HashText(hkSHA1, u"phone-uid-1"))), std::string::npos) << list.out;
  EXPECT_EQ(list.out.find("phone-uid-1"), std::string::npos) << list.out;
  const test::ProcessResult empty = test::RunProbe("zvprobe-remote", {"store", temp.path(), "add", "", "X", "1", "0"});
  EXPECT_EQ(empty.exit_code, 1);
  EXPECT_NE(empty.err.find("empty uid"), std::string::npos);
}

}  // namespace
}  // namespace zv
