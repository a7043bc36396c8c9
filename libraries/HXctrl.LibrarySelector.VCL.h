// The library tree at the left of every library window: the library's
// fixed entries, an optional online node, and the folders and collections
// of the profile's "Collections.db" (shared ones, and the current user's
// own), from which the user picks what the item list on the right shows.
//
// ThxLibrarySelector is the control; ThxDataSourceLibrary loads its outline
// on the refresh thread and writes the table `collection`. Guarantees:
// - every write runs in one immediate transaction; a failure rolls back
//   whole (a duplicate never stays without its rules) and the tree reloads;
// - a folder is never moved into itself or below itself, and the loader
//   enters every row once, so a cycle already in the table cannot make it
//   loop;
// - the connection deletes a folder's whole subtree through the table's
//   delete trigger (recursive triggers on);
// - the revision check after a load only reads, so it never waits behind
//   other processes' write lock.
// Negative row ids are the tree's fixed rows and never meet a database row.
// Everything but LoadRowIDs runs on the main thread; LoadRowIDs reads the
// selector's load parameters as one snapshot.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "HX.Collections.h"
#include "HX.Sync.h"
#include "HXctrl.BaseSelector.h"

namespace zv {

class ThxBitmap;
class ThxSQLDB;
class ThxLibrarySelector;

struct ThxLibraryItem {
  std::u16string Name;
  std::u16string ImageName;
  int32_t Tag = 0;
};

// Translatable texts of the tree.
extern const char16_t* const sLibraryTitle;      // "LIBRARY"
extern const char16_t* const sCollectionsTitle;  // "COLLECTIONS"
extern const char16_t* const sMyCollectionsTitle;
extern const char16_t* const sOnlineTitle;
extern const char16_t* const sCollectionBaseName;  // "Collection"
extern const char16_t* const sFolderBaseName;      // "Folder"

// Image is cleared, then given the SVG of that name in the named image
// collection, fitted into IconSize x IconSize keeping its aspect ratio.
void LoadLibraryIcon(const std::u16string& CollectionName, const std::u16string& ImageName, int IconSize,
                     ThxBitmap& Image);

class ThxDataSourceLibrary : public ThxDataSourceSelector {
 public:
  // Opens DataPath's "Collections.db"; without that file the tree shows its
  // fixed rows only and writes nothing.
  ThxDataSourceLibrary(ThxLibrarySelector* Selector, const std::string& DataPath);
  // Ends the refresh thread, then removes the revision monitors before the
  // connection closes.
  ~ThxDataSourceLibrary() override;

  ThxLibrarySelector* LibrarySelector() const { return FLibrarySelector; }
  ThxSQLDB* DB() const { return FDB.get(); }
  // Guarded by the selector's RevisionLock.
  int64_t LastRevision = 0;
  // The row added last and not shown yet; -1 none.
  int64_t NewRowID = -1;

  // Overrides.
  void LoadRowIDs(ThxThread* Thread, ThxSelectorRefreshOptions Options, ThxDataSourceData& NewData,
                  int32_t SearchFlag, const std::u16string& SearchText) override;
  bool DoPrepareRowData(int Index, const std::vector<std::u16string>& FieldNames, ThxDataSet& Data) override;
  bool SaveEditedRow(ThxDataSet& Data, int64_t RowID) override;
  int GetRecType(int Index) override;
  int FindBookMarkIndex(const ThxSelectorBookMark& M, const ThxDataSourceData* Old,
                        const ThxDataSourceData& New) override;
  void RevisionChanged(int64_t Tag, int64_t Revision) override;

  bool GetIndexInfo(int Index, ThxBitmap* Image, std::u16string& ImageName, std::u16string& ImageCollectionName,
                    std::u16string& Title, std::u16string& Path);
  // Cleared, then the SVG of that name fitted into IconSize x IconSize.
  void LoadIconImage(ThxBitmap& Image, const std::u16string& ImageName, bool UseExtraList);
  ThxLibraryType GetTypeFromRowID(int64_t RowID);
  // The row id new rows go under.
  int64_t GetTargetParent(int64_t UserID);
  // The first row from RowID upwards whose id is not positive; the shared
  // node when the row is not in the tree.
  int64_t GetRootHeader(int64_t RowID);
  int64_t AddCollectionRow(int32_t CollectionType, int64_t ParentID, int64_t UserID);
  int64_t DuplicateCollection(int64_t RowID);
  // False (nothing written) when the target is the moved row or lies below
  // it, or the moved row is not a database row.
  bool MoveCollection(int64_t ChildRowID, int64_t ParentRowID);
  // The name a new row of the type gets under the parent for the owner.
  std::u16string UniqueName(int32_t CollectionType, int64_t ParentID, int64_t UserID);
  // The revision of "collection" for the selector's resource type.
  int64_t CurrentRevision();

 private:
  ThxSelectorNode* NodeOfRow(int64_t RowID) const;
  int64_t WriteNewRow(const std::function<int64_t()>& Write);

  ThxLibrarySelector* FLibrarySelector;
  std::unique_ptr<ThxSQLDB> FDB;
};

class ThxLibrarySelector : public ThxBaseSelector {
 public:
  explicit ThxLibrarySelector(ThxComponent* AOwner);
  ~ThxLibrarySelector() override;

