/*
 * Runs the song list on screen and carries out what the user does with the selected rows.
 * SetDataPath leads to InitSelector, which builds the layout once, attaches a new data source and
 * asks for a load. The loaded rows arrive in ApplyRefreshedData, which then lets CheckRevision
 * decide whether another load is needed. The selector owns the data source but hands its base
 * class a plain pointer to it, so each replacement or teardown detaches that pointer first.
 * Deleting, refreshing and adding to a presentation all start from SelectedRowIDs.
 */
#include "ZVctrl.SongSelector.VCL.h"

#include <cmath>
#include <exception>

#include "HX.Collections.h"
#include "HX.DataSet.h"
#include "HX.LogList.h"
#include "HX.MessageDlg.h"
#include "HX.SQLiteDB.h"
#include "HX.Streams.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "HX.ThemeColors.h"
#include "HXctrl.IncEdit.VCL.h"
#include "HXctrl.Locator.VCL.h"
#include "HXctrl.SelectorLayout.h"
#include "HXctrl.SelectorViews.h"
#include "HXform.CollectionItemRemoveDlg.VCL.h"
#include "ZV.DBSchemas.h"
#include "ZV.FileMgr.h"
#include "ZV.LibraryListCommon.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ProfileDB.h"
#include "ZV.ShowController.h"
#include "ZV.SlideThumbnailBuilder.h"

