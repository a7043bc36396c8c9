// zvprobe-web cloudadd: adds a store item to the media library of a data
// folder (made by zvprobe-storage createdb) as the program's store download
// does, asking the store at URL, and prints the new row.
#include <cstdio>
#include <memory>

#include "HX.Files.h"
#include "HX.InternetUtils.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HX.WebBrowser.Cloud.Shared.h"
#include "ZV.CloudHelper.h"
#include "ZV.DBSchemas.h"
#include "zvprobe.h"
#include "zvprobe_web.h"

namespace zv::probe {
namespace {

// These names are pasted into the SQL text as they stand, so only fixed column names belong here;
// their order is the order of the output.
constexpr const char16_t* kShownColumns[] = {u"title",         u"author",           u"copyright",
                                             u"description",   u"tags",             u"media_type",
                                             u"ready",         u"filesize",         u"location_flag",
                                             u"thumbnail_url", u"source_file_hash", u"source_productid",
                                             u"source_filename"};

// Reads the row back from the media database, one query per column. Row 0 stands for no row: only
// "row: 0" is printed and the database is not opened.
void PrintRow(const std::string& DataPath, int64_t RowID) {
  std::printf("row: %lld\n", static_cast<long long>(RowID));
  if (RowID == 0) return;
  ThxSQLDB db(AddPathDelimiter(DataPath) + DatabaseFileName(ldbMedia), u"", true);
  // As stored: a Boolean column reads 0 or 1.
  for (const char16_t* name : kShownColumns)
    std::printf("%s: %s\n", Utf16ToUtf8(name).c_str(),
                Utf16ToUtf8(db.ExecSQLResultString(u"SELECT CAST(" + std::u16string(name) + u" AS text) FROM media WHERE rowid=" +
                                                   Utf8ToUtf16(std::to_string(RowID))))
                    .c_str());
}

int CloudAdd(const Args& In) {
  // TakeOption erases what it finds, so it works on a copy; NeedArgs then sees just DATADIR, ID
  // and FORMAT.
  Args a = In;
  const char* usage = "cloudadd DATADIR ID FORMAT --store URL";
  const std::string store = TakeOption(a, "--store");
  NeedArgs(a, 3, usage);
  if (store.empty()) throw Error(std::string("--store URL is needed: ") + usage);
  // Declared before the helper, so the services outlive it.
  TWebServices services;
  int refreshes = 0;
  // The callback only counts, and the count is printed as scan_refresh.
  RegisterCloudLibraryScanRefresh([&refreshes] { ++refreshes; });
  // Set before the helper is asked for the item; the base ends in a slash whichever way URL was
  // typed.
  SetCloudEndpoints({IncludeTrailingURLSlash(Utf8ToUtf16(store)), u"", u""});
  int64_t id = 0;
  if (!TryParseInt64(Utf8ToUtf16(a[1]), id)) throw Error("ID must be a number: " + a[1]);
  TzvCloudHelperTarget target{a[0], AddPathDelimiter(a[0]) + "bibledl", u"probe"};
  ThxCloudHelper helper(target);
  const int64_t row = helper.AddDownloadItem(u"", id, Utf8ToUtf16(a[2]));
  std::printf("scan_refresh: %d\n", refreshes);
  PrintRow(a[0], row);
  // The callback refers to the local counter, so it must be gone before this function returns.
  RegisterCloudLibraryScanRefresh(nullptr);
  return 0;
}

ZV_PROBE_COMMAND("cloudadd", "cloudadd DATADIR ID FORMAT --store URL", CloudAdd);

}  // namespace
}  // namespace zv::probe
