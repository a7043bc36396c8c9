// ThxDataSourcePresentation: the file items the list shows, their row data,
// in-place edits and the quick locate.
#include <algorithm>
#include <exception>
#include <memory>

#include "HX.Bitmap.h"
#include "HX.BitmapFieldImage.h"
#include "HX.Collections.h"
#include "HX.DataSet.h"
#include "HX.Files.h"
#include "HX.LogList.h"
#include "HX.SQLBase.h"
#include "HX.SQLiteDB.h"
#include "HX.SearchUtils.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "HX.Thread.h"
#include "HXctrl.IncEdit.VCL.h"
#include "HXctrl.LibrarySelector.VCL.h"
#include "HXctrl.Locator.VCL.h"
#include "ZV.DBSchemas.h"
#include "ZV.LibraryListCommon.h"
#include "ZV.FileMgr.h"
#include "ZV.ProfileDB.h"
#include "ZV.SlideThumbnailBuilder.h"
#include "ZVctrl.PresentationSelector.VCL.h"

namespace zv {

// The list is built on the first call and kept for the life of the program, so the returned
// reference stays valid. Flags are distinct single bits and don't follow the order of the list:
// "Words" has flag 1 but stands seventh. SaveEditedRow hands over the list with its highest index,
// and LoadRowIDs hands it to the search, so both work from the same fields.
const ThxWordKeyFlagsArray& PresentationSearchFields() {
  static const ThxWordKeyFlagsArray fields = [] {
    // The path runs from the item through its slides and their elements to the text resources.
    // LEFT JOIN keeps items that have no slide or no text, and an item with several elements comes
    // back as several joined rows.
    const std::u16string join =
        u"LEFT JOIN slide ON file_item.presentation_id=slide.presentation_id LEFT JOIN element ON "
        u"slide.rowid=element.slide_id LEFT JOIN resource_text ON element.foreground_resource_id="
        u"resource_text.resource_id";
    ThxWordKeyFlagsArray list;
    auto add = [&list](int32_t Flag, const char16_t* Field, const char16_t* Caption, bool RTF,
                       const std::u16string& Join) {
      ThxWordKeyFlags f;
      f.Flag = Flag;
      f.Field = Field;
      f.RTF = RTF;
      f.Menu = true;
      f.Caption = Caption;
      f.Join = Join;
      list.push_back(f);
    };
    add(2, u"file_item.title", u"Title", false, {});
    add(4, u"file_item.author", u"Author", false, {});
    add(8, u"file_item.copyright", u"Copyright", false, {});
    add(16, u"file_item.description", u"Description", false, {});
    add(32, u"file_item.tags", u"Tags", false, {});
    add(64, u"file_item.filename", u"File Name", false, {});
    // The text lives outside file_item, so this entry alone carries a join, and it is marked as
    // RTF. The other entries name columns of file_item and need no join.
    add(1, u"resource_text.rtf", u"Words", true, join);
    add(128, u"file_item.folder", u"Folder", false, {});
    return list;
  }();
  return fields;
}

namespace {

// A null thread counts as not aborted, so loading also works when it is called without a worker
// thread.
bool Aborted(const ThxThread* Thread) { return Thread && Thread->Terminated(); }

// This is the index of the last field and not the count: eight fields give 7.
int HighIndex() { return static_cast<int>(PresentationSearchFields().size()) - 1; }

// The all-presentations library id of the library tree.
constexpr int32_t kAllPresentations = 8;

}  // namespace

// FTableName is filled by OpenFileTypeDB, so it has no value before that call. The thumbnail
// handle is installed last because its render callback queries FDB.
ThxDataSourcePresentation::ThxDataSourcePresentation(ThxPresentationSelector* ParentSelector,
                                                     const std::string& DataPath)
    : ThxDataSourceSelector(ParentSelector, false), FParentSelector(ParentSelector), FDataPath(DataPath) {
  const bool themes = ParentSelector->FolderType() != ptPresentation;
  const std::string file = AddPathDelimiter(DataPath) + DatabaseFileName(themes ? ldbThemes : ldbPresentations);
  // Without the library file the set would open another file as the main one.
  if (!FileExists(file)) throw EFOpenError("Cannot open the library \"" + file + "\"");
  std::u16string uid_field;
  FDB = TzvDatabase::OpenFileTypeDB(DataPath, themes ? ptTheme : ptPresentation, false, FTableName, uid_field);
  if (!FDB) throw EFOpenError("Cannot open the library \"" + file + "\"");
  InstallThumbnailBuilder();
}

// The order matters. The thumbnail handle closes first because its thread reads FDB, then a
// running refresh is ended, and the database goes last.
ThxDataSourcePresentation::~ThxDataSourcePresentation() {
  FreeThumbnailBuilder();
  EndRefresh();
  FDB->RemoveAllMonitors();
  FDB.reset();
}

// The result is a bare condition without WHERE or AND, so the callers add the keyword that fits. A
// library id other than -1 and 8 is used directly as the type: 3 gives "presentation_type=3". With
// -1 or 8 the selector's specific type decides, and an empty result means no filter.
std::u16string ThxDataSourcePresentation::TypeCondition(int32_t Library) const {
  const int32_t library = Library;
  if (library != -1 && library != kAllPresentations)
    return FormatSQL(u"presentation_type=%d", library);
  if (FParentSelector->SpecificType() != ptNone)
    return FormatSQL(u"presentation_type=%d", int(FParentSelector->SpecificType()));
  return {};
}

// Row ids are gathered in two steps: the base list comes from the database or from the data
// already shown, then the visible list starts as its copy and is narrowed by collection and
// search. An aborted thread returns early and leaves NewData partly filled.
void ThxDataSourcePresentation::LoadRowIDs(ThxThread* Thread, ThxSelectorRefreshOptions Options,
                                           ThxDataSourceData& NewData, int32_t SearchFlag,
                                           const std::u16string& SearchText) {
  const ThxDataSourceData* current = ShownData();
  if (Aborted(Thread)) return;
  // A change of data, collection or sort order needs a new query. Other refreshes, such as a new
  // search text, reuse the base ids in their present order.
  if (Options & (sroData | sroCollection | sroSort)) {
    {
      // The revision is read before the rows. A write that lands between the two leaves
      // FLastRevision older than the table, so a later comparison notices it; the other order
      // could miss it. The lock is the one CheckRevision and RevisionChanged take.
      std::lock_guard<ThxCriticalSection> lock(FParentSelector->RevisionLock());
      FParentSelector->FRevisionChanged = true;
      FLastRevision = FDB->GetRevision(FTableName, 0);
    }
    // The library the request was made for (the selector's own may change
    // on the main thread meanwhile).
    const std::u16string condition = TypeCondition(NewData.LibraryID);
    FDB->ExecSQLWithIntArray(FormatSQL(u"SELECT rowid FROM %s %s%s", FTableName,
                                       condition.empty() ? std::u16string() : u"WHERE " + condition,
                                       GetOrderByClause(NewData)),
                             *NewData.BaseIDs(), slaCopy, false);
  } else if (current) {
    NewData.BaseIDs()->Assign(*current->BaseIDs(), slaCopy);
  }
  if (Aborted(Thread)) return;
  // The visible ids are a separate copy, so narrowing them can leave the base ids whole for the
  // next refresh to reuse.
  NewData.VisibleIDs()->Assign(*NewData.BaseIDs(), slaCopy);

  NarrowLibraryRowIDs(Thread, Options, NewData, current, *FDB, u"file_item", PresentationSearchFields(), FDataPath, SearchFlag, SearchText);
}

// Index counts from 1. The requested names are sorted into plain columns and computed fields, one
// SELECT reads the row, and the computed fields are filled from its result. False means that there
// is no data, the index is out of range or the row is gone from the table.
bool ThxDataSourcePresentation::DoPrepareRowData(int Index, const std::vector<std::u16string>& FieldNames,
                                                 ThxDataSet& Data) {
  const ThxDataSourceData* data = this->Data();
  if (!data || Index < 1 || Index > data->VisibleIDs()->Count()) return false;
  std::u16string fields;
  bool want_filepath = false;
  bool want_thumbnail = false;
  bool want_error_icon = false;
  bool has_filename = false;
  bool has_path = false;
  // Columns the statement names itself, and the thumbnail's own. Field
  // names are matched as the data set matches them, whatever their case:
  // the lists' picture cell is called "Thumbnail".
  static const char16_t* const kSelected[] = {u"rowid",        u"ready",         u"error_no",
                                              u"modified_date", u"revision",     u"file_item_uid",
                                              u"presentation_id", u"aspect_ratio"};
  // The file path, thumbnail and error icon are not read as columns; they are noted here and
  // worked out after the query.
  for (const std::u16string& name : FieldNames) {
    if (SameFieldName(name, u"filepath")) {
      want_filepath = true;
      continue;
    }
    if (SameFieldName(name, u"thumbnail")) {
      want_thumbnail = true;
      continue;
    }
    if (SameFieldName(name, u"error_icon")) {
      want_error_icon = true;
      continue;
    }
    // A name that is empty or not a plain SQL name is dropped without an error, so the field is
    // simply absent from the row.
    if (name.empty() || !IsPlainSQLName(name) ||
        std::any_of(std::begin(kSelected), std::end(kSelected),
                    [&name](const char16_t* c) { return SameFieldName(name, c); }))
      continue;
    has_filename = has_filename || SameFieldName(name, u"filename");
    has_path = has_path || SameFieldName(name, u"path");
    fields += u"," + QuoteSQLName(name);
  }
  // Both computed values read the path and file name further down. They are added only if the
  // caller did not ask for them, which keeps a column from being selected twice.
  if (want_filepath || want_thumbnail) {
    if (!has_filename) fields += u",filename";
    if (!has_path) fields += u",path";
  }
  if (want_thumbnail) fields += u",aspect_ratio";
  // Index 1 reads Items(0).
  const int64_t row_id = int64_t(data->VisibleIDs()->Items(Index - 1));
  // These fields are made before the query, and their pointers are used after it, so the query has
  // to leave fields already in Data in place.
  ThxField* enabled_field = Data.AddDefaultField(u"$enabled", dtBoolean, false);
  ThxField* thumbnail = want_thumbnail ? Data.AddDefaultField(u"thumbnail", dtBMP, true) : nullptr;
  ThxField* error_icon = want_error_icon ? Data.AddDefaultField(u"error_icon", dtPNG, true) : nullptr;
  FDB->ExecSQLWithTable(
      want_thumbnail
          ? FormatSQL(u"SELECT rowid, ready, error_no, modified_date, revision, file_item_uid, presentation_id %s "
                      u"FROM %s WHERE rowid=%d LIMIT 1",
                      fields, FTableName, row_id)
          : FormatSQL(u"SELECT rowid, ready, error_no %s FROM %s WHERE rowid=%d LIMIT 1", fields, FTableName, row_id),
      Data, false);
  if (!Data.First()) return false;
  const bool ready = Data.FieldByName(u"ready")->AsInteger() != 0;
  const int error_no = Data.FieldByName(u"error_no")->AsInteger();
  // A row is enabled only when its item is ready and carries no error; ready=1 with error_no=5
  // still gives a disabled row.
  enabled_field->SetAsBoolean(ready && error_no == 0);
  if (want_filepath || want_thumbnail) {
    // The stored path may be relative, so it goes through the selector's callback when one is set.
    // With an empty path the file name stands alone; otherwise a delimiter is put between the two.
    std::string path = Utf16ToUtf8(Data.FieldByName(u"path")->AsString());
    if (FParentSelector->OnRelativePathToAbsolutePath) path = FParentSelector->OnRelativePathToAbsolutePath(path);
    const std::u16string file = Data.FieldByName(u"filename")->AsString();
    if (want_filepath)
      Data.AddDefaultField(u"filepath", dtStr, false)
          ->SetAsString(path.empty() ? file : Utf8ToUtf16(AddPathDelimiter(path)) + file);
  }
  if (thumbnail) {
    // Zero marks a row whose picture has not arrived. The field gets the thumbnail's revision only
    // when GetThumbnail delivers; otherwise a build is requested, and ThumbnailsChanged repaints
    // the row later.
    ThxField* cache_rev = Data.AddDefaultField(u"$cache_rev_thumbnail", dtInt64, false);
    cache_rev->SetAsInt64(0);
    ThxBitmap* picture = BitmapOfFieldImage(thumbnail->GetBitmap());
    const int64_t presentation_id = Data.FieldByName(u"presentation_id")->AsInt64();
    if (picture && presentation_id != 0 && FThumbnailBuilder) {
      ThxSlideThumbnailInfoPtr info = FThumbnailBuilder->CreateThumbnailInfoForPresSelector(
          *FDB, row_id, presentation_id, FParentSelector->ThumbHeight());
      if (FThumbnailBuilder->GetThumbnail(*info, picture, false))
        cache_rev->SetAsInt64(info->Revision);
      else
        FThumbnailBuilder->BuildThumbnail(*info);
    }
    // A picture that is still empty gets the thumbnail's size, so the cell keeps its shape while
    // the real one is being made.
    if (picture && picture->IsEmpty()) picture->SetSize(FParentSelector->ThumbWidth(), FParentSelector->ThumbHeight());
  }
  if (error_icon && error_no != 0 && !FParentSelector->ImageCollectionName().empty())
    if (ThxBitmap* icon = BitmapOfFieldImage(error_icon->GetBitmap()))
      LoadLibraryIcon(FParentSelector->ImageCollectionName(), u"exclamation", FParentSelector->ErrorIconSize(), *icon);
  return true;
}

void ThxDataSourcePresentation::DoPrepareEnd() {
  ThxDataSourceSelector::DoPrepareEnd();
  // Pictures queued for rows scrolled away are not rendered.
  if (FThumbnailBuilder)
    FThumbnailBuilder->RemoveInvalidWantedThumbnails(
        [this](int64_t RowID) { return FParentSelector->IsRowIDInView(RowID); });
}

// The word keys, the item and its presentation change in one transaction, so a failure at any of
// them rolls back the others. The immediate form takes the write lock at the start, before
// anything is read.
bool ThxDataSourcePresentation::SaveEditedRow(ThxDataSet& Data, int64_t RowID) {
  const bool themes = FParentSelector->FolderType() != ptPresentation;
  // An existing rowid field is overwritten with RowID, and a missing one is added after the word
  // keys are done. Update uses that field as its key, so it must name the edited row.
  if (ThxField* key = Data.FindField(u"rowid")) key->SetAsInt64(RowID);
  FDB->BeginTransactionImmediate();
  try {
    UpdateWordKeys(*FDB, Data, FDB->SQLDBPrefix(DatabaseAliasName(themes ? ldbThemeKeys : ldbPresentationKeys)),
                   HighIndex(), PresentationSearchFields(), RowID);
    if (!Data.FindField(u"rowid")) Data.AddDefaultField(u"rowid", dtInt64, false)->SetAsInt64(RowID);
    // Field names become column names in the UPDATE. A bad one throws here, and the rollback then
    // also undoes the word keys already written.
    for (int i = 0; i < Data.FieldCount(); ++i)
      if (!IsPlainSQLName(Data.GetField(i)->FieldName()))
        throw Exception(u"The column name \"" + Data.GetField(i)->FieldName() + u"\" is not valid");
    FDB->Update(Data, u"file_item", u"rowid");
    // One time value serves both tables, so the item and its presentation carry the same modified
    // date.
    const int64_t now = DateTimeToSQLTime(NowSafe());
    FDB->ExecSQL(FormatSQL(u"UPDATE %s SET vendor_id=0, modified_date=%d WHERE rowid=%d", FTableName, now, RowID));
    ThxPresentationSelectorInfo info;
    // This read comes after the item's update and on the same connection, so it sees the new title
    // or author and copies it into the presentation row. An item with presentation id 0 has no
    // such row and skips the step.
    if (ThxPresentationsLoader::GetPresentationInfo(&FileMgr(), *FDB, FParentSelector->FolderType(), RowID, info,
                                                    false) &&
        info.PresentationID != 0)
      FDB->ExecSQL(FormatSQL(
          u"UPDATE presentation SET presentation_rev_uid=%s, title=%s, author=%s, copyright=%s, description=%s, "
          u"tags=%s, vendor_id=%d, modified_date=%d WHERE rowid=%d",
          SingleQuoted(CreateUID()), SingleQuoted(info.Title), SingleQuoted(info.Author),
          SingleQuoted(info.Copyright), SingleQuoted(info.Description), SingleQuoted(info.Tags), int64_t(0), now,
          info.PresentationID));
    FDB->Commit();
  } catch (const std::exception& E) {
    // The edit stays in the cell editor's hands: the caller keeps the old
    // row shown; why it failed goes to the log.
    FDB->Rollback();
    if (ThxLogList* log = GlobalLogList())
      log->AddList({u"Presentation library: the edit could not be stored: " + Utf8ToUtf16(E.what())});
    return false;
  }
  return true;
}

// A theme's type is a column of its own row, while a presentation's type is reached through the
// joined presentation table. A missing row gives ptNone, and so does an item whose presentation is
// missing. Each call runs one query.
ThxPresentationType ThxDataSourcePresentation::GetRowPresentationType(int64_t RowID) {
  const bool themes = FParentSelector->FolderType() != ptPresentation;
  const std::u16string sql =
      themes ? FormatSQL(u"SELECT presentation_type FROM %s WHERE rowid=%d LIMIT 1", FTableName, RowID)
             : FormatSQL(u"SELECT presentation_type FROM %s INNER JOIN presentation ON "
                         u"presentation.rowid=file_item.presentation_id WHERE file_item.rowid=%d LIMIT 1",
                         FTableName, RowID);
  std::unique_ptr<ThxDataSet> rows = FDB->ExecSQLResultTable(sql);
  if (!rows->First()) return ptNone;
  return static_cast<ThxPresentationType>(rows->GetField(0)->AsInteger());
}

ThxPresentationType ThxDataSourcePresentation::GetPresentationType(int Index) {
  const ThxDataSourceData* data = Data();
  if (!data || Index < 1 || Index > data->VisibleIDs()->Count()) return ptNone;
  return GetRowPresentationType(int64_t(data->VisibleIDs()->Items(Index - 1)));
}

// A revision equal to the one last loaded is ignored. The lock is released before RefreshData
// because LoadRowIDs takes the same lock while loading.
void ThxDataSourcePresentation::RevisionChanged(int64_t, int64_t NewRevision) {
  bool changed;
  {
    std::lock_guard<ThxCriticalSection> lock(FParentSelector->RevisionLock());
    changed = NewRevision != FLastRevision;
  }
  if (changed) RefreshData();
}

bool ThxDataSourcePresentation::LookUpValue(int, std::u16string& Text, int&) { return LocateValue(Text); }

// The typed text is matched as a prefix of the sort column: "ab" looks for values that begin with
// ab, in the list's own order. Without data, or when the sort field is not a plain column name,
// nothing is located.
bool ThxDataSourcePresentation::LocateValue(std::u16string& Text) {
  const ThxDataSourceData* data = Data();
  const std::u16string& sort = SortField();
  if (!data || !IsPlainSQLName(sort)) return false;
  const std::u16string column = QuoteSQLName(sort);
  const std::u16string condition = TypeCondition(Selector()->LibraryID());
  std::u16string sql = FormatSQL(u"SELECT rowid, %s FROM %s WHERE %s like %s %s", column, FTableName, column,
                                 SingleQuoted(Text + u"%"),
                                 condition.empty() ? std::u16string() : u"AND " + condition) +
                       GetOrderBy();
  // With library -1 the rows shown may be narrowed to a collection, so the first match may not be
  // among them. All matches are then passed on instead of one.
  if (Selector()->LibraryID() != -1) sql += u" LIMIT 1";
  return LocateFirstShown(*this, *FDB, sql, Text);
}

void ThxDataSourcePresentation::UpdateLocatorValue() { UpdateLibraryLocator(*FParentSelector, SortField()); }

// For library -1 and 8 the base ids were loaded without a library filter and can be reused. Any
// other library holds just one type, so the whole table is queried instead.
ThxInt64List ThxDataSourcePresentation::AllRowIDs() {
  ThxInt64List all;
  const ThxDataSourceData* data = Data();
  const int32_t library = Selector()->LibraryID();
  if (data && (library == -1 || library == kAllPresentations))
    all.Assign(*data->BaseIDs(), slaCopy);
  else
    FDB->ExecSQLWithIntArray(FormatSQL(u"SELECT rowid FROM %s", FTableName), all, slaCopy, false);
  return all;
}

void ThxDataSourcePresentation::IncludeIdsInCollection(const ThxInt64List& Ids, int64_t CollectionID) {
  const ThxInt64List all = AllRowIDs();
  // The collection is changed through the loader first. If that throws, the base class's step is
  // not reached.
  ThxCollectionLoader::IncludeCollectionIds(Ids, &all, FParentSelector->LibraryResourceType(), FDataPath,
                                            CollectionID);
  ThxDataSourceSelector::IncludeIdsInCollection(Ids, CollectionID);
}

void ThxDataSourcePresentation::ExcludeIdsInCollection(const ThxInt64List& Ids, int64_t CollectionID) {
  const ThxInt64List all = AllRowIDs();
  ThxCollectionLoader::ExcludeCollectionIds(Ids, &all, FParentSelector->LibraryResourceType(), FDataPath,
                                            CollectionID);
  ThxDataSourceSelector::ExcludeIdsInCollection(Ids, CollectionID);
}

}  // namespace zv