  ThxDataSourceLibrary* DataSourceLibrary() const { return FDataSourceLibrary.get(); }
  const std::string& DataPath() const { return FDataPath; }
  // The first assignment initialises the selector once its window exists.
  void SetDataPath(const std::string& Value);
  bool ValuesInited() const { return FValuesInited; }
  ThxLibraryResourceType ResourceType() const { return FResourceType; }
  void SetResourceType(ThxLibraryResourceType Value);
  const ThxLibrarySelectorRowIDConsts& RowIDConsts() const { return FRowIDConsts; }
  int IconSize() const { return FIconSize; }
  bool ShowOnline() const { return FShowOnline; }
  void SetShowOnline(bool Value);
  const std::u16string& ImageCollectionName() const { return FImageCollectionName; }
  void SetImageCollectionName(const std::u16string& Value);
  const std::u16string& ImageCollectionNameEx() const { return FImageCollectionNameEx; }
  void SetImageCollectionNameEx(const std::u16string& Value);
  const std::u16string& LibraryTitle() const { return FLibraryTitle; }
  void SetLibraryTitle(const std::u16string& Value) { FLibraryTitle = Value; }
  ThxCriticalSection& RevisionLock() { return FRevisionLock; }
  // A load has read a revision that is not monitored yet (RevisionLock).
  bool RevisionChanged = false;

  // What one load of the tree reads, taken at once.
  struct TLoadParameters {
    std::vector<ThxLibraryItem> LibraryItems;
    bool ShowOnline = false;
    int64_t UserID = 0;
    ThxLibrarySelectorRowIDConsts RowIDConsts;
    ThxLibraryResourceType ResourceType = lrtNone;
  };
  TLoadParameters LoadParameters() const;

  // Virtual operations this class adds.
  // On the refresh thread, only while ShowOnline.
  virtual void AddOnlineItems(ThxSelectorNode* OnlineNode) {}
  virtual void GetOnlineItemData(ThxDataSet& DataSet, int64_t RowID) {}
  virtual void DeInit();

  // Overrides.
  void InitSelector() override;
  void ApplyRefreshedData(std::unique_ptr<ThxDataSourceData> Data) override;
  bool DoDeleteSelected() override;
  bool CanDelete() override;
  // A drag from another program is accepted without a drop effect; the
  // library or collection it moves over opens on the right.
  int DoOleDragEnter(IhxDataObject& Data, int32_t KeyState, const TPoint& Pt, int32_t& Effect,
                     bool& AllowDrop) override;
  int DoOleDragOver(int32_t KeyState, const TPoint& Pt, int32_t& Effect) override;
  void DoThemeChanged() override;
  void BeginUpdate() override;
  // Below zero raises EInvalidOperation "LockCount < 0".
  void EndUpdate() override;

  // Library items.
  std::vector<ThxLibraryItem> LibraryItems() const;
  void ClearLibraryItems();
  void AddLibraryItem(const std::u16string& Name, const std::u16string& ImageName, int32_t Tag);
  void SetLibraryItems(const std::vector<ThxLibraryItem>& Items);
  int IndexOfLibraryItem(int64_t RowID) const;
  // Index 2 is the first library item (the library node is item 1).
  const ThxLibraryItem* LibraryItemAtIndex(int Index) const;
  int32_t LibrarySelection() const;
  void SetLibrarySelection(int32_t Tag);
  int32_t GetLibrarySelectionFromPos(int X, int Y);

  ThxLibraryType SelectedType();
  ThxLibraryType GetTypeAtIndex(int Index);
  int64_t SelectedCollection() const;
  const ThxLibraryItem* SelectedLibraryItem() const;

  // Adding, moving, duplicating and editing rows. The adds answer the new
  // row id (-1 when nothing was added).
  int64_t AddFolder();
  int64_t AddCollection();
  int64_t AddMyFolder();
  int64_t AddMyCollection();
  int64_t AddCollectionItem(ThxSelectorNode* ParentNode);
  bool MoveCollection(ThxSelectorNode* ChildNode, ThxSelectorNode* ParentNode);
  int64_t DuplicateSelectedItem();
  void EditSelectedItem();
  bool GetIndexInfo(int Index, ThxBitmap* Image, std::u16string& ImageName, std::u16string& ImageCollectionName,
                    std::u16string& Title, std::u16string& Path);
  void InitLibrarySelectorColors();

 protected:
  // The in-place edit of an item's name (view 1's "name" cell), which runs
  // modally; tests and probes put a recorder in its place.
  virtual void EditItemName(int Index);

 private:
  int64_t AddRow(int32_t CollectionType, int64_t UserID);
  void LibraryItemsChanged();
  void ShowNewRow();
  void CheckRevision();

  std::unique_ptr<ThxDataSourceLibrary> FDataSourceLibrary;
  std::string FDataPath;
  bool FValuesInited = false;
  ThxLibraryResourceType FResourceType = lrtNone;
  ThxLibrarySelectorRowIDConsts FRowIDConsts;
  int FIconSize = 18;
  bool FShowOnline = false;
  std::u16string FImageCollectionName;
  std::u16string FImageCollectionNameEx;
  std::vector<ThxLibraryItem> FLibraryItems;
  // Guards what LoadRowIDs reads on the refresh thread.
  mutable std::mutex FLoadParametersLock;
  int FLibraryLockCount = 0;
  bool FWantLibraryItemUpdate = false;
  ThxCriticalSection FRevisionLock;
  std::u16string FLibraryTitle;
};

}  // namespace zv
