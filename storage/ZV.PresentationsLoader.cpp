#include "ZV.PresentationsLoader.h"

#include <memory>

#include "HX.Files.h"
#include "HX.SQLiteDB.h"
#include "HX.VersionInfo.h"
#include "ZV.PresentationsFile.h"

namespace zv {

ThxPresentationInfo::ThxPresentationInfo(ThxSQLDB* DB, const std::string& FileName) {
  Clear();
  if (!FileName.empty()) {
    if (!FileOrFolderExistsQuiet(FileName)) return;
    try {
      ThxSQLDB db(FileName, u"", true);
      Read(db);
    } catch (...) {
      // A file that does not open as a database reads as one without info.
      Valid = true;
      ConvertType = ctConvertUP;
    }
  } else if (DB) {
    Read(*DB);
  }
}

void ThxPresentationInfo::Clear() {
  Valid = false;
  Version = u"6.A.0";
  VersionMin = u"6.A.0";
  ConvertType = ctNone;
}

void ThxPresentationInfo::Read(ThxSQLDB& DB) {
  try {
    std::unique_ptr<ThxDataSet> row =
        DB.ExecSQLResultTable(u"SELECT version, version_min FROM info WHERE rowid=1 LIMIT 1");
    if (!row->First()) throw Exception("no info row");
    Version = row->GetField(0)->AsString();
    VersionMin = row->GetField(1)->AsString();
    const uint64_t current = PackVersion(Utf8ToUtf16(ThxPresentationFile::kFormatVersion));
    if (PackVersion(Version) < PackVersion(u"6.B.5"))
      ConvertType = ctConvertBlock;
    else if (PackVersion(Version) < current)
      ConvertType = ctConvertUP;
    else if (PackVersion(VersionMin) > current)
      ConvertType = ctConvertUpgradeReq;
    else
      ConvertType = ctNone;
  } catch (...) {
    ConvertType = ctConvertUP;
  }
  Valid = true;
}

}  // namespace zv
