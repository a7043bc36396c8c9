// An in-tree token store over the token table of a presentation database,
// standing in for the live output's stores in the loader's tests and the
// storage probe: each presentation's tokens are kept as the rows they are
// stored as (uid, name, type, format, value), so what the loader reads and
// writes can be compared row for row.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "HX.DataSet.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.PresentationsLoader.h"

namespace zv::test {

struct TokenRow {
  std::u16string UID, Name, Format, Value;
  int Type = 0;
  bool operator==(const TokenRow&) const = default;
};

class TokenRowsDouble {
 public:
  // Registers itself with the loader; unregisters when freed.
  TokenRowsDouble() {
    RegisterPresentationTokenRows(
        {[this](ThxSQLDB& DB, int64_t ID, ThxPresentation& P) { Load(DB, ID, P); },
         [this](ThxSQLDB& DB, int64_t ID, ThxPresentation& P) { Save(DB, ID, P); }});
  }
  ~TokenRowsDouble() { RegisterPresentationTokenRows({}); }
  TokenRowsDouble(const TokenRowsDouble&) = delete;
  TokenRowsDouble& operator=(const TokenRowsDouble&) = delete;

  std::vector<TokenRow>& Of(const ThxPresentation* P) { return FRows[P]; }

 private:
  void Load(ThxSQLDB& DB, int64_t ID, ThxPresentation& P) {
    std::vector<TokenRow>& rows = FRows[&P];
    rows.clear();
    std::unique_ptr<ThxDataSet> ds = DB.ExecSQLResultTable(
        FormatSQL(u"SELECT uid, token_name, token_type, token_format, token_value FROM token WHERE "
                  u"presentation_id=%d ORDER BY rowid",
                  ID));
    for (bool r = ds->First(); r; r = ds->Next())
      rows.push_back({ds->GetField(0)->AsString(), ds->GetField(1)->AsString(), ds->GetField(3)->AsString(),
                      ds->GetField(4)->AsString(), ds->GetField(2)->IsNull() ? 0 : ds->GetField(2)->AsInteger()});
  }
  void Save(ThxSQLDB& DB, int64_t ID, ThxPresentation& P) {
    for (const TokenRow& t : FRows[&P])
      DB.ExecSQL(FormatSQL(u"INSERT INTO token (presentation_id, uid, token_name, token_type, token_format, "
                           u"token_value) VALUES (%d, %s, %s, %d, %s, %s)",
                           ID, SingleQuoted(t.UID), SingleQuoted(t.Name), t.Type, SingleQuoted(t.Format),
                           SingleQuoted(t.Value)));
  }
  std::map<const ThxPresentation*, std::vector<TokenRow>> FRows;
};

}  // namespace zv::test
