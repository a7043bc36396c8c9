/*
 * Holds the building blocks that keep the reports alike, placed for a printable width of 540
 * points (612 less two margins of 36).
 */
#include "ZV.ReportLayout.h"

#include "HX.Files.h"
#include "HX.SQLiteDB.h"
#include "ZV.DBSchemas.h"
#include "ZV.ProfileDB.h"

namespace zv {

ThxReportItem* AddReportTitle(ThxReportBand& Band, const std::u16string& Title) {
  ThxReportItem* title = Band.AddLabel(u"QRLabelReportTitle", Title, {0, 0, 540, 24}, true);
  title->Font.setPointSizeF(16);
  return title;
}

void AddPageDateFooter(ThxReportBand& Band) {
  Band.AddSysData(u"QRSysDataPage", rsdPageNumber, u"Page ", {0, 4, 120, 14}, true);
  // Ends at 380 + 160 = 540, so the right-aligned date meets the right margin.
  ThxReportItem* date = Band.AddSysData(u"QRSysDataDate", rsdDate, u"", {380, 4, 160, 14});
  date->Alignment = Qt::AlignRight | Qt::AlignTop;
}

std::unique_ptr<ThxSQLDB> OpenReportDB(const std::string& DataPath, int DatabaseIndex) {
  const std::string file = AddPathDelimiter(DataPath) + DatabaseFileName(DatabaseIndex);
  // Tested before a connection is made, so a missing file yields null and callers must check for
  // it.
  if (!FileExists(file)) return nullptr;
  return std::make_unique<ThxSQLDB>(file, TzvDatabase::GetLocaleName(AddPathDelimiter(DataPath)), true);
}

}  // namespace zv
