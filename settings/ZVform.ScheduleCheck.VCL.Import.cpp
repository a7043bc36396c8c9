// The import of the schedule check: the schedule items refreshed from the
// libraries, then the media the other items bring, then the songs and
// presentations themselves. A failed phase is shown and ends the import.
#include <memory>
#include <vector>

#include "HX.MessageDlg.h"
#include "HX.PleaseWaitDlg.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "HXctrl.CheckBox.VCL.h"
#include "ZV.DBSchemas.h"
#include "ZV.FileMgr.h"
#include "ZV.ProfileDB.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsLoader.h"
#include "ZVctrl.ScheduleSelector.h"
#include "ZVform.ScheduleCheck.VCL.h"

namespace zv {

using namespace TzvScheduleComparison;

namespace {

constexpr char16_t kImportTitle[] = u"Import schedule items";

// Update schedule and repeat give None: the former is handled by the schedule phase, the latter
// through its first occurrence.
ThxImportFlag ImportKind(ThxScheduleCheckState State) {
  switch (State) {
    case scsChanged: return ThxImportFlag::Replace;
    case scsMissing: return ThxImportFlag::Add;
    case scsAddAsNew: return ThxImportFlag::AddNew;
    default: return ThxImportFlag::None;
  }
}

// The progress of one phase, when a please-wait dialog is registered.
class TPhase {
 public:
  // With a null dialog the constructor and Step do nothing, so callers need no test of their own.
  TPhase(const IhxPleaseWaitDlgPtr& Dialog, const char16_t* Status, int64_t Count) : FDialog(Dialog) {
    if (!FDialog) return;
    FDialog->SetProgressStatus(Status);
    FDialog->SetProgressMax(Count);
    FDialog->SetProgress(0);
  }
  void Step() {
    if (FDialog) FDialog->SetProgress(++FDone);
  }

