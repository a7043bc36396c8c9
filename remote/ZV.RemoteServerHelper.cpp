/*
 * Moves the paired devices between the server's in-memory list and a SQLite table. Loading checks
 * each row into a local vector and only then hands the devices to the server under its lock.
 * Saving goes the other way: it copies the list under the lock, then replaces the table's rows in
 * one transaction. Both make sure the table exists first, and neither holds the server's lock
 * during database work.
 */
#include "ZV.RemoteServerHelper.h"

#include "HX.DataSet.h"
#include "HX.Field.h"
#include "HX.LogList.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"

namespace zv {

const char16_t* const kRemoteClientTableSQL =
    u"CREATE TABLE client (\n"
    u"\"rowid\"            integer PRIMARY KEY NOT NULL,\n"
    u"uid_hash           text,\n"
    u"device_name        text,\n"
    u"device_type        int8,\n"
    u"device_permissions int8\n"
    u");";

namespace {

constexpr const char16_t* kLocale = u"en_US";

void Log(const std::u16string& Text) {
  if (ThxLogList* log = GlobalLogList()) log->AddList({Text});
}

// The columns' storage classes come along, since a text in an int8 column
// would otherwise read as 0, a valid type.
bool ReadSmallInt(ThxDataSet& Rows, const char16_t* Name, const char16_t* Kind, int Limit, int& Value) {
  // The query must select typeof() of the column under the alias passed as Kind. NULL, text or a
  // fraction gives another kind than "integer" and is refused before conversion.
  ThxField* field = Rows.FindField(Name);
  ThxField* kind = Rows.FindField(Kind);
  if (!field || !kind || kind->AsString() != u"integer") return false;
  try {
    Value = field->AsInteger();
  } catch (const Exception&) {
    return false;
  }
  // Limit is exclusive: with kRSDeviceTypeCount at 9, types 0 to 8 pass and 9 is refused, so the
  // later enum casts stay within the declared values.
  return Value >= 0 && Value < Limit;
}

}  // namespace

bool IsRemoteUIDDigest(std::u16string_view Text) {
  // SHA-1 gives 20 bytes, hence 40 hex characters.
  if (Text.size() != 40) return false;
  for (char16_t c : Text)
    if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) return false;
  return true;
}

ThxRemoteServerHelper::ThxRemoteServerHelper(const std::string& FilePath)
    : FDBFileName(FilePath + "RemoteControlClients." + std::to_string(2) + ".db") {
  EnsureClientTable();
}

void ThxRemoteServerHelper::EnsureClientTable() {
  ThxSQLiteDB db(FDBFileName, kLocale);
  if (db.ExecSQLResultInt(u"SELECT count(*) FROM sqlite_master WHERE type='table' AND name='client'") == 0)
    db.ExecSQL(kRemoteClientTableSQL);
}

void ThxRemoteServerHelper::LoadClients(IhxRemoteClientList& RemoteServer) {
  EnsureClientTable();
  ThxSQLiteDB db(FDBFileName, kLocale);
  std::unique_ptr<ThxDataSet> rows = db.ExecSQLResultTable(
      u"SELECT uid_hash, device_name, device_type, device_permissions, typeof(device_type) AS type_kind, "
      u"typeof(device_permissions) AS permissions_kind FROM client ORDER BY device_name");
  std::vector<ThxRSStoredClient> clients;
  for (bool ok = rows->First(); ok; ok = rows->Next()) {
    ThxRSStoredClient client;
    int type = 0, permissions = 0;
    ThxField* uid = rows->FindField(u"uid_hash");
    client.UID = uid ? uid->AsString() : u"";
    if (!IsRemoteUIDDigest(client.UID)) {
      Log(u"Remote control: a stored device without a valid uid digest was skipped");
      continue;
    }
    if (!ReadSmallInt(*rows, u"device_type", u"type_kind", kRSDeviceTypeCount, type) ||
        !ReadSmallInt(*rows, u"device_permissions", u"permissions_kind", 2, permissions))
      continue;
    ThxField* name = rows->FindField(u"device_name");
    client.DeviceName = name ? name->AsString() : u"";
    client.DeviceType = ThxRSDeviceType(type);
    client.DevicePermissions = ThxRSDevicePermissions(permissions);
    clients.push_back(std::move(client));
  }
  // Taken only after all rows are read, so a failing query leaves the server's list untouched.
  RemoteServer.Lock();
  try {
    for (const ThxRSStoredClient& client : clients) RemoteServer.AddClientData(client, rscsNotConnected);
  } catch (...) {
    RemoteServer.UnLock();
    throw;
  }
  RemoteServer.UnLock();
}

void ThxRemoteServerHelper::SaveClients(IhxRemoteClientList& RemoteServer) {
  std::vector<ThxRSStoredClient> clients;
  RemoteServer.Lock();
  try {
    // Unpaired devices are left out here, so the full replacement below also drops their stored
    // rows.
    clients = RemoteServer.CreateClientList(false);
  } catch (...) {
    RemoteServer.UnLock();
    throw;
  }
  RemoteServer.UnLock();

  EnsureClientTable();
  ThxSQLiteDB db(FDBFileName, kLocale);
  // No automatic commits part-way: the stored list is replaced whole or not at all.
  db.BeginTransactionImmediate();
  try {
    db.ExecSQL(u"DELETE FROM client");
    // Types and permissions are stored as enumerator values, so a paired rsdtMixer with rsdpRemote
    // is written as 4 and 1. Reordering either enum would change what existing rows mean.
    for (const ThxRSStoredClient& client : clients)
      db.ExecSQL(FormatSQL(u"INSERT INTO client (uid_hash, device_name, device_type, device_permissions) "
                           u"VALUES(%s, %s, %d, %d)",
                           SingleQuoted(client.UID), SingleQuoted(client.DeviceName), int(client.DeviceType),
                           int(client.DevicePermissions)));
    // Inside the try, so a failing commit is rolled back too.
    db.Commit();
  } catch (...) {
    db.Rollback();
    throw;
  }
}

}  // namespace zv
