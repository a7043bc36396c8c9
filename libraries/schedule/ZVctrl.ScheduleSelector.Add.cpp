// The schedule list's additions: where a drop lands (a new item between
// items, over an item or slide, or among an item's slides), the room made
// for it in the schedule database, and the items stored from the library
// lists, from files dropped from the desktop and from presentations handed
// over by the editor; the types of the selected rows and slide duplicates.
#include <algorithm>
#include <filesystem>

#include "HX.DataSet.h"
#include "HX.Files.h"
#include "HX.MessageDlg.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "ZV.ProfileDB.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.PresentationsShared.h"
#include "ZV.ShowController.h"
#include "ZV.SlideElementImage.h"
#include "ZVctrl.ScheduleSelector.h"

namespace zv {

namespace {

const char16_t* const kMediaFileMsg = u"Cannot add media file. The file could not be read as media.";

// Relies on the theme types standing next to each other in the enum, from ptTheme to
// ptScriptureTheme.
bool IsThemeType(ThxPresentationType Type) { return Type >= ptTheme && Type <= ptScriptureTheme; }

// True for the kinds that insert between existing rows and so need room made; a drop over a row
// shifts nothing.
bool NewOrNode(ThxScheduleDropKind Kind) { return Kind != ThxScheduleDropKind::sdkOver; }

// Only the last extension goes: "Sunday.v2.pptx" gives "Sunday.v2".
std::u16string FileTitle(const std::u16string& FileName) {
  return Utf8ToUtf16(std::filesystem::path(Utf16ToUtf8(FileName)).stem().string());
}

}  // namespace

// ---------------------------------------------------------------------------
// Drop positions

ThxScheduleDropKind ThxScheduleSelector::CurrentDropKind() const {
  // Over is asked first, so it wins if the list reports both over and node.
  if (DropOver()) return ThxScheduleDropKind::sdkOver;
  if (DropNode()) return ThxScheduleDropKind::sdkNode;
  return ThxScheduleDropKind::sdkNew;
}

void ThxScheduleSelector::DragIndexToPresInfo(int Index, int64_t& PresRowID, int64_t& SlideRowID) {
  DragIndexToPresInfo(Index, CurrentDropKind(), PresRowID, SlideRowID);
}

// Turns a list row into the item and slide a drop refers to. Both ids at 0 mean that no row was
// found, which ResolveDropTarget reads for a new item as "after the last one". Rows count from 1.
void ThxScheduleSelector::DragIndexToPresInfo(int Index, ThxScheduleDropKind Kind, int64_t& PresRowID,
                                              int64_t& SlideRowID) {
  PresRowID = 0;
  SlideRowID = 0;
  if (!Active() || Count() == 0 || Index < 1) return;
  const bool node = Kind == ThxScheduleDropKind::sdkNode;
  int recType = 0;
  if (Index > Count()) {
    // Below the last row a new item has no row to refer to and is appended; a node drop still
    // belongs to the item above.
    if (!node) return;
  } else {
    recType = FDataSourceSchedule->GetRecType(Index);
  }
  // These cases refer to the row itself: a new item, a drop over a row, or a node drop at a slide
  // row.
  if (!node || recType == 1) {
    ThxSelectorNode* row = FDataSourceSchedule->GetNodeAtIndex(Index);
    if (!row) return;
    // A row id carries its record type, 1 for a slide. The slide's item is its parent node, and
    // the database's slide id is the row id without the type.
    if (GetRecTypeRowID(row->RowID()) == 1) {
      PresRowID = row->ParentNode() ? row->ParentNode()->RowID() : 0;
      SlideRowID = GetTrueRowID(row->RowID());
    } else {
      PresRowID = row->RowID();
    }
    return;
  }
  // Into a node at an item row or below the last row: the item above.
  if (Index == 1) return;
  // Example: item A in row 1, its slides in rows 2 and 3, item B in row 4. A node drop at row 4
  // looks at row 3, a slide, and gives A with no slide, which ResolveDropTarget takes as the end
  // of A.
  ThxSelectorNode* above = FDataSourceSchedule->GetNodeAtIndex(Index - 1);
  if (!above) return;
  PresRowID = GetRecTypeRowID(above->RowID()) == 1 && above->ParentNode() ? above->ParentNode()->RowID()
                                                                          : above->RowID();
}

ThxScheduleSelector::ThxDragIndexInfo ThxScheduleSelector::DragIndexInfo(int Index) {
  ThxDragIndexInfo info{CurrentDropKind()};
  DragIndexToPresInfo(Index, info.Kind, info.PresRowID, info.SlideRowID);
  return info;
}

// The number of slides in an item, used as the position behind its last slide. Rows with a
// modified_theme_id are not counted. The result is at least 1, also for an item without slide rows
// or while no database is open.
int ThxScheduleSelector::ItemSlideCount(int64_t PresRowID) {
  ThxSQLDB* db = FDataSourceSchedule ? FDataSourceSchedule->DB() : nullptr;
  if (!db) return 1;
  const int count = int(db->ExecSQLResultInt(FormatSQL(
      u"SELECT count(*) FROM slide WHERE presentation_id=%d AND modified_theme_id is NULL", PresRowID)));
  return std::max(1, count);
}

// Turns item and slide ids into an order index and record type: RecType 0 is a place among the
// items, 1 a place among the slides of PresRowID. On false, Target still holds the append
// position, so callers can store with it without checking the result.
bool ThxScheduleSelector::ResolveDropTarget(ThxScheduleDropKind Kind, int64_t SlideRowID, int64_t PresRowID,
                                            ThxScheduleDropTarget& Target) {
  // Without a valid target the rows go after the last item: the number of
  // items, not of rows, so that no gap opens among the order indexes.
  Target = ThxScheduleDropTarget();
  Target.OrderIndex = PresentationCount();
  if (!Active() || !FDataSourceSchedule->Data()) return false;
  ThxSelectorRootNode* root = FDataSourceSchedule->Data()->RootNode();
  ThxSelectorNode* item = FDataSourceSchedule->FindItemNode(PresRowID);
  int orderIndex = 0, recType = 0;
  if (Kind == ThxScheduleDropKind::sdkNew) {
    if (PresRowID == 0) {
      orderIndex = PresentationCount();
    } else if (SlideRowID == 0) {
      if (!item) return false;
      // The qualified call uses ThxSelectorNode's own IndexOf, past any override in the root
      // node's class. The item's position in the tree serves as its order index.
      orderIndex = root->ThxSelectorNode::IndexOf(PresRowID);
    } else {
      // A slide is no reference for a new item, so the append position stays.
      return false;
    }
  } else {
    if (PresRowID == 0 || !item) return false;
    if (SlideRowID != 0) {
      // Nodes are found by row id, so the database's slide id first gets the record type 1 back.
      ThxSelectorNode* slide = item->FindNode(DBRowIDToRowID(SlideRowID, 1));
      if (!slide) return false;
      orderIndex = item->IndexOfNode(slide);
      recType = 1;
    } else if (Kind == ThxScheduleDropKind::sdkNode) {
      // A node drop without a slide goes behind the item's last slide: with four slides, numbered
      // from 0, the index is 4.
      orderIndex = ItemSlideCount(PresRowID);
      recType = 1;
    } else {
      orderIndex = root->ThxSelectorNode::IndexOf(PresRowID);
    }
  }
  Target.OrderIndex = orderIndex;
  Target.RecType = recType;
  // Only a drop over a row names the row it acts on. An insertion among slides needs just the
  // item, and a new item leaves both ids at 0.
  if (Kind == ThxScheduleDropKind::sdkOver) {
    Target.PresRowID = PresRowID;
    if (recType == 1) Target.SlideRowID = SlideRowID;
  } else if (recType == 1) {
    Target.PresRowID = PresRowID;
  }
  return true;
}

ThxScheduleDropTarget ThxScheduleSelector::DragIndexToTarget() {
  ThxSelectorNode* parent = DropNodeParent();
  return DragIndexToTarget(DragIndex(), CurrentDropKind(), DropNodeBot(), parent ? parent->RowID() : 0);
}

// Finds the target from the row index alone, unlike ResolveDropTarget, which starts from ids.
// Whatever cannot be placed, such as an empty list or an index outside the rows, gives the append
// position.
ThxScheduleDropTarget ThxScheduleSelector::DragIndexToTarget(int Index, ThxScheduleDropKind Kind, bool NodeBottom,
                                                             int64_t NodeParentRowID) {
  ThxScheduleDropTarget target;
  target.OrderIndex = PresentationCount();
  if (!Active() || Count() == 0) return target;
  // Below the last slide of an item, the row at Index may already belong to the next item, so the
  // parent node decides instead of the row.
  if (Kind == ThxScheduleDropKind::sdkNode && NodeBottom && NodeParentRowID != 0) {
    target.PresRowID = NodeParentRowID;
    target.OrderIndex = ItemSlideCount(NodeParentRowID);
    target.RecType = 1;
    return target;
  }
  if (Index > Count() || Index < 1) {
    target.OrderIndex = PresentationCount();
    return target;
  }
  ThxSelectorNode* row = FDataSourceSchedule->GetNodeAtIndex(Index);
  if (!row) return target;
  ThxSQLDB& db = *FDataSourceSchedule->DB();
  const bool slide = GetRecTypeRowID(row->RowID()) == 1;
  const int64_t presRowID = slide && row->ParentNode() ? row->ParentNode()->RowID() : row->RowID();
  const int64_t slideRowID = slide ? GetTrueRowID(row->RowID()) : 0;
  target.RecType = slide ? 1 : 0;
  // The order index is read from the database, from the slide or the item table according to the
  // row's type.
  target.OrderIndex = int(db.ExecSQLResultInt(FormatSQL(u"SELECT order_index FROM %s WHERE rowid=%d",
                                                        slide ? u"slide" : u"presentation",
                                                        slide ? slideRowID : presRowID)));
  if (Kind == ThxScheduleDropKind::sdkOver) {
    target.PresRowID = presRowID;
    target.SlideRowID = slideRowID;
  } else if (target.RecType == 1) {
    target.PresRowID = presRowID;
  }
  return target;
}

// Shifts the rows from the target on by Count, so that the new ones can take the free order
// indexes. Example: two items dropped at 1 among items 0 to 3 move 1, 2 and 3 to 3, 4 and 5,
// leaving 1 and 2 free. Call it inside the transaction that stores the rows, or a failure leaves a
// gap.
void ThxScheduleSelector::MakeRoomForDrop(ThxSQLDB& DB, int Count, ThxScheduleDropKind Kind,
                                          const ThxScheduleDropTarget& Target) {
  SetModified(true);
  // The parameter Count hides the method, hence this->. An empty list has nothing to shift, and a
  // drop over a row inserts nothing.
  if (this->Count() == 0 || !NewOrNode(Kind)) return;
  // Slides are shifted within their own item only; for items, group_level=0 limits the shift to
  // the top level.
  if (Target.RecType == 1)
    DB.ExecSQL(FormatSQL(u"UPDATE slide SET order_index=order_index+%d WHERE presentation_id=%d AND order_index >= %d",
                         Count, Target.PresRowID, Target.OrderIndex));
  else
    DB.ExecSQL(FormatSQL(u"UPDATE presentation SET order_index=order_index+%d WHERE group_level=0 AND order_index >= %d",
                         Count, Target.OrderIndex));
}

// ---------------------------------------------------------------------------
// Shared frame

std::u16string ThxScheduleSelector::MediaPath(ThxSQLDB& DB) const {
  return Utf8ToUtf16(DB.DBFilePath()) + u"media/";
}

std::u16string ThxScheduleSelector::SharedMediaPath() const { return Utf8ToUtf16(FileManager().MediaDataPath()); }

// Reloads the list and selects the Count rows from From on; -1 reloads without choosing a
// selection. Call it after the commit: the additions are written on a connection of their own, and
// the list's connection does not see them earlier.
void ThxScheduleSelector::RefreshSelectingRows(int From, int Count) {
  if (From == -1) {
    RefreshAfterWrite(nullptr);
    return;
  }
  // The selection stays locked over reload and reselection, and must be unlocked on both ways out,
  // or the list would remain locked after an exception.
  LockSelection();
  try {
    RefreshDataInline(nullptr);
    // Clamped to the rows there are: From 5 with Count 3 in a list of six rows selects rows 5 and
    // 6.
    const int first = std::max(From, 1);
    const int last = std::min(first + Count - 1, this->Count());
    if (first <= last) {
      ClearSelectedItems();
      SetSelectedIndex(first);
      for (int i = first; i <= last; ++i) SetSelected(i, true);
    }
  } catch (...) {
    UnLockSelection();
    throw;
  }
  UnLockSelection();
  Invalidate();
}

// Writes a loaded and changed item back over its own row. The order index is read first and handed
// back, so that the item keeps its place in the schedule.
void ThxScheduleSelector::StoreItemInPlace(ThxSQLDB& DB, ThxPresentation& Item) {
  const int order =
      int(DB.ExecSQLResultInt(FormatSQL(u"SELECT order_index FROM presentation WHERE rowid=%d", Item.dbid())));
  ThxPresentationsLoader::PresentationToDB(FFileMgr, DB, &Item, 0, order, false, true);
  SetModified(true);
}

namespace {

// Runs Work in one immediate transaction on a new connection to the
// schedule, with painting locked; commits, or rolls back and raises.
// A failure leaves Modified as it was.
template <typename TWork>
void InScheduleTransaction(ThxScheduleSelector& List, const std::string& DBFile, const std::string& DataPath,
                           TWork Work) {
  ThxSelectorPaintLock paint(List);
  // Taken before Work runs, because MakeRoomForDrop and StoreItemInPlace set Modified before the
  // commit; a rollback has to take that back too.
  const bool wasModified = List.Modified();
  try {
    std::unique_ptr<ThxSQLDB> db = TzvDatabase::OpenPresentationLayout(DBFile, DataPath);
    // Declared after the connection and so destroyed before it: an uncommitted transaction ends
    // while its connection still exists.
    ThxScheduleTransaction transaction(*db);
    Work(*db);
    // A Work that merely returns early also gets here and commits what it has written so far; only
    // an exception undoes it.
    transaction.Commit();
  } catch (...) {
    List.SetModified(wasModified);
    throw;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Library drops

void ThxScheduleSelector::AddMediaFromSelector(IhxScheduleMediaSource& MediaSelector, int Index) {
  // The overloads with just an index take kind and ids from the list's current drag state. The
  // longer ones take them as arguments and so also work without a drag.
  const ThxDragIndexInfo drop = DragIndexInfo(Index);
  AddMediaFromSelector(MediaSelector, drop.Kind, drop.PresRowID, drop.SlideRowID, Index);
}

void ThxScheduleSelector::AddMediaFromSelector(IhxScheduleMediaSource& MediaSelector, ThxScheduleDropKind Kind,
                                               int64_t PresRowID, int64_t SlideRowID, int Index) {
  const std::vector<int64_t> media = MediaSelector.SelectedMediaRowIDs();
  ThxSQLDB* mediaDB = MediaSelector.MediaLibraryDB();
  if (media.empty() || !mediaDB || !Active()) return;
  // Several files cannot go over one row, so such a drop does nothing.
  if (media.size() > 1 && !NewOrNode(Kind)) return;
  InScheduleTransaction(*this, FDBFile, FDataSourceSchedule->DataPath(), [&](ThxSQLDB& db) {
    ThxScheduleDropTarget target;
    // The result needs no check: without a valid place the target is the end of the schedule.
    ResolveDropTarget(Kind, SlideRowID, PresRowID, target);
    MakeRoomForDrop(db, int(media.size()), Kind, target);
    ThxPresentationsLoader loader;
    // Files take consecutive order indexes in the order of the selection, filling exactly the room
    // made above.
    int order = target.OrderIndex;
    for (int64_t id : media)
      loader.MediaToDBLow(FFileMgr, db, GlobalTheme(), nullptr, MediaPath(db), SharedMediaPath(), target.PresRowID,
                          target.SlideRowID, target.RecType, *mediaDB, id, order++, FPreferDBGlobal);
  });
  RefreshSelectingRows(Index, int(media.size()));
}

void ThxScheduleSelector::AddSongsFromSelector(IhxScheduleSongSource& SongSelector, int Index) {
  const ThxDragIndexInfo drop = DragIndexInfo(Index);
  AddSongsFromSelector(SongSelector, drop.Kind, drop.PresRowID, drop.SlideRowID, Index);
}

void ThxScheduleSelector::AddSongsFromSelector(IhxScheduleSongSource& SongSelector, ThxScheduleDropKind Kind,
                                               int64_t PresRowID, int64_t SlideRowID, int Index) {
  const std::vector<int64_t> songs = SongSelector.SelectedSongRowIDs();
  if (songs.empty() || !Active()) return;
  // Several songs can only become new items; into a node or over a row goes a single one.
  if (songs.size() > 1 && Kind != ThxScheduleDropKind::sdkNew) return;
  ThxPresentationsLoader loader;
  // Song loading is set up once for all songs and has to be ended with FreeSongLoading, which is
  // why the transaction below has its own catch.
  loader.InitSongLoading(SongSelector.SongDataPath(), true, false);
  if (ThxShowController* controller = loader.ShowController()) {
    controller->SetOutputSize(TRect(0, 0, FThumbWidth, FThumbHeight));
    controller->SetTargetSize(FOutputSize);
  }
  // The number of rows to select afterwards. It drops to 1 when the song goes into an existing
  // item.
  int added = int(songs.size());
  try {
    InScheduleTransaction(*this, FDBFile, FDataSourceSchedule->DataPath(), [&](ThxSQLDB& db) {
      ThxScheduleDropTarget target;
      ResolveDropTarget(Kind, SlideRowID, PresRowID, target);
      // A place among slides changes an existing item: it is loaded through the transaction's
      // connection, gets the song's slides at the index and is written back whole. No room is made
      // in the database, since the slides are inserted in the loaded item.
      if (target.RecType == 1) {
        std::unique_ptr<ThxPresentation> item = LoadFromScheduleDB(db, target.PresRowID);
        if (!item) return;
        SongSelector.AddSelectedToPresentationAtIndex(*item, target.OrderIndex);
        StoreItemInPlace(db, *item);
        added = 1;
        return;
      }
      MakeRoomForDrop(db, int(songs.size()), Kind, target);
      int order = target.OrderIndex;
      for (int64_t id : songs)
        loader.SongToDBLow(FFileMgr, db, id, order++, GlobalTheme(), GetDefaultTheme(ptSong), true, true);
    });
  } catch (...) {
    loader.FreeSongLoading();
    throw;
  }
  loader.FreeSongLoading();
  RefreshSelectingRows(Index, added);
}

void ThxScheduleSelector::AddScripturesFromSelector(IhxScheduleScriptureSource& ScriptureSelector, int Index) {
  const ThxDragIndexInfo drop = DragIndexInfo(Index);
  AddScripturesFromSelector(ScriptureSelector, drop.Kind, drop.PresRowID, drop.SlideRowID, Index);
}

void ThxScheduleSelector::AddScripturesFromSelector(IhxScheduleScriptureSource& ScriptureSelector,
                                                    ThxScheduleDropKind Kind, int64_t PresRowID, int64_t SlideRowID,
                                                    int Index) {
  // This check has to come first: SelectedVerses below may only be called with a focused row.
  if (!ScriptureSelector.HasFocusedRow() || !Active()) return;
  InScheduleTransaction(*this, FDBFile, FDataSourceSchedule->DataPath(), [&](ThxSQLDB& db) {
    ThxScheduleDropTarget target;
    ResolveDropTarget(Kind, SlideRowID, PresRowID, target);
    // Among slides the passage joins the existing item, as a song does; otherwise it becomes an
    // item of its own.
    if (target.RecType == 1) {
      std::unique_ptr<ThxPresentation> item = LoadFromScheduleDB(db, target.PresRowID);
      if (!item) return;
      ScriptureSelector.AddSelectedToPresentationAtIndex(*item, target.OrderIndex, FOutputSize, GlobalTheme());
      StoreItemInPlace(db, *item);
      return;
    }
    std::unique_ptr<ThxPresentation> passage(ThxPresentationsLoader::ScriptureToPresentation(
        nullptr, ScriptureSelector.SelectedVerses(), GlobalTheme(), GetDefaultTheme(ptScripture), FOutputSize,
        FOutputSize));
    // Leaves before room is made, so that a selection without a passage opens no gap in the order.
    if (!passage) return;
    MakeRoomForDrop(db, 1, Kind, target);
    ThxPresentationsLoader::PresentationToDB(FFileMgr, db, passage.get(), 0, target.OrderIndex, true, true);
  });
  RefreshSelectingRows(Index, 1);
}

void ThxScheduleSelector::AddPresentationFromSelector(IhxSchedulePresentationSource& PresentationSelector, int Index) {
  const ThxDragIndexInfo drop = DragIndexInfo(Index);
  AddPresentationFromSelector(PresentationSelector, drop.Kind, drop.PresRowID, drop.SlideRowID, Index);
}

void ThxScheduleSelector::AddPresentationFromSelector(IhxSchedulePresentationSource& PresentationSelector,
                                                      ThxScheduleDropKind Kind, int64_t PresRowID,
                                                      int64_t SlideRowID, int Index) {
  std::vector<int64_t> rows = PresentationSelector.SelectedPresentationRowIDs();
  ThxSQLDB* libraryDB = PresentationSelector.PresentationLibraryDB();
  if (rows.empty() || !libraryDB || !Active()) return;
  // Counts the selection before unreadable files are sorted out: two rows dropped over an item do
  // nothing, even if only one of them could be read.
  if (rows.size() >= 2 && Kind == ThxScheduleDropKind::sdkOver) return;
  // Keeps only rows that the library still has and that carry no file error.
  std::erase_if(rows, [&](int64_t id) {
    return libraryDB->ExecSQLResultInt(
               FormatSQL(u"SELECT count(rowid) FROM file_item WHERE rowid=%d AND error_no=0 LIMIT 1", id)) == 0;
  });
  if (rows.empty()) return;
  const ThxPresentationType folderType = PresentationSelector.FolderType();
  int added = int(rows.size());
  InScheduleTransaction(*this, FDBFile, FDataSourceSchedule->DataPath(), [&](ThxSQLDB& db) {
    ThxScheduleDropTarget target;
    ResolveDropTarget(Kind, SlideRowID, PresRowID, target);
    ThxPresentation* defaultTheme = GetDefaultTheme(ptPresentation);
    // Over an existing item the default theme follows that item's type. Without a target item the
    // type stays ptNone.
    if (!NewOrNode(Kind)) {
      ThxPresentationType type = ptNone;
      if (target.PresRowID != 0) GetScheduleInfo(target.PresRowID, type);
      defaultTheme = GetDefaultTheme(type);
    }
    ThxPresentationsLoader loader;
    // Everything is loaded before the first write. A source that fails to load is left out here,
    // so the room made below matches the number of items stored.
    std::vector<std::unique_ptr<ThxPresentation>> sources;
    for (int64_t id : rows) {
      std::unique_ptr<ThxPresentation> source(loader.PresentationSelectorToPresentationLow(
          FFileMgr, nullptr, *libraryDB, folderType, id, GlobalTheme(), defaultTheme, false, false, true));
      if (source) sources.push_back(std::move(source));
    }
    // Presentations dropped among slides are merged into the item. Theme rows are excepted and go
    // on to ThemeToDBLow, which gets the item, the slide and the record type.
    if (target.RecType == 1 && folderType != ptTheme) {
      std::unique_ptr<ThxPresentation> item = LoadFromScheduleDB(db, target.PresRowID);
      if (!item) return;
      int index = target.OrderIndex;
      for (const auto& source : sources) ThxPresentationsLoader::AddPresentationAtIndex(*source, *item, index, false);
      // The merged item has new content, so its revision is renewed before it is written back.
      item->UpdateRevision();
      StoreItemInPlace(db, *item);
      added = 1;
      return;
    }
    MakeRoomForDrop(db, int(sources.size()), Kind, target);
    int order = target.OrderIndex;
    // Themes and presentations share one running order index, so a mixed selection keeps its
    // sequence.
    for (const auto& source : sources) {
      if (IsThemeType(source->PresentationType()))
        loader.ThemeToDBLow(FFileMgr, db, GlobalTheme(), defaultTheme, source.get(), MediaPath(db), SharedMediaPath(),
                            target.PresRowID, target.SlideRowID, target.RecType, order, true, FPreferDBGlobal);
      else
        loader.PresentationToDBLow(FFileMgr, db, source.get(), 0, order, true, true);
      ++order;
    }
  });
  RefreshSelectingRows(Index, added);
}

void ThxScheduleSelector::AddPresentation(ThxPresentation* Presentation, int Index) {
  // This form only makes new items; while the drag is over a row or in a node it does nothing.
  if (CurrentDropKind() != ThxScheduleDropKind::sdkNew) return;
  AddPresentation(Presentation, DragIndexToTarget(), Index);
}

void ThxScheduleSelector::AddPresentation(ThxPresentation* Presentation, const ThxScheduleDropTarget& Target,
                                          int Index) {
  if (!Presentation || !Active()) return;
  ThxScheduleDropTarget target = Target;
  if (target.RecType == 1) {
    // A new item dropped on a slide row goes before that slide's item: a
    // slide position is no place among the items.
    ThxSelectorRootNode* root = FDataSourceSchedule->Data()->RootNode();
    // Read from the tree before the target is cleared, since that also clears PresRowID. A
    // negative position, for an item that is not found, becomes the end of the schedule.
    const int position = root->ThxSelectorNode::IndexOf(target.PresRowID);
    // Clearing the whole target also sets RecType back to 0; with 1 left in it, MakeRoomForDrop
    // would shift slides instead of items.
    target = ThxScheduleDropTarget();
    target.OrderIndex = position >= 0 ? position : PresentationCount();
  }
  InScheduleTransaction(*this, FDBFile, FDataSourceSchedule->DataPath(), [&](ThxSQLDB& db) {
    MakeRoomForDrop(db, 1, ThxScheduleDropKind::sdkNew, target);
    ThxPresentationsLoader::PresentationToDB(FFileMgr, db, Presentation, 0, target.OrderIndex, true, true);
  });
  RefreshSelectingRows(Index, 1);
}

// ---------------------------------------------------------------------------
// Files from the desktop

int ThxScheduleSelector::AddMediaFile(ThxSQLDB& DB, const std::u16string& FileName, int OrderIndex,
                                      ThxPresentationType PresentationType, std::u16string& Errors) {
  // Returns the number of items added, 0 or 1, from which AddFilesFromList works out the next
  // order index. A type without a media type gives 0 and no message.
  const ThxMediaType mediaType = PresentationTypeToMediaType(PresentationType);
  if (mediaType == mtNone) return 0;
  std::unique_ptr<ThxShowResource> resource = ThxPresentationsLoader::MediaFileToResource(
      FFileMgr, FDataSourceSchedule ? FDataSourceSchedule->DB() : nullptr, FileName, mediaType);
  // release() hands the resource over to the call, so it must not be used or freed here
  // afterwards.
  std::unique_ptr<ThxPresentation> presentation(
      resource ? ThxPresentationsLoader::CreatePresentationFromResource(nullptr, resource.release(), GlobalTheme(),
                                                                        false)
               : nullptr);
  // A file that gave no item (gone, or a kind without its resource class)
  // is named, never dropped without a word.
  if (!presentation) {
    Errors += kMediaFileMsg + (u" <" + Utf8ToUtf16(ExtractFileName(Utf16ToUtf8(FileName))) + u">") + u"\r\n";
    return 0;
  }
  // The items are shifted only once there is one to store, so a file that failed leaves no gap.
  DB.ExecSQL(FormatSQL(u"UPDATE presentation SET order_index=order_index+%d WHERE group_level=0 AND order_index >= %d",
                       1, OrderIndex));
  ThxPresentationsLoader::PresentationToDB(FFileMgr, DB, presentation.get(), 0, OrderIndex, true, true);
  return 1;
}

// Stores an item for a PowerPoint file without reading its slides: one slide with a hidden element
// that refers to the file, marked as not ready. Only the file's size and date are looked up.
int ThxScheduleSelector::AddPowerPointFile(ThxSQLDB& DB, const std::u16string& FileName, int OrderIndex) {
  ThxPresentation presentation(ptPowerPoint);
  presentation.SetUID(CreateUID());
  presentation.SetRevUID(CreateUID());
  presentation.SetReady(false);
  presentation.SetTitle(FileTitle(FileName));
  ThxSlide* slide = presentation.CreateSlide();
  ThxSlideElement* element = slide->CreateElement(etPowerPoint, -1);
  element->SetUID(u"POWERPOINT");
  element->SetPositionLow(0, 0, 1, 1);
  element->SetHidden(true);
  element->SetMasterOverridesLow(mofForeground);
  std::unique_ptr<ThxShowResource> resource = ThxPresentationsLoader::CreateResource(rtPowerPoint, CreateUID());
  auto* file = dynamic_cast<ThxImageResource*>(resource.get());
  // The exception leaves through AddFilesFromList and its transaction, so files of the same drop
  // that were already stored are rolled back as well.
  if (!file) throw Exception(u"No resource class is registered for PowerPoint files.");
  const std::string path = Utf16ToUtf8(FileName);
  file->SetOrgFileName(Utf8ToUtf16(FileManager().AbsolutePathToRelativePath(path)));
  file->SetFileName(FileName);
  // With the error code, file_size reports a missing or unreadable file instead of throwing; the
  // size is then stored as 0 and the item is still made.
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  file->SetFileSize(ec ? 0 : int64_t(size));
  TFileTime stamp{};
  // The file date is taken in UTC and stored as local time. The stamp starts zeroed, so it is
  // defined even if the conversion writes nothing.
  DateTimeToFileTimeSafe(stamp, GetFileDateUTC(path));
  file->SetModifiedDate(FileTimeToLocalDateTime(stamp));
  // The painter takes the resource over, so everything that is set through file has to come before
  // this.
  element->ForegroundPainter()->SetResource(resource.release());
  DB.ExecSQL(FormatSQL(u"UPDATE presentation SET order_index=order_index+%d WHERE group_level=0 AND order_index >= %d",
                       1, OrderIndex));
  ThxPresentationsLoader::PresentationToDB(FFileMgr, DB, &presentation, 0, OrderIndex, true, true);
  return 1;
}

void ThxScheduleSelector::AddFilesFromList(const std::vector<std::u16string>& FileList) {
  if (FileList.empty()) return;
  // Without an open schedule a new one is made first; if that does not happen, nothing is added.
  if (!Active() && !CreateNewSchedule()) return;
  // Rows and items are counted separately, because shown slides are rows too. With three items and
  // four slide rows the first new item gets order index 3 and is looked for in row 8. Both counts
  // are taken before anything is written.
  const int firstRow = Count();
  const int start = PresentationCount();
  int added = 0;
  std::u16string errors;
  InScheduleTransaction(*this, FDBFile, FDataSourceSchedule->DataPath(), [&](ThxSQLDB& db) {
    for (const std::u16string& file : FileList) {
      // What the import does not know is left out without a word.
      if (!IsAcceptableDropFile(file)) continue;
      // Counts what was really added, so files that are skipped or fail leave no gap: starting at
      // 3, one stored and one failed file give the third file index 4.
      const int order = start + added;
      switch (const ThxPresentationType type = PresentationTypeFromExt(file)) {
        case ptNone:
        // An import adds its own count to added, which moves the files after it on by as many
        // places.
        case ptPresentation: added += ImportScheduleFile(db, Utf16ToUtf8(file), order, errors); break;
        case ptVideo:
        case ptImage:
        case ptAudio: added += AddMediaFile(db, file, order, type, errors); break;
        case ptPowerPoint: added += AddPowerPointFile(db, file, order); break;
        default: break;
      }
    }
  });
  // The messages of all files are shown together and after the commit, so no transaction stays
  // open while the dialog waits.
  errors = Trim(errors);
  if (!errors.empty()) ThxMessageDlg::hxMessageDlg(errors, mtWarning, {mbOK}, 0, mrOk);
  if (added > 0) {
    SetModified(true);
    RefreshSelectingRows(firstRow + 1, added);
  }
}

// ---------------------------------------------------------------------------
// Types of the selection and of the drop target

ThxPresentationTypes ThxScheduleSelector::GetSelectedTypes(int64_t DstPresRowID, bool& CanDropNode,
                                                           bool& NeedKeyValidation) {
  return GetSelectedTypes(SelectedRowIDs(), DstPresRowID, CanDropNode, NeedKeyValidation);
}

// Collects the item types of the given rows as a bit set and tells how they may be dropped on the
// item DstPresRowID. Both flags are set before the first return, so an empty or unusable selection
// gives no types and both flags true.
ThxPresentationTypes ThxScheduleSelector::GetSelectedTypes(const std::vector<int64_t>& SelectedRecIDs,
                                                           int64_t DstPresRowID, bool& CanDropNode,
                                                           bool& NeedKeyValidation) {
  CanDropNode = true;
  NeedKeyValidation = true;
  ThxPresentationTypes result = 0;
  if (SelectedRecIDs.empty() || !Active() || !FDataSourceSchedule->Data()) return result;
  ThxSelectorRootNode* root = FDataSourceSchedule->Data()->RootNode();
  bool first = true, itemMode = true;
  int64_t previous = 0;
  for (int64_t id : SelectedRecIDs) {
    ThxSelectorNode* node = root->FindNode(id);
    // An id that is no longer in the tree is passed over and does not decide the mode.
    if (!node) continue;
    const bool slide = GetRecTypeRowID(id) == 1;
    const int64_t item = slide && node->ParentNode() ? node->ParentNode()->RowID() : id;
    // The first row found decides whether the selection counts as items or as slides; later rows
    // are judged in that mode.
    if (first) {
      itemMode = !slide;
      NeedKeyValidation = itemMode;
      first = false;
    }
    if (itemMode) {
      // An item cannot be dropped among its own slides, so one match rules out the node drop for
      // the whole selection.
      if (item == DstPresRowID) CanDropNode = false;
    } else {
      // Slides that stay within their own item need no key validation.
      NeedKeyValidation = item != DstPresRowID;
    }
    // Neighbouring slides of one item look its type up once. An item that comes up again later
    // only sets the same bit again.
    if (item != previous) {
      ThxPresentationType type = ptNone;
      if (GetScheduleInfo(item, type)) result |= PresentationTypeBit(type);
      previous = item;
    }
  }
  return result;
}

ThxPresentationTypes ThxScheduleSelector::SelectedTypes() {
  bool canDropNode = false, needKeyValidation = false;
  // Destination 0 stands for no item, and the two flags are not used here.
  return GetSelectedTypes(0, canDropNode, needKeyValidation);
}

ThxPresentationType ThxScheduleSelector::DragDropType() { return DragDropType(DragIndexToTarget()); }

ThxPresentationType ThxScheduleSelector::DragDropType(const ThxScheduleDropTarget& Target) {
  ThxPresentationType type = ptNone;
  // Without a target item the type is ptNone. After a failed lookup it is set again, so nothing
  // the call may have left in it gets out.
  if (Target.PresRowID != 0 && !GetScheduleInfo(Target.PresRowID, type)) type = ptNone;
  return type;
}

// ---------------------------------------------------------------------------
// Duplicating slides

bool ThxScheduleSelector::CanDuplicateSlides() {
  // The focused row decides, not the whole selection: it must be a slide row with a known item and
  // a slide number from 1 on.
  if (!Active() || !AllowsDelete() || ItemIndex() <= 0) return false;
  if (FDataSourceSchedule->GetRecType(ItemIndex()) != vtSlide) return false;
  int64_t presID = 0;
  int slideNum = 0;
  FDataSourceSchedule->GetPresIDAndSlideNumFromIndex(ItemIndex(), presID, slideNum);
  return presID != 0 && slideNum >= 1;
}

void ThxScheduleSelector::DuplicateSlides() {
  if (!CanDuplicateSlides()) return;
  int64_t presID = 0;
  int slideNum = 0;
  FDataSourceSchedule->GetPresIDAndSlideNumFromIndex(ItemIndex(), presID, slideNum);
  std::unique_ptr<ThxPresentation> item = LoadFromScheduleDB(presID);
  if (!item) return;
  const std::vector<int64_t> selected = SelectedRowIDs();
  // From here on EndUpdate must run on every way out, hence the catch that calls it and throws on.
  item->BeginUpdate();
  try {
    item->SetCurrentSlideNum(slideNum);
    // The loaded item has its own slide selection, which is cleared and rebuilt from the list's
    // selected rows before AddSlide.
    item->UnSelectSlides();
    for (int i = 0; i < item->SlideList().Count(); ++i) {
      ThxSlide* slide = item->SlideList().Items(i);
      // The list's ids carry the record type, so the slide's database id is put into the same form
      // before comparing. Selected rows of other items match nothing here.
      if (std::find(selected.begin(), selected.end(), DBRowIDToRowID(slide->RowID(), 1)) != selected.end())
        slide->SetSelected(true);
    }
    item->AddSlide(true);
  } catch (...) {
    item->EndUpdate();
    throw;
  }
  item->EndUpdate();
  // Written back only after EndUpdate, with the item's changes complete.
  UpdatePresentation(item.get());
  // The duplicate is a change of the schedule: without this it was lost at
  // close without a question.
  SetModified(true);
}

}  // namespace zv
