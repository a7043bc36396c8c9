// ThxDataSourceFiles: the media rows the list shows, their row data, the
// smart-collection candidates, in-place edits and the quick locate.
#include <algorithm>
#include <exception>
#include <memory>

#include "HX.Bitmap.h"
#include "HX.BitmapFieldImage.h"
#include "HX.Collections.h"
#include "HX.DataSet.h"
#include "HX.FeedListBase.h"
#include "HX.Files.h"
#include "HX.LogList.h"
#include "HX.SQLBase.h"
#include "HX.SQLiteDB.h"
#include "HX.SearchUtils.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "HXctrl.LibrarySelector.VCL.h"
#include "ZV.DBSchemas.h"
#include "ZV.LibraryListCommon.h"
#include "ZV.MediaFileFilter.h"
#include "ZV.PresentationsShared.h"
#include "ZV.ProfileDB.h"
#include "ZVctrl.FileSelector.VCL.h"

namespace zv {

// The one field table that the text search, the smart filter and the key update in SaveEditedRow
// share, so that keys are written and searched by the same fields. Each Flag is a single bit of
// its own, which lets one search flag name several fields: 2 + 32 means title and tags. Built
// once, on the first call.
const ThxWordKeyFlagsArray& MediaSearchFields() {
  static const ThxWordKeyFlagsArray fields = [] {
    ThxWordKeyFlagsArray list;
    // The captions are what the search bar's field menu shows.
    struct TField {
      int32_t Flag;
      const char16_t* Field;
      const char16_t* Caption;
    };
    const TField kFields[] = {{2, u"title", u"Title"},         {4, u"author", u"Author"},
                              {8, u"copyright", u"Copyright"}, {16, u"description", u"Description"},
                              {32, u"tags", u"Tags"},          {64, u"filename", u"File Name"},
                              {128, u"folder", u"Folder"}};
    for (const TField& field : kFields) {
      ThxWordKeyFlags f;
      f.Flag = field.Flag;
      f.Field = field.Field;
      f.RTF = false;
      f.Menu = true;
      f.Caption = field.Caption;
      list.push_back(f);
    }
    return list;
  }();
  return fields;
}

namespace {

// A null Thread means a load that cannot be cancelled.
bool Aborted(const ThxThread* Thread) { return Thread && Thread->Terminated(); }

// The last valid index, not the count: 6 for the seven fields.
int HighIndex() { return static_cast<int>(MediaSearchFields().size()) - 1; }

// Replaces the first quoted column Name (case ignored) of Clause by With.
void ReplaceQuotedColumn(std::u16string& Clause, const std::u16string& Name, const std::u16string& With) {
  // The quotes are part of the search, so "path" is not found inside a longer column name. Name
  // itself must be lower case, because it is compared with the lowered clause.
  const std::u16string quoted = u"\"" + Name + u"\"";
  const std::u16string lower = AsciiLower(Clause);
  const size_t at = lower.find(quoted);
  if (at != std::u16string::npos) Clause.replace(at, quoted.size(), With);
}

// A LIKE pattern that matches Text literally at the start.
std::u16string PrefixPattern(const std::u16string& Text) {
  std::u16string escaped;
  for (char16_t c : Text) {
    // The escape character has to be escaped as well. The text 5%_a becomes 5\%\_a, and the %
    // added after the loop is the only wildcard left.
    if (c == u'%' || c == u'_' || c == u'\\') escaped += u'\\';
    escaped += c;
  }
  return SingleQuoted(escaped + u"%") + u" ESCAPE '\\'";
}

}  // namespace

// Turns the list's sort column into what the table is really ordered by: a media type sort gets
// the title as second key, and a path sort becomes folder, then filename. Other clauses pass
// unchanged. Loading and LocateValue both go through here, so they agree on which row comes first.
std::u16string MediaOrderClause(const std::u16string& BaseClause) {
  std::u16string clause = BaseClause;
  ReplaceQuotedColumn(clause, u"media_type", u"\"media_type\",\"title\"");
  ReplaceQuotedColumn(clause, u"path", u"\"folder\",\"filename\"");
  return clause;
}

// An explicit aspect on the row wins; only 0 falls back to the usage. Aspect 0 with mutBackground
// gives 2, while aspect 3 with mutBackground stays 3.
int MediaDrawAspect(int AspectType, int UsageType) {
  if (AspectType != 0) return AspectType;
  if (UsageType == mutBackground) return 2;
  if (UsageType == mutForeground) return 1;
  return 0;
}

ThxDataSourceFiles::ThxDataSourceFiles(ThxFileSelector* ParentSelector)
    : ThxDataSourceSelector(ParentSelector, false),
      FFileSelector(ParentSelector),
      FDataPath(ParentSelector->DataPath()),
      FLocalDataCache(ParentSelector->LocalDataCache()),
      FResourcePath(ParentSelector->ResourcePath()) {
  const std::string file = AddPathDelimiter(FDataPath) + DatabaseFileName(ldbMedia);
  // Without the library file the set would open another file as the main one.
  if (!FileExists(file)) throw EFOpenError("Cannot open the media library \"" + file + "\"");
  std::u16string table, uid;
  // ptVideo only picks the database to open; its media table holds the other media types too, as
  // the queries below show.
  FDB = TzvDatabase::OpenFileTypeDB(FDataPath, ptVideo, false, table, uid);
  if (!FDB) throw EFOpenError("Cannot open the media library \"" + file + "\"");
  InstallThumbnailBuilder();
}

// The order matters: the thumbnail builder goes first, then EndRefresh, and FDB is released last
// because loads and row preparation use it. The exchange clears the member before the handle is
// closed, so nothing reached from the close finds the old pointer there.
ThxDataSourceFiles::~ThxDataSourceFiles() {
  if (FThumbnailBuilder) CloseThumbnailHandle(std::exchange(FThumbnailBuilder, nullptr));
  EndRefresh();
  FDB->RemoveAllMonitors();
  FDB.reset();
}

std::u16string ThxDataSourceFiles::OrderClause(const ThxDataSourceData& Data) const {
  return MediaOrderClause(GetOrderByClause(Data));
}

void ThxDataSourceFiles::LoadRowIDs(ThxThread* Thread, ThxSelectorRefreshOptions Options, ThxDataSourceData& NewData,
                                    int32_t SearchFlag, const std::u16string& SearchText) {
  // A load that fails (a refused smart-collection rule, a damaged library)
  // shows nothing and says why; an exception would end the refresh thread
  // and the list would never get its data.
  try {
    LoadRowIDsLow(Thread, Options, NewData, SearchFlag, SearchText);
  } catch (const std::exception& E) {
    // The failed load may already have filled part of the list, so it is emptied rather than shown
    // half done.
    NewData.VisibleIDs()->Clear();
    if (ThxLogList* log = GlobalLogList())
      log->AddList({u"Media library: the list could not be loaded: " + Utf8ToUtf16(E.what())});
  }
}

// Narrows the ids in stages: BaseIDs by media type, then the collections (whole library only),
// then the search text, with VisibleIDs as the running result. Options tells which stages are
// queried again; the others are copied from the data now shown. A sort alone therefore rereads the
// base in its new order but reuses the collection and search hits. Cancelling is checked between
// stages and leaves NewData incomplete.
void ThxDataSourceFiles::LoadRowIDsLow(ThxThread* Thread, ThxSelectorRefreshOptions Options,
                                       ThxDataSourceData& NewData, int32_t SearchFlag,
                                       const std::u16string& SearchText) {
  // Null while nothing is shown yet, hence the checks before each reuse below.
  const ThxDataSourceData* current = ShownData();
  if (Aborted(Thread)) return;
  if (Options & (sroData | sroCollection | sroSort)) {
    {
      std::lock_guard<ThxCriticalSection> lock(FFileSelector->RevisionLock());
      FFileSelector->FRevisionChanged = true;
      // Read before the rows are selected: a change arriving between the two carries a newer
      // number, so RevisionChanged still asks for another refresh. Read afterwards, that change
      // would count as already loaded.
      FLastRevision = FDB->GetRevision(FDB->SQLDBPrefix(u"media") + u".media", 0);
    }
    const std::u16string sql =
        NewData.LibraryID == -1
            ? FormatSQL(u"SELECT rowid FROM media WHERE media_type in %s %s", FFileSelector->AllFolderTypes(),
                        OrderClause(NewData))
            : FormatSQL(u"SELECT rowid FROM media WHERE media_type=%d %s", int64_t(NewData.LibraryID),
                        OrderClause(NewData));
    FDB->ExecSQLWithIntArray(sql, *NewData.BaseIDs(), slaCopy, false);
  } else if (current) {
    NewData.BaseIDs()->Assign(*current->BaseIDs(), slaCopy);
  }
  NewData.VisibleIDs()->Assign(*NewData.BaseIDs(), slaCopy);
  if (Aborted(Thread)) return;
  if (NewData.LibraryID == -1) {
    if (Options & (sroData | sroCollection)) {
      // The callback runs during this call and uses this object's database and NewData, so
      // capturing this is enough.
      ThxCollectionLoader::LoadCollectionResults(
          Thread, FDataPath,
          [this](ThxThread* T, ThxDataSourceData& D, ThxDataSet& Details, ThxDataSet& Rules, ThxInt64List& Results) {
            LoadConditionResults(T, D, Details, Rules, Results);
          },
          NewData);
      // LoadConditionResults uses VisibleIDs as its work list and overwrites it, so the base rows
      // must be put back before the collection is applied.
      NewData.VisibleIDs()->Assign(*NewData.BaseIDs(), slaCopy);
    } else if (current) {
      NewData.CollectionIDs()->Assign(*current->CollectionIDs(), slaCopy);
    }
    // Keeps the ids found in both lists: base 5, 3, 9 and collection 9, 5 leave 5 and 9.
    NewData.VisibleIDs()->Assign(*NewData.CollectionIDs(), slaAnd);
  }
  if (Aborted(Thread) || SearchText.empty() || NewData.VisibleIDs()->Count() == 0) return;
  if (Options & (sroData | sroCollection | sroSearch)) {
    const ThxSearchData search(SearchText, SearchFlag);
    // The search gets only the rows that survived the stages above and narrows this copy.
    NewData.SearchIDs()->Assign(*NewData.VisibleIDs(), slaCopy);
    SearchWordKeys(Thread, *FDB, u"media", HighIndex(), MediaSearchFields(), *NewData.SearchIDs(), SearchFlag,
                   search);
    NewData.VisibleIDs()->Assign(*NewData.SearchIDs(), slaCopy);
  } else if (current) {
    NewData.SearchIDs()->Assign(*current->SearchIDs(), slaCopy);
    // Intersected, not copied: the old hits are in the previous sort order, and a copy would bring
    // that order back.
    NewData.VisibleIDs()->Assign(*NewData.SearchIDs(), slaAnd);
  }
}

// Collects the candidates for one smart collection and lets SmartFilterQuery judge them against
// the rules. The first media_types rule with a value is also put into the SELECT, so fewer rows
// have to be examined. NewData.VisibleIDs is overwritten on the way.
void ThxDataSourceFiles::LoadConditionResults(ThxThread* Thread, ThxDataSourceData& NewData, ThxDataSet& Details,
                                              ThxDataSet& Rules, ThxInt64List& Results) {
  std::u16string types;
  for (bool more = Rules.First(); more; more = Rules.Next()) {
    ThxField* field = Rules.FindField(u"field");
    ThxField* value = Rules.FindField(u"value1");
    if (field && value && AsciiLower(field->AsString()) == u"media_types" && !value->AsString().empty()) {
      // Only numbers reach the statement; anything else raises before it runs.
      std::vector<int> list;
      for (int64_t type : ParseMediaTypeList(value->AsString())) list.push_back(int(type));
      // Never empty once such a rule is found: values 1 and 5 give "(1,5)", and an empty list
      // would still give "()". An empty string below therefore means that no such rule exists, and
      // all rows are candidates.
      types = MediaTypeSQLList(list);
      break;
    }
  }
  const std::u16string sql =
      types.empty() ? FormatSQL(u"SELECT rowid FROM media %s", OrderClause(NewData))
                    : FormatSQL(u"SELECT rowid FROM media WHERE media_type in %s %s", types, OrderClause(NewData));
  FDB->ExecSQLWithIntArray(sql, *NewData.VisibleIDs(), slaCopy, false);
  if (Aborted(Thread)) return;
  // A separate copy, so the filter does not work on the list inside NewData.
  ThxInt64List candidates;
  candidates.Assign(*NewData.VisibleIDs(), slaCopy);
  SmartFilterQuery(Thread, *FDB, u"media", HighIndex(), MediaSearchFields(), Results, Details, Rules, candidates);
}

// Decides whether a row can be used at this moment. A row that is not ready is refused without a
// query; a feed needs its device in the feed list, a DVD its disc in a drive. Only feeds and DVDs
// cost an extra query per row, and other types depend on Ready alone.
bool ThxDataSourceFiles::RowEnabled(int64_t RowID, int MediaType, bool Ready) {
  if (!Ready) return false;
  if (MediaType == mtFeed) {
    const std::u16string device =
        FDB->ExecSQLResultString(FormatSQL(u"SELECT device_uid FROM feed_pc WHERE media_id=%d", RowID));
    return GlobalFeedList().IndexOfDeviceID(device) != -1;
  }
  if (MediaType == mtDVD) {
    const std::u16string disc = FDB->ExecSQLResultString(
        FormatSQL(u"SELECT dvd_disk.disk_uid FROM media_dvd JOIN dvd_disk ON dvd_disk_id=dvd_disk.rowid WHERE "
                  u"media_id=%d",
                  RowID));
    return IndexOfDVDSerialNumber(disc) != -1;
  }
  return true;
}

// Fills Data for one shown row, with Index counting from 1. The requested names are split into
// real columns, which join the SELECT, and computed fields (filepath, thumbnail, error_icon),
// which are worked out from the row afterwards. False means that there is no data, the index is
// out of range or the row no longer exists.
bool ThxDataSourceFiles::DoPrepareRowData(int Index, const std::vector<std::u16string>& FieldNames,
                                          ThxDataSet& Data) {
  const ThxDataSourceData* data = this->Data();
  if (!data || Index < 1 || Index > data->VisibleIDs()->Count()) return false;
  ThxField* enabled = Data.AddDefaultField(u"$enabled", dtBoolean, false);
  std::u16string columns;
  bool want_error_icon = false, want_path = false, want_thumbnail = false, has_filename = false, has_path = false;
  // With a thumbnail wanted the statement selects all of these itself, so a request for one of
  // them must not add it a second time.
  static const char16_t* const kSelected[] = {
      u"rowid",   u"media_type",       u"ready",        u"error_no",      u"modified_date",
      u"revision", u"start_pos",       u"poster_frame_pos", u"media_uid", u"source_filename",
      u"source_userid", u"thumbnail_url", u"alpha_channel_mode", u"aspect_type", u"usage_type"};
  // Field names are matched as the data set matches them, whatever their
  // case: the list's picture cell is called "Thumbnail".
  for (const std::u16string& name : FieldNames) {
    if (SameFieldName(name, u"error_icon")) want_error_icon = true;
    else if (SameFieldName(name, u"filepath")) want_path = true;
    else if (SameFieldName(name, u"thumbnail")) want_thumbnail = true;
    else if (!name.empty() && IsPlainSQLName(name) &&
             std::none_of(std::begin(kSelected), std::end(kSelected),
                          [&](const char16_t* c) { return SameFieldName(name, c); })) {
      has_filename = has_filename || SameFieldName(name, u"filename");
      has_path = has_path || SameFieldName(name, u"path");
      columns += u"," + QuoteSQLName(name);
    }
  }
  // Full path and thumbnail are both built from folder and file name, so the two columns are
  // fetched even if nobody asked; the flags prevent selecting them twice.
  if (want_path || want_thumbnail) {
    if (!has_filename) columns += u",filename";
    if (!has_path) columns += u",path";
  }
  ThxField* path_field = want_path ? Data.AddDefaultField(u"filepath", dtStr, false) : nullptr;
  ThxField* thumbnail = want_thumbnail ? Data.AddDefaultField(u"thumbnail", dtIMG, true) : nullptr;
  if (want_thumbnail) columns += u",aspect_type,usage_type";
  const int64_t row_id = int64_t(data->VisibleIDs()->Items(Index - 1));
  FDB->ExecSQLWithTable(
      want_thumbnail
          ? FormatSQL(u"SELECT rowid, media_type, ready, error_no, modified_date, revision, start_pos, "
                      u"poster_frame_pos, media_uid, source_filename, source_userid, thumbnail_url, "
                      u"alpha_channel_mode %s FROM media WHERE rowid=%d LIMIT 1",
                      columns, row_id)
          : FormatSQL(u"SELECT rowid, media_type, ready, error_no %s FROM media WHERE rowid=%d LIMIT 1", columns,
                      row_id),
      Data, false);
  // The id list can be older than the table: a row deleted since the load ends here.
  if (!Data.First()) return false;
  std::u16string full_path;
  if (want_path || want_thumbnail) {
    const std::string folder = FFileSelector->RelativePathToAbsolutePath(Utf16ToUtf8(Data.FieldByName(u"path")->AsString()));
    const std::u16string file = Data.FieldByName(u"filename")->AsString();
    // Without a folder the file name stands alone; adding a delimiter to an empty folder could
    // change its meaning.
    full_path = folder.empty() ? file : Utf8ToUtf16(AddPathDelimiter(folder)) + file;
    if (path_field) path_field->SetAsString(full_path);
  }
  const int media_type = Data.FieldByName(u"media_type")->AsInteger();
  if (thumbnail) {
    Data.AddDefaultField(u"$aspect_ratio", dtByte, false)
        ->SetAsInteger(MediaDrawAspect(Data.FieldByName(u"aspect_type")->AsInteger(),
                                       Data.FieldByName(u"usage_type")->AsInteger()));
    // Tells which revision the picture in the cell belongs to: the row's own when the thumbnail is
    // at hand, 0 while it still has to be built.
    ThxField* cache_rev = Data.AddDefaultField(u"$cache_rev_thumbnail", dtInt64, false);
    const int64_t revision = Data.FieldByName(u"revision")->AsInt64();
    cache_rev->SetAsInt64(revision);
    ThxBitmap* picture = BitmapOfFieldImage(thumbnail->GetBitmap());
    if (picture && FThumbnailBuilder) {
      ThxSlideThumbnailInfoPtr info = FThumbnailBuilder->CreateThumbnailInfoForFileSelector(
          row_id, FFileSelector->ThumbHeight(), MediaTypeToPresentationType(ThxMediaType(media_type)),
          Data.FieldByName(u"media_uid")->AsString(), revision);
      // A miss does not wait for the picture: the details needed to build it are gathered and
      // handed to the builder, and the row is returned without it.
      if (!FThumbnailBuilder->GetThumbnail(*info, picture, false)) {
        cache_rev->SetAsInt64(0);
        auto ex = std::make_unique<ThxFileSelectorThumbnailDataEx>();
        ex->StartPos = Data.FieldByName(u"start_pos")->AsInt64();
        ex->ThumbnailURL = Data.FieldByName(u"thumbnail_url")->AsString();
        ex->AlphaChannelMode = ThxVideoAlphaChannelMode(Data.FieldByName(u"alpha_channel_mode")->AsInteger());
        const std::u16string source = Data.FieldByName(u"source_filename")->AsString();
        // The source file is used only if the row was recorded by the current user, since its path
        // may mean nothing to another one; otherwise the library's own file is taken.
        ex->FileName = !source.empty() && Data.FieldByName(u"source_userid")->AsInt64() == FFileSelector->UserID()
                           ? source
                           : full_path;
        // Has to be attached before BuildThumbnail; info owns it from here and ex is empty
        // afterwards.
        info->DataEx = std::move(ex);
        FThumbnailBuilder->BuildThumbnail(*info);
      }
    }
    // An empty picture still gets the cell's size, so a row waiting for its thumbnail has the same
    // dimensions as the others.
    if (picture && picture->IsEmpty()) picture->SetSize(FFileSelector->ThumbWidth(), FFileSelector->ThumbHeight());
  }
  if (want_error_icon) {
    // The field is added even for rows without an error, so a requested error_icon exists in each
    // row; only the icon is conditional.
    ThxField* icon_field = Data.AddDefaultField(u"error_icon", dtPNG, true);
    if (Data.FieldByName(u"error_no")->AsInteger() != 0 && !FFileSelector->ImageCollectionName().empty())
      if (ThxBitmap* icon = BitmapOfFieldImage(icon_field->GetBitmap()))
        LoadLibraryIcon(FFileSelector->ImageCollectionName(), u"exclamation", FFileSelector->ErrorIconSize(), *icon);
  }
  // Set last because it needs the type and ready columns of the loaded row; until here the field
  // keeps its default.
  enabled->SetAsBoolean(RowEnabled(row_id, media_type, Data.FieldByName(u"ready")->AsInteger() != 0));
  return true;
}

void ThxDataSourceFiles::DoPrepareEnd() {
  ThxDataSourceSelector::DoPrepareEnd();
  // Pictures queued for rows scrolled away are not built.
  if (FThumbnailBuilder)
    FThumbnailBuilder->RemoveInvalidWantedThumbnails(
        [this](int64_t RowID) { return FFileSelector->IsRowIDInView(RowID); });
}

// Stores an in-place edit as one transaction: search keys, changed columns, then the bookkeeping
// columns. The write lock is taken at the start, so another writer is met before anything is
// changed. On failure all of it is undone, the reason is logged and false is returned; no
// exception derived from std::exception leaves the body of the try.
bool ThxDataSourceFiles::SaveEditedRow(ThxDataSet& Data, int64_t RowID) {
  FDB->BeginTransactionImmediate();
  try {
    if (ThxField* key = Data.FindField(u"rowid")) key->SetAsInt64(RowID);
    UpdateWordKeys(*FDB, Data, FDB->SQLDBPrefix(DatabaseAliasName(ldbMediaKeys)), HighIndex(), MediaSearchFields(),
                   RowID);
    // Update finds the row through its rowid field, so one is added if the edit did not bring it.
    if (!Data.FindField(u"rowid")) Data.AddDefaultField(u"rowid", dtInt64, false)->SetAsInt64(RowID);
    // Checked before Update, which works with these field names; the throw also takes back the
    // keys written above.
    for (int i = 0; i < Data.FieldCount(); ++i)
      if (!IsPlainSQLName(Data.GetField(i)->FieldName()))
        throw Exception(u"The column name \"" + Data.GetField(i)->FieldName() + u"\" is not valid");
    FDB->Update(Data, u"media", u"rowid");
    FDB->ExecSQL(FormatSQL(u"UPDATE media SET vendor_id=0, modified_date=%d WHERE rowid=%d",
                           DateTimeToSQLTime(NowSafe()), RowID));
    FDB->Commit();
  } catch (const std::exception& E) {
    // Keys and row must never disagree: nothing of the edit stays.
    FDB->Rollback();
    if (ThxLogList* log = GlobalLogList())
      log->AddList({u"Media library: the edit could not be stored: " + Utf8ToUtf16(E.what())});
    return false;
  }
  return true;
}

// A row that does not exist answers mtNone, so callers need no separate check.
ThxMediaType ThxDataSourceFiles::GetMediaTypeFromId(int64_t RowID) {
  std::unique_ptr<ThxDataSet> rows =
      FDB->ExecSQLResultTable(FormatSQL(u"SELECT media_type FROM media WHERE rowid=%d LIMIT 1", RowID));
  return rows->First() ? ThxMediaType(rows->GetField(0)->AsInteger()) : mtNone;
}

ThxMediaType ThxDataSourceFiles::GetMediaType(int Index) { return GetMediaTypeFromId(GetRowID(Index)); }

std::u16string ThxDataSourceFiles::GetMediaUIDFromId(int64_t RowID) {
  std::unique_ptr<ThxDataSet> rows =
      FDB->ExecSQLResultTable(FormatSQL(u"SELECT media_uid FROM media WHERE rowid=%d LIMIT 1", RowID));
  return rows->First() ? rows->GetField(0)->AsString() : std::u16string();
}

void ThxDataSourceFiles::GetMediaAndUsageTypeFromId(int64_t RowID, ThxMediaType& MediaType,
                                                    ThxMediaUsageType& UsageType) {
  std::unique_ptr<ThxDataSet> rows = FDB->ExecSQLResultTable(
      FormatSQL(u"SELECT media_type, usage_type FROM media WHERE rowid=%d LIMIT 1", RowID));
  MediaType = rows->First() ? ThxMediaType(rows->GetField(0)->AsInteger()) : mtNone;
  // Column 1 is read only when a type was found; without a row there is no value to read, and the
  // usage becomes mutAutomatic.
  UsageType = MediaType != mtNone ? ThxMediaUsageType(rows->GetField(1)->AsInteger()) : mutAutomatic;
}

void ThxDataSourceFiles::GetMediaAndUsageType(int Index, ThxMediaType& MediaType, ThxMediaUsageType& UsageType) {
  GetMediaAndUsageTypeFromId(GetRowID(Index), MediaType, UsageType);
}

// Refreshes only for a revision other than the one the last load noted, so news of a state already
// loaded causes no second load. The lock is released before RefreshData, because a load takes the
// same lock.
void ThxDataSourceFiles::RevisionChanged(int64_t, int64_t NewRevision) {
  bool changed;
  {
    std::lock_guard<ThxCriticalSection> lock(FFileSelector->RevisionLock());
    changed = NewRevision != FLastRevision;
  }
  if (changed) RefreshData();
}

bool ThxDataSourceFiles::LookUpValue(int, std::u16string& Text, int&) { return LocateValue(Text); }

// Quick locate: looks for the first row whose sort column starts with Text. The query uses the
// list's own order, so its first hit is also the one nearest the top. Text is handed on by
// reference and may be changed by LocateFirstShown.
bool ThxDataSourceFiles::LocateValue(std::u16string& Text) {
  const ThxDataSourceData* data = Data();
  const std::u16string& sort = SortField();
  // The sort field becomes a column name in the statement, so without a plain name there is
  // nothing to locate by.
  if (!data || !IsPlainSQLName(sort)) return false;
  const std::u16string column = QuoteSQLName(sort);
  const std::u16string order = MediaOrderClause(GetOrderBy());
  const std::u16string sql =
      data->LibraryID == -1
          ? FormatSQL(u"SELECT rowid, %s FROM media WHERE %s like %s", column, column, PrefixPattern(Text)) + order
          : FormatSQL(u"SELECT rowid, %s FROM media WHERE %s like %s AND media_type=%d", column, column,
                      PrefixPattern(Text), int64_t(data->LibraryID)) +
                order + u" LIMIT 1";
  return LocateFirstShown(*this, *FDB, sql, Text);
}

void ThxDataSourceFiles::UpdateLocatorValue() { UpdateLibraryLocator(*FFileSelector, SortField()); }

ThxInt64List ThxDataSourceFiles::GetAllMediaIDs() {
  ThxInt64List all;
  const ThxDataSourceData* data = Data();
  // BaseIDs covers more than one media type only when the whole library is shown, which saves a
  // query; for a single type, or before any data, the table is read.
  if (data && data->LibraryID == -1)
    all.Assign(*data->BaseIDs(), slaCopy);
  else
    FDB->ExecSQLWithIntArray(u"SELECT rowid FROM media", all, slaCopy, false);
  return all;
}

void ThxDataSourceFiles::IncludeIdsInCollection(const ThxInt64List& Ids, int64_t CollectionID) {
  const ThxInt64List all = GetAllMediaIDs();
  // The stored collection is changed first, then the base class is told; the full id list is
  // passed because the shown rows may be only a part.
  ThxCollectionLoader::IncludeCollectionIds(Ids, &all, lrtMedia, FDataPath, CollectionID);
  ThxDataSourceSelector::IncludeIdsInCollection(Ids, CollectionID);
}

void ThxDataSourceFiles::ExcludeIdsInCollection(const ThxInt64List& Ids, int64_t CollectionID) {
  const ThxInt64List all = GetAllMediaIDs();
  ThxCollectionLoader::ExcludeCollectionIds(Ids, &all, lrtMedia, FDataPath, CollectionID);
  ThxDataSourceSelector::ExcludeIdsInCollection(Ids, CollectionID);
}

}  // namespace zv