namespace zv {
namespace {

// The active theme's colour, or the layout's own without a theme.
TColor ActiveColor(TAlphaColor ThxThemeColorItem::*Member, TColor Fallback) {
  // Member selects the colour field, so one helper serves both the window and the highlight
  // colour. A theme colour is converted from its alpha form, while Fallback comes back unchanged.
  ThxThemeColorItem* item = ThemeColors().ActiveColorItem();
  return item ? AlphaColorToColorOrNone(item->*Member) : Fallback;
}

}  // namespace

ThxSongSelector::ThxSongSelector(ThxComponent* AOwner) : ThxBaseSelector(AOwner) {
  SetLibraryResourceType(lrtSongs);
  SetAllowsDelete(true);
  SetBackSpaceDelete(true);
  SetSelectWhenPaging(true);
  SetPopupMenuOptions(spmiRefresh | spmiSort);
  SetSettingsSaveFlags(sfShareLibSettings | sfShareLibLayout | sfShareColSettings | sfShareColLayout);
}

ThxSongSelector::~ThxSongSelector() {
  // Detached first, because the base class outlives this body and holds the plain pointer. The
  // explicit reset also ends the refresh thread while FRevisionLock still exists; left to member
  // destruction, the lock would go first, being declared after the data source.
  SetDataSource(nullptr);
  FDataSourceSong.reset();
}

void ThxSongSelector::SetDataPath(const std::string& Value) {
  FDataPath = Value;
  // Until DeInit is called, a later call just stores the new path, and the attached data source
  // keeps the folder it was opened with. The flag is set before InitSelector, which returns at
  // once without it.
  if (FValuesInited) return;
  FValuesInited = true;
  InitSelector();
}

// The layouts stay, so the next InitSelector finds LayoutCount() above zero and keeps the columns
// as they are.
void ThxSongSelector::DeInit() {
  SetDataSource(nullptr);
  FDataSourceSong.reset();
  FValuesInited = false;
}

ThxWordKeyFlagsArray ThxSongSelector::GetWordKeyFlagsArray() const { return SongSearchFields(); }

void ThxSongSelector::InitSelectorColors() {
  for (int i = 0; i < LayoutCount(); ++i) {
    ThxSelectorLayout* layout = Layouts(i);
    // The fallback is the layout's present colour, so without an active theme these calls change
    // nothing.
    layout->SetColor(ActiveColor(&ThxThemeColorItem::Window, layout->Color()));
    layout->SetSelectionColor(ActiveColor(&ThxThemeColorItem::Highlight, layout->SelectionColor()));
  }
}

void ThxSongSelector::DoThemeChanged() {
  ThxBaseSelector::DoThemeChanged();
  InitSelectorColors();
}

void ThxSongSelector::InitSelector() {
  // Needs both a window handle and a data path; without either one nothing is built.
  if (!HandleAllocated() || !FValuesInited) return;
  BeginUpdate();
  try {
    SetDataSource(nullptr);
    FDataSourceSong.reset();
    if (LayoutCount() == 0) {
      ThxSelectorLayout* layout = ThxSelectorLayout::Create(this, sltList, u"List");
      layout->SetMinItemSpacing(1);
      layout->SetOptions(sloVertLines | sloShowColumns);
      layout->SetAutoResizeColumnFlag(arcfLast);
      struct Column {
        const char16_t* caption;
        const char16_t* field;
        ThxHeaderColumnOptions extra;
        int desired;
      };
      const ThxHeaderColumnOptions base = hcoMovable | hcoResizable | hcoClickable | hcoSortable;
      // The third value is added to the base options. Title adds nothing and so lacks hcoHidable;
      // administrator and number carry hcoHidden as well.
      const Column columns[] = {
          {sSongTitle, u"title", 0, 200},
          {sSongAuthor, u"author", hcoHidable, 100},
          {sSongCopyright, u"copyright", hcoHidable, 100},
          {sSongAdministrator, u"administrator", hcoHidden | hcoHidable, 100},
          {sSongNumber, u"reference_number", hcoHidden | hcoHidable, 100},
      };
      for (const Column& c : columns) new ThxSelectorColumn(layout, base | c.extra, c.desired, 100, c.caption, c.field);
      auto* view = new ThxSelectorView(layout, u"Main");
      // Sizes are cut to whole pixels: a ScaledPercent() of 1.25 gives a padding of 2 and a
      // minimum title width of 125.
      const int padding = int(std::trunc(2 * ScaledPercent()));
      for (const Column& c : columns) {
        auto* cell = new ThxSelectorTextCell(view, c.field);
        cell->SetOptions(cell->Options() | scoEditable);
        cell->Padding().SetLeft(padding);
        // The string view compares the characters; comparing the two pointers would compare
        // addresses.
        if (c.field == std::u16string_view(u"title")) {
          cell->SetMinWidth(int(std::trunc(100 * ScaledPercent())));
          cell->Required = true;
        }
      }
      layout->ReAlign();
      InitSelectorColors();
    }
    // The sort field is set between attaching the source and RefreshData, so the first load
    // already sorts by title.
    FDataSourceSong = std::make_unique<ThxDataSourceSong>(this, FDataPath);
    SetDataSource(FDataSourceSong.get());
    FDataSourceSong->SetSortField(u"title");
    RefreshData();
  } catch (...) {
    // Ends the update on the failure path too, so BeginUpdate stays balanced before the error goes
    // on.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void ThxSongSelector::InitLocator() {
  ThxBaseSelector::InitLocator();
  ConfigureLibraryLocator(*this);
}

void ThxSongSelector::ApplyRefreshedData(std::unique_ptr<ThxDataSourceData> Data) {
  // The base class takes over the rows first; CheckRevision may then ask for a further load.
  ThxBaseSelector::ApplyRefreshedData(std::move(Data));
  CheckRevision();
}

void ThxSongSelector::CheckRevision() {
  if (!FDataSourceSong) return;
  ThxSQLDB* db = FDataSourceSong->DB();
  bool reload = false;
  {
    // The flag is read and cleared under one lock, so a load that sets it afterwards gets a check
    // of its own. The block closes before RefreshData, which therefore starts without the lock
    // that the refresh thread also needs.
    std::lock_guard<ThxCriticalSection> lock(FRevisionLock);
    if (!FRevisionChanged) return;
    FRevisionChanged = false;
    reload = CheckLibraryRevision(*db, FDataSourceSong->SongTable(), FDataSourceSong->LastRevision(), *this,
                                  u"Song library");
  }
  if (reload) RefreshData();
}

void ThxSongSelector::RefreshSelected() {
  const std::vector<int64_t> rows = SelectedRowIDs();
  if (rows.empty() || FDataPath.empty()) return;
  const int files[] = {ldbSongs, ldbSongWords};
  // Works over a connection of its own, not the data source's. The song table is registered for a
  // revision update before the transaction starts.
  std::unique_ptr<ThxSQLDB> db = TzvDatabase::OpenFileTypeDB(FDataPath, files);
  if (!db) throw EFOpenError("Cannot open the song library in \"" + FDataPath + "\"");
  db->AddRevisionTableToUpdate(db->SQLDBPrefix(DatabaseAliasName(ldbSongs)) + u".song", 0);
  db->SetBusyTimeoutMs(500);
  db->BeginTransactionImmediate();
  try {
    ThxPresentationsLoader::UpdateSongRevisionsFromList(*db, ToInt64List(rows));
    db->Commit();
  } catch (...) {
    db->Rollback();
    throw;
  }
  db.reset();
  Invalidate();
}

bool ThxSongSelector::DoDeleteSelected() {
  if (!FDataSourceSong) return false;
  const std::vector<int64_t> rows = SelectedRowIDs();
  if (rows.empty()) return false;
  bool offer = false;
  const std::u16string question = LibraryDeleteQuestion(*this, int(rows.size()), u"song", u"songs", offer);
  bool wants_delete = false;
  if (CollectionItemRemoveDlg(question, mtConfirmation, {mbYes, mbNo}, mrNo,
                              wants_delete, offer) != mrYes)
    return false;
  // A LibraryID() other than -1 leads straight to permanent deletion. At -1 the songs just leave
  // the shown collection, unless the dialog offered deletion and the user chose it.
  if (LibraryID() != -1 || (offer && wants_delete)) return DeletePermanently(rows);
  const ThxDataSourceData* data = FDataSourceSong->Data();
  RemoveFromShownCollection(*this, ToInt64List(rows), data ? data->BaseIDs() : nullptr, FDataPath);
  return true;
}

bool ThxSongSelector::DeletePermanently(const std::vector<int64_t>& RowIDs) {
  if (!FDataSourceSong || RowIDs.empty()) return false;
  ThxSQLDB& db = *FDataSourceSong->DB();
  const ThxInt64List songs = ToInt64List(RowIDs);
  // Declared outside the try block because the thumbnails are dropped after the commit, when the
  // rows that held these ids are gone.
  std::unique_ptr<ThxInt64List> presentations;
  std::unique_ptr<ThxInt64List> slides;
  db.BeginTransactionImmediate();
  try {
    const std::u16string condition = SQLIDListCondition(songs, u"rowid");
    // Read before the song rows go, since they hold the link to their presentations. Songs with 0
    // or NULL there have none to delete.
    const std::u16string presentation_rows = db.QueryIDCondition(
        FormatSQL(u"SELECT presentation_id FROM song WHERE %s AND presentation_id <> 0 AND presentation_id not NULL",
                  condition),
        u"rowid", &presentations);
    std::u16string batch;
    if (!presentation_rows.empty()) {
      batch = FormatSQL(u"DELETE FROM %s.presentation WHERE %s;",
                        db.SQLDBPrefix(DatabaseAliasName(ldbPresentationLayouts)), presentation_rows);
      // These slide ids are needed just for the thumbnails. Without presentations the query is
      // skipped and the pointer stays null, hence the null checks below.
      db.QueryIDCondition(FormatSQL(u"SELECT rowid FROM slide WHERE %s",
                                    SQLIDListCondition(*presentations, u"presentation_id")),
                          u"rowid", &slides);
    }
    batch += FormatSQL(u"DELETE FROM song WHERE %s;", condition);
    batch += FormatSQL(u"DELETE FROM %s.word_key WHERE %s;", db.SQLDBPrefix(DatabaseAliasName(ldbSongKeys)),
                       SQLIDListCondition(songs, u"link_id"));
    batch += FormatSQL(u"DELETE FROM %s.word WHERE %s;", db.SQLDBPrefix(DatabaseAliasName(ldbSongWords)),
                       SQLIDListCondition(songs, u"song_id"));
    db.ExecSQL(batch);
    // Both cleanups run after the deletions but before the commit, so a failure in either one
    // brings the songs back.
    ThxPresentationsLoader::CleanupResources(db);
    ThxPresentationsLoader::CleanupFileHash(db);
    db.Commit();
  } catch (const std::exception& E) {
    db.Rollback();
    ThxMessageDlg::hxMessageDlg(
        Format(u"The selected %s could not be deleted.\n\n%s", RowIDs.size() == 1 ? u"song" : u"songs",
               Utf8ToUtf16(E.what())),
        mtError, {mbOK}, 0, mrOk);
    return false;
  }
  if (FThumbnailBuilder) {
    if (presentations && presentations->Count() > 0) FThumbnailBuilder->DeleteThumbnails(sttPresentation, *presentations);
    if (slides && slides->Count() > 0) FThumbnailBuilder->DeleteThumbnails(sttSlide, *slides);
    FThumbnailBuilder->DeleteThumbnails(sttSong, songs);
  }
  return true;
}

void ThxSongSelector::AddSelectedToPresentationAtIndex(ThxPresentation* Destination, int& Index) {
  if (!Destination) return;
  ThxScopedModelLock<ThxPresentation> lock(Destination);
  // Destroyed in reverse order, so the update ends while the model lock is still held.
  ThxScopedUpdate update(Destination);
  const std::vector<int64_t> rows = SelectedRowIDs();
  if (!rows.empty()) {
    ThxPresentationsLoader loader;
    loader.InitSongLoading(FDataPath, false, false);
    ThxSQLDB* songs = loader.SongDB();
    if (!songs) throw EFOpenError("Cannot open the song library in \"" + FDataPath + "\"");
    for (int64_t row : rows) {
      std::unique_ptr<ThxPresentation> song(
          ThxPresentationsLoader::SongToPresentationLow(&FileMgr(), nullptr, *songs, row, nullptr, nullptr));
      // A song that yields no presentation is passed over. Index is handed on by reference, so
      // each song lands after the one before it.
      if (song) Destination->AddPresentationAtIndex(song.get(), Index, false);
    }
  }
  // Runs even when no row was selected.
  Destination->UpdateRevision();
}

}  // namespace zv
