/*
 * Lays out the song list report and prints one line for each row of a single query. Open builds
 * the bands and runs the query at construction, so the report needs no further call before
 * printing. PrintRecord counts in FRecNo, and the summary band takes its total from that count
 * when it is about to print.
 */
#include "ZVreport.SongList.h"

#include "HX.DataSet.h"
#include "HX.Files.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.DBSchemas.h"
#include "ZV.FileMgr.h"
#include "ZV.ProfileDB.h"
#include "ZV.ReportLayout.h"

namespace zv {

TReport_SongList::TReport_SongList(const std::string& DataPath) { Open(DataPath); }

TReport_SongList::TReport_SongList() { Open(FileMgr().DataPath()); }

void TReport_SongList::Open(const std::string& DataPath) {
  ReportTitle = u"Song List";
  ThxReportBand* header = AddBand(rbPageHeader, 36);
  AddReportTitle(*header, u"Song List");
  ThxReportBand* columns = AddBand(rbColumnHeader, 20);
  columns->AddLabel(u"QRLabelTitleHeader", u"Title", {0, 2, 300, 14});
  columns->AddLabel(u"QRLabelAuthorHeader", u"Author", {310, 2, 230, 14});
  ThxReportBand* detail = AddBand(rbDetail, 16);
  QRLabelTitle = detail->AddLabel(u"QRLabelTitle", u"", {0, 1, 300, 14});
  QRLabelAuthor = detail->AddLabel(u"QRLabelAuthor", u"", {310, 1, 230, 14});
  AddPageDateFooter(*AddBand(rbPageFooter, 20));
  ThxReportBand* summary = AddBand(rbSummary, 24);
  summary->AddLabel(u"QRLabelTotalSongs", u"Total Songs", {0, 6, 80, 14}, true);
  QRLabelTotal = summary->AddLabel(u"QRLabelTotal", u"", {90, 6, 100, 14}, true);
  // The songs printed: the empty line of a report without songs is none.
  summary->BeforePrint = [this](ThxReportBand&, bool&) {
    // FRecNo stands one past the last song printed: after three songs it is 4 and the total shows
    // 3.
    QRLabelTotal->Caption = Utf8ToUtf16(std::to_string(FRecNo - 1));
  };

  FOwnDB = OpenReportDB(DataPath, ldbSongs);
  FDB = FOwnDB.get();
  // Without a database FDataSet stays unset, and the report has no rows.
  if (FDB)
    FDataSet = FDB->ExecSQLResultTable(u"SELECT song.title, song.author FROM song ORDER BY song.title");
}

bool TReport_SongList::PrintRecord() {
  QRLabelTitle->Caption = FDataSet->FieldByName(u"title")->AsString();
  QRLabelAuthor->Caption = FDataSet->FieldByName(u"author")->AsString();
  ++FRecNo;
  return true;
}

}  // namespace zv
