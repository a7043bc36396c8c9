/*
 * Lays out the song activity report and fills it from the song history. Both constructors go
 * through Open, which builds the bands and opens the database but reads no rows; these come with
 * ApplyFilter, to be called once FFromDate and FToDate are set. Each PrintRecord call then folds a
 * run of neighbouring rows of one song into three counts. The methods share FDataSet and FRecNo,
 * and the grouping depends on the sort order of the query.
 */
#include "ZVreport.SongActivity.h"

#include "HX.DataSet.h"
#include "HX.DateFormat.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.DBSchemas.h"
#include "ZV.FileMgr.h"
#include "ZV.ReportLayout.h"

namespace zv {
namespace {

struct TColumn {
  const char16_t* Name;
  const char16_t* Caption;
  double Left, Width;
};
// The entries stand in the order of the cells array in Open, which pairs them by index; a column
// added here needs its label pointer there at the same place.
constexpr TColumn kColumns[] = {{u"Title", u"Title", 0, 220},        {u"Author", u"Author", 225, 150},
                                {u"SongNumber", u"Song #", 380, 60}, {u"Add", u"Add", 445, 30},
                                {u"Print", u"Print", 478, 30},       {u"Project", u"Project", 510, 40}};

std::u16string Count(int Value) { return Utf8ToUtf16(std::to_string(Value)); }

}  // namespace

TReport_SongActivity::TReport_SongActivity(const std::string& DataPath) { Open(DataPath); }

TReport_SongActivity::TReport_SongActivity() { Open(FileMgr().DataPath()); }

void TReport_SongActivity::Open(const std::string& DataPath) {
  ReportTitle = u"Song Activity Report";
  ThxReportBand* header = AddBand(rbPageHeader, 48);
  AddReportTitle(*header, u"Song Activity Report");
  header->AddLabel(u"QRLabelReportingPeriod", u"Reporting Period", {0, 28, 110, 14}, true);
  QRLabelPeriod = header->AddLabel(u"QRLabelPeriod", u"", {115, 28, 300, 14}, true);
  ThxReportBand* columns = AddBand(rbColumnHeader, 20);
  ThxReportBand* detail = AddBand(rbDetail, 16);
  ThxReportItem** cells[] = {&QRLabelTitle, &QRLabelAuthor, &QRLabelSongNumber,
                             &QRLabelAdd,   &QRLabelPrint,  &QRLabelProject};
  for (size_t i = 0; i < std::size(kColumns); ++i) {
    const TColumn& column = kColumns[i];
    columns->AddLabel(u"QRLabel" + std::u16string(column.Name) + u"Header", column.Caption,
                      {column.Left, 2, column.Width, 14}, true);
    *cells[i] =
        detail->AddLabel(u"QRLabel" + std::u16string(column.Name), u"", {column.Left, 1, column.Width, 14});
  }
  AddPageDateFooter(*AddBand(rbPageFooter, 20));
  FOwnDB = OpenReportDB(DataPath, ldbSongHistory);
  FDB = FOwnDB.get();
}

void TReport_SongActivity::ApplyFilter(bool AddedOnly) {
  FAddedOnly = AddedOnly;
  const TFormatSettings& settings = InvariantFormatSettings();
  QRLabelPeriod->Caption = FormatDateTimeText(u"mm/dd/yy", FFromDate, settings) + u" thru " +
                           FormatDateTimeText(u"mm/dd/yy", FToDate, settings);
  // The old rows go before the check for a database, so without one no rows of an earlier period
  // stay behind.
  FDataSet.reset();
  Restart();
  if (!FDB) return;
  // The left join keeps a use whose song row is gone, with null song columns. Ordering by title
  // and then number brings the versions of a song together for PrintRecord.
  FDataSet =
      FDB->ExecSQLResultTable(FormatSQL(u"SELECT song.rowid, song.title, song.author, song.reference_number, "
                                        u"action.action_type FROM action LEFT "
                                        u"JOIN song ON song.rowid=action.song_id WHERE action.date >= %d AND "
                                        u"action.date <= %d ORDER BY song.title, "
                                        u"song.reference_number, song.rowid",
                                        DateTimeToSQLTime(FFromDate), DateTimeToSQLTime(FToDate)));
}

bool TReport_SongActivity::PrintRecord() {
  ThxField* rowid = FDataSet->FieldByName(u"rowid");
  ThxField* title = FDataSet->FieldByName(u"title");
  ThxField* number = FDataSet->FieldByName(u"reference_number");
  ThxField* action = FDataSet->FieldByName(u"action_type");
  while (FRecNo <= RowCount()) {
    FDataSet->SetRecNo(FRecNo);
    const int64_t first_id = rowid->AsInt64();
    const std::u16string first_title = FoldCase(title->AsString());
    const std::u16string first_number = number->AsString();
    const std::u16string shown_title = title->AsString();
    const std::u16string author = FDataSet->FieldByName(u"author")->AsString();
    int counts[3] = {0, 0, 0};
    while (FRecNo <= RowCount()) {
      FDataSet->SetRecNo(FRecNo);
      // Another version of a song joins the run by title, whatever its letter case, and number:
      // rows 5 and 9, both "Amazing Grace" with number 12, make one line.
      const bool same = rowid->AsInt64() == first_id ||
                        (FoldCase(title->AsString()) == first_title && number->AsString() == first_number);
      if (!same) break;
      const int64_t type = action->AsInt64();
      // A type outside 0 to 2 has no column, but its row is still consumed.
      if (type >= 0 && type <= 2) ++counts[type];
      ++FRecNo;
    }
    // FRecNo already stands behind the skipped group, so the loop goes on with the next one.
    if (FAddedOnly && counts[0] == 0) continue;
    QRLabelTitle->Caption = shown_title;
    QRLabelAuthor->Caption = author;
    QRLabelSongNumber->Caption = first_number;
    QRLabelAdd->Caption = Count(counts[0]);
    QRLabelPrint->Caption = Count(counts[1]);
    QRLabelProject->Caption = Count(counts[2]);
    return true;
  }
  // Every group left was skipped: no empty line.
  return false;
}

}  // namespace zv
