// The pieces the reports share: their bold title, the page footer of page
// number and date, and the opening of a profile database for reading
// (none, and no file made, when the data folder has no such file).
#pragma once

#include <memory>
#include <string>

#include "ZV.ReportEngine.h"

namespace zv {

class ThxSQLDB;

ThxReportItem* AddReportTitle(ThxReportBand& Band, const std::u16string& Title);
// "Page" + the page number on the left, the date on the right.
void AddPageDateFooter(ThxReportBand& Band);
// The database DatabaseIndex (ldbSongs, ...) of the data folder, with the
// profile's collation locale; none when the file does not exist.
std::unique_ptr<ThxSQLDB> OpenReportDB(const std::string& DataPath, int DatabaseIndex);

}  // namespace zv
