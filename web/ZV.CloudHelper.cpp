#include "ZV.CloudHelper.h"

#include <limits>
#include <memory>
#include <mutex>

#include "HX.DataSet.h"
#include "HX.Files.h"
#include "HX.GUID.h"
#include "HX.HelperConnection.h"
#include "HX.HttpGetFile.h"
#include "HX.InternetUtils.h"
#include "HX.JSONUtils.h"
#include "HX.SQLBase.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HX.WebBrowser.Cloud.Shared.h"
#include "ZV.BibleDownloadHelper.h"
#include "ZV.FileBuilder6.h"
#include "ZV.FileMgr.h"
#include "ZV.PresentationsShared.h"
#include "ZV.ProfileDB.h"

namespace zv {

namespace {

constexpr uint32_t kProductInfoTimeoutMs = 10000;

struct TScanRefresh {
  std::mutex Lock;
  std::function<void()> Refresh;
};
TScanRefresh& ScanRefresh() {
  static TScanRefresh r;
  return r;
}

std::function<void()> ScanRefreshOrRaise() {
  TScanRefresh& r = ScanRefresh();
  std::lock_guard guard(r.Lock);
  if (!r.Refresh)
    throw EzvServiceMissing(
        "ThxCloudHelper: no library scan refresh is registered (RegisterCloudLibraryScanRefresh at start-up)");
  return r.Refresh;
}

bool IsAsciiAlnum(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'); }

std::u16string JSONText(const ThxJSONObject& Obj, const char16_t* Name) {
  const auto it = Obj.find(Utf16ToUtf8(Name));
  return it != Obj.end() && it->is_string() ? Utf8ToUtf16(it->get<std::string>()) : std::u16string();
}

// Splits at every Delimiter, empty entries kept ("" gives no entry).
ThxStringList SplitStrict(const std::u16string& Text, char16_t Delimiter) {
  ThxStringList parts;
  if (Text.empty()) return parts;
  size_t start = 0;
  for (;;) {
    const size_t end = Text.find(Delimiter, start);
    parts.push_back(Text.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start));
    if (end == std::u16string::npos) return parts;
    start = end + 1;
  }
}

}  // namespace

TzvCloudHelperTarget TzvCloudHelperTarget::FromFileMgr(const TzvFileMgr& FileMgr) {
  return {FileMgr.DataPath(), FileMgr.BibleDownloadDBFileName(), Utf8ToUtf16(FileMgr.ActiveProfileName())};
}

bool IsValidCloudFileFormat(const std::u16string& FileFormat) {
  if (FileFormat.empty() || FileFormat.size() > 10) return false;
  for (char16_t c : FileFormat)
    if (!IsAsciiAlnum(c)) return false;
  return true;
}

bool TryParseInt64(const std::u16string& Text, int64_t& Value) {
  size_t i = 0;
  const bool negative = !Text.empty() && Text[0] == u'-';
  if (!Text.empty() && (Text[0] == u'-' || Text[0] == u'+')) i = 1;
  if (i >= Text.size()) return false;
  uint64_t magnitude = 0;
  const uint64_t limit = negative ? uint64_t(std::numeric_limits<int64_t>::max()) + 1
                                  : uint64_t(std::numeric_limits<int64_t>::max());
  for (; i < Text.size(); ++i) {
    if (Text[i] < u'0' || Text[i] > u'9') return false;
    const uint64_t digit = uint64_t(Text[i] - u'0');
    if (magnitude > (limit - digit) / 10) return false;
    magnitude = magnitude * 10 + digit;
  }
  Value = negative ? int64_t(0 - magnitude) : int64_t(magnitude);
  return true;
}

std::u16string CloudDownloadFileName(const std::u16string& Name) {
  const std::u16string valid = MakeValidFileName(Name);
  if (Trim(valid).empty() || valid == u"." || valid == u"..") return u"untitled";
  return valid;
}

std::u16string CloudTagsText(const std::u16string& StoreTags) {
  std::u16string out;
  bool first = true;
  for (const std::u16string& tag : SplitStrict(StoreTags, u'|')) {
    if (!first) out += u',';
    first = false;
    if (tag.find_first_of(u",\"") == std::u16string::npos) {
      out += tag;
      continue;
    }
    out += u'"';
    for (char16_t c : tag) {
      if (c == u'"') out += u'"';
      out += c;
    }
    out += u'"';
  }
  return out;
}

void RegisterCloudLibraryScanRefresh(std::function<void()> Refresh) {
  TScanRefresh& r = ScanRefresh();
  std::lock_guard guard(r.Lock);
  r.Refresh = std::move(Refresh);
}

// ---- ThxCloudHelper -------------------------------------------------------------------

ThxCloudHelper::ThxCloudHelper(TzvCloudHelperTarget Target) : FTarget(std::move(Target)) {}
ThxCloudHelper::ThxCloudHelper(TzvFileMgr& FileMgr) : FTarget(TzvCloudHelperTarget::FromFileMgr(FileMgr)) {}

ThxPresentationType ThxCloudHelper::ProductTypeToFileType(ThxCloudProductType Type) {
  switch (Type) {
    case cptVideo: return ptVideo;
    case cptImage: return ptImage;
    default: return ptNone;
  }
}

bool ThxCloudHelper::GetProductInfo(const std::u16string& UID, int64_t ProductID, const std::u16string& FileFormat,
                                    ThxCloudProductInfo& Info) {
  Info = ThxCloudProductInfo();
  if (UID.empty() && ProductID == 0) return false;
  // The format names the file the helper program writes.
  if (!IsValidCloudFileFormat(FileFormat)) return false;
  ThxHttpGetFile get;
  get.Params.Verb = hgfvPost;
  get.CopyBytes(Utf16ToUtf8(CloudEndpoints().StoreBaseURL + u"zvapi/getfileinfo?detailid=" +
                            Utf8ToUtf16(std::to_string(ProductID)) + u"&fileformat=" + URLEncode(FileFormat)));
  get.WaitForCopy(kProductInfoTimeoutMs, nullptr);
  ThxHttpGetFileResults results;
  get.GetResults(results);
  if (results.Error) return false;

  const ThxJSONObject reply = ThxJSONObject::parse(results.Bytes.begin(), results.Bytes.end(), nullptr, false);
  if (!reply.is_object() || !reply.contains("Error") || !reply.contains("Title") || !reply.contains("ProductType"))
    return false;
  if (reply["Error"].is_boolean() && reply["Error"].get<bool>()) return false;
  const ThxJSONObject& type = reply["ProductType"];
  if (!type.is_number_integer()) return false;
  const int64_t product_type = type.get<int64_t>();
  if (product_type < 0 || product_type > cptBible) return false;

  Info.Title = JSONText(reply, u"Title");
  Info.Author = JSONText(reply, u"ProducerName");
  Info.Description = JSONText(reply, u"Description");
  Info.Copyright = JSONText(reply, u"Copyright");
  Info.Tags = CloudTagsText(JSONText(reply, u"Tags"));
  Info.Filename = JSONText(reply, u"FileName");
  Info.ThumbnailUrl = JSONText(reply, u"ThumbnailUrl");
  Info.FileHash = JSONText(reply, u"FileHashes");
  if (!TryParseInt64(JSONText(reply, u"FileSize"), Info.FileSize)) Info.FileSize = 0;
  Info.TranslationData = JSONText(reply, u"TranslationData");
  Info.ProductType = static_cast<ThxCloudProductType>(product_type);
  return true;
}

int64_t ThxCloudHelper::AddDownloadItem(const std::u16string& UID, int64_t ProductID,
                                        const std::u16string& FileFormat) {
  const std::function<void()> refresh = ScanRefreshOrRaise();
  ThxCloudProductInfo info;
  if (!GetProductInfo(UID, ProductID, FileFormat, info)) return 0;
  if (info.ProductType == cptBible) return RequestBibles(info);
  const ThxPresentationType file_type = ProductTypeToFileType(info.ProductType);
  if (file_type == ptNone) return 0;
  const int64_t row_id = AddMediaRow(info, file_type, ProductID, FileFormat);
  if (row_id != 0) {
    GetHelperConnection().DataChanged(FTarget.ProfileName, ptNone, 0);
    refresh();
  }
  return row_id;
}

int64_t ThxCloudHelper::AddDownloadItem(TzvFileMgr& FileMgr, const std::u16string& UID, int64_t ProductID,
                                        const std::u16string& FileFormat) {
  ThxCloudHelper helper(FileMgr);
  return helper.AddDownloadItem(UID, ProductID, FileFormat);
}

int64_t ThxCloudHelper::AddMediaRow(const ThxCloudProductInfo& Info, ThxPresentationType FileType, int64_t ProductID,
                                    const std::u16string& FileFormat) {
  std::u16string table, key;
  std::unique_ptr<ThxSQLDB> db = TzvDatabase::OpenFileTypeDB(FTarget.DataPath, FileType, false, table, key);
  if (!db) return 0;
  ThxDataSet row;
  db->ExecSQLWithTable(FormatSQL(u"SELECT * FROM %s LIMIT 0", table), row, false);
  row.LockFieldNames();
  row.LoadingData = false;

  const std::u16string name = CloudDownloadFileName(Info.Filename.empty() ? Info.Title : Info.Filename);
  ThxGUID& guid = GetGlobalGUID();
  int64_t row_id = 0;
  db->BeginTransactionImmediate();
  try {
    row.AddRecord();
    auto field = [&row](const char16_t* Name) -> ThxField& {
      ThxField* f = row.FieldByName(Name);
      if (!f) throw Exception(u"The media library has no column " + std::u16string(Name) + u".");
      return *f;
    };
    field(u"title").SetAsString(Info.Title);
    field(u"author").SetAsString(Info.Author);
    field(u"copyright").SetAsString(Info.Copyright);
    field(u"description").SetAsString(Info.Description);
    field(u"tags").SetAsString(Info.Tags);
    field(u"media_uid").SetAsString(CreateUID());
    field(u"media_type").SetAsInteger(PresentationTypeToMediaType(FileType));
    field(u"ready").SetAsBoolean(false);
    field(u"filesize").SetAsInt64(Info.FileSize);
    field(u"duration").SetAsInt64(Info.Duration);
    field(u"layout_revision").SetAsInt64(int64_t(guid.GetSeq64Int()));
    field(u"revision").SetAsInt64(int64_t(guid.GetSeq64Int()));
    field(u"location_flag").SetAsInteger(2);
    field(u"thumbnail_url").SetAsString(Info.ThumbnailUrl);
    field(u"source_file_hash").SetAsString(Info.FileHash);
    field(u"source_productid").SetAsInt64(ProductID);
    field(u"source_filename")
        .SetAsString(Utf8ToUtf16(std::to_string(ProductID)) + u"|" + name + u"|" + FileFormat);
    db->Insert(row, table, u"rowid");
    row_id = db->GetLastInsertRowID();
    ThxFileBuilder6::AddFileWords(*db, row, row_id, u"");
    db->Commit();
  } catch (...) {
    db->Rollback();
    throw;
  }
  return row_id;
}

int64_t ThxCloudHelper::RequestBibles(const ThxCloudProductInfo& Info) {
  if (Info.TranslationData.empty()) return 0;
  ThxBibleDownloadHelper requests(FTarget.BibleDownloadDBFileName);
  int64_t last = 0;
  for (const std::u16string& entry : SplitStrict(Info.TranslationData, u'|')) {
    const ThxStringList parts = SplitStrict(entry, u',');
    if (parts.size() != 2) continue;
    int64_t id = 0;
    if (!TryParseInt64(parts[0], id) || id == 0) continue;
    if (requests.RequestDownload(Trim(parts[1]), id)) last = id;
  }
  return last;
}

}  // namespace zv