 private:
  IhxPleaseWaitDlgPtr FDialog;
  int64_t FDone = 0;
};

}  // namespace

// Returns true only when all phases ended without an exception; the caller closes the window on
// true and leaves it open on false. The phase text is passed on by reference, so the error box
// names the phase that was running when the exception came.
bool TForm_ScheduleCheck::Button_ImportClick() {
  IhxPleaseWaitDlgPtr dialog = ThxPleaseWaitDlg::CreatePleaseWaitDlg(kImportTitle);
  const char16_t* phase = u"Importing items into schedule. Please wait...";
  try {
    {
      TPhase progress(dialog, phase, int64_t(FDataSet.size()));
      // The lock ends with this block, before the media phases start.
      ThxSelectorPaintLock paintLock(*FScheduleSelector);
      for (size_t i = 0; i < FDataSet.size(); ++i, progress.Step()) {
        const TzvScheduleCheckItem& item = FDataSet[i];
        // Row 0 marks repeats and songs hidden for equal lyrics; neither can be checked by the
        // user.
        if (item.Flag != scsUpdateSchedule || item.RowID == 0 || !IsChecked(item.RowID)) continue;
        // Every later identical copy is refreshed with it.
        std::vector<int64_t> targets{item.SrcRowID};
        for (size_t j = i + 1; j < FDataSet.size(); ++j)
          if (FDataSet[j].PresentationUID == item.PresentationUID &&
              FDataSet[j].LayoutRevision == item.LayoutRevision)
            targets.push_back(FDataSet[j].SrcRowID);
        // ResourceRowID is the library row found by the comparison, and targets are rows of the
        // open schedule. Only songs can be limited to their lyrics.
        if (item.PresentationType == ptSong)
          FScheduleSelector->UpdateSongsFromRowID(item.ResourceRowID, &targets, CheckBox_OnlyLyrics->Checked());
        else if (IsMediaType(item.PresentationType))
          FScheduleSelector->UpdateMediaFromRowID(item.ResourceRowID, &targets);
        else
          FScheduleSelector->UpdatePresentationsFromRowID(item.ResourceRowID, &targets);
      }
    }
    ImportMediaAndItems(dialog, phase);
  } catch (const std::exception& e) {
    ThxMessageDlg::hxMessageDlg(std::u16string(phase) + u"\r\n" + Utf8ToUtf16(e.what()), mtError, {mbOK}, 0, mrOk);
    return false;
  }
  return true;
}

void TForm_ScheduleCheck::ImportMediaAndItems(const IhxPleaseWaitDlgPtr& Dialog, const char16_t*& Phase) {
  TzvFileMgr* mgr = &FScheduleSelector->FileManager();
  // RowID values refer to the check list's own database, so the items are read from there and not
  // from the open schedule.
  ThxSQLDB* checkDB = Selector->DataSourceSchedule() ? Selector->DataSourceSchedule()->DB() : nullptr;
  if (!checkDB) throw Exception("The check list is not open.");
  // Selects the checked items that write to the libraries. Update schedule items were dealt with
  // in the phase before.
  auto wanted = [this](const TzvScheduleCheckItem& Item) {
    return Item.RowID != 0 && IsChecked(Item.RowID) &&
           (Item.Flag == scsChanged || Item.Flag == scsMissing || Item.Flag == scsAddAsNew);
  };

  Phase = u"Scanning for media items. Please wait...";
  std::unique_ptr<ThxMediaImportList> mediaList;
  {
    TPhase progress(Dialog, Phase, int64_t(FDataSet.size()));
    // The set the loader's own media import opens: a new file's resource
    // connections are written into the presentation and theme libraries and
    // the layouts, which the media library alone does not hold (Media.db is
    // the lowest number of the set, so it is the main file).
    const int files[] = {ldbMedia, ldbMediaKeys, ldbPresentations, ldbThemes, ldbPresentationLayouts};
    std::unique_ptr<ThxSQLDB> mediaDB = TzvDatabase::OpenFileTypeDB(DataPath(), files);
    if (!mediaDB) throw Exception("The profile has no media library.");
    mediaDB->AddRevisionTableToUpdate(u"main.media", 0);
    // The list is filled with replacements first, then additions, then new copies, whatever their
    // order in the schedule.
    for (ThxImportFlag kind : {ThxImportFlag::Replace, ThxImportFlag::Add, ThxImportFlag::AddNew})
      for (TzvScheduleCheckItem& item : FDataSet) {
        if (!wanted(item) || ImportKind(item.Flag) != kind) continue;
        std::unique_ptr<ThxPresentation> presentation = LoadScheduleItem(*checkDB, item.RowID, item.PresentationType);
        if (presentation)
          ThxPresentationsLoader::BuildMediaImportList(mgr, *mediaDB, presentation.get(), mediaList,
                                                       kind == ThxImportFlag::AddNew);
        // A media item is done once its file is in the list.
        if (IsMediaType(item.PresentationType)) item.Flag = scsNotCompared;
        progress.Step();
      }

    Phase = u"Importing media. Please wait...";
    // The list stays null when the scan has nothing to import.
    if (mediaList && mediaList->Count() > 0) {
      TPhase media(Dialog, Phase, mediaList->Count());
      // An immediate transaction takes SQLite's write lock at the start, so a locked library fails
      // here and not halfway through the list. An error in one entry rolls back the database
      // changes of the whole list.
      mediaDB->BeginTransactionImmediate(500);
      try {
        for (int i = 0; i < mediaList->Count(); ++i, media.Step())
          ThxPresentationsLoader::ImportMediaFromImportListItem(mgr, *mediaDB, mediaList->Items(i), false);
        mediaDB->Commit();
      } catch (...) {
        mediaDB->Rollback();
        throw;
      }
    }
  }

  // The media database is closed by now, as its block has ended. The list outlives it because
  // ImportPresentation is given it below. Media committed above stays in the library even if an
  // item fails here.
  Phase = u"Importing songs and presentations. Please wait...";
  TPhase progress(Dialog, Phase, int64_t(FDataSet.size()));
  for (TzvScheduleCheckItem& item : FDataSet) {
    progress.Step();
    // Media items were set to not compared during the scan and are passed over here, which leaves
    // songs, presentations and PowerPoint items.
    if (!wanted(item)) continue;
    std::unique_ptr<ThxPresentation> presentation = LoadScheduleItem(*checkDB, item.RowID, item.PresentationType);
    // The scan skips an item that cannot be read; here the same result ends the import.
    if (!presentation) throw Exception("The item " + std::to_string(item.RowID) + " could not be read.");
    ThxImportFlag kind = ImportKind(item.Flag);
    const int64_t row = ThxPresentationsLoader::ImportPresentation(mgr, presentation.get(), kind, false,
                                                                   mediaList.get(), 0, 0);
    // A result of 0 is a failed import. For PowerPoint it is a warning and the loop goes on; for
    // other types the exception below ends the phase.
    if (row != 0) continue;
    if (item.PresentationType == ptPowerPoint) {
      ThxMessageDlg::hxMessageDlg(FormatSQL(u"Error importing PowerPoint file <%s>. Please verify the file is not "
                                            u"being used.",
                                            presentation->Title()),
                                  mtWarning, {mbOK}, 0, mrOk);
      continue;
    }
    throw Exception(u"\"" + presentation->Title() + u"\" could not be imported.");
  }
}

}  // namespace zv
