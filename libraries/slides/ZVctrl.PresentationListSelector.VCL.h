// The editor's compact pick lists of presentations held in memory: the
// themes of a presentation list (ThxPresentationListSelector) and the
// visible slides of one presentation (ThxSlideListSelector), one row each
// with a thumbnail, its title, a check mark on the row in use and, for a
// theme with several layouts, an arrow. ThxBasePresentationList is the list
// control both share: the "PickList" layout, the thumbnail geometry (always
// 192 pixels high) and a hidden thumbnail-mode display control whose show
// controller renders the thumbnails on the thumbnail builder's thread.
//
// Guarantees:
// - the listed presentations are never changed, except that a thumbnail
//   rendered for one is stored into it: the theme list numbers its rows in
//   a row-id map of its own (row ids are never reused by one list), so the
//   presentations' database ids, which saving relies on, stay as they were;
// - a global theme is never listed; a slide list leaves out hidden slides
//   and the "MASTER" slide;
// - GroupLock (the thumbnail controller's lock, then a try of the listed
//   presentation list's or presentation's lock, backing off for a random
//   10 to 49 ms) gives up when a thumbnail reset is wanted, when the list
//   goes and when its thread is asked to stop, so a presentation held
//   locked elsewhere never keeps a worker (or the list's destruction)
//   waiting;
// - a render the device reports bad is tried once more after a device
//   reset, then left unbuilt (the software device always resets).
// Threads: LoadRowIDs runs on the refresh thread, BuildThumbnailImage on the
// thumbnail handle's thread; everything else on the main thread. Lock order:
// the thumbnail controller's lock before the listed list's or presentation's
// lock (only ever tried under it) and before the builder handle's lock; the
// row-id map's lock is a leaf.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "HXctrl.BaseSelector.h"
#include "ZV.PresentationsTypes.h"

namespace zv {

class ThxBasePresentationList;
class ThxPaintedShowController;
class ThxPresentation;
class ThxPresentationList;
class ThxPresentationWin;
class ThxSlide;
class ThxSlideThumbnailBuilder;
class ThxSlideThumbnailBuilderHandle;
class ThxSlideThumbnailInfo;

// The check mark and the arrow of the rows.
inline constexpr const char16_t* kPickListActiveIcon = u"\u2714";
inline constexpr const char16_t* kPickListMoreIcon = u"\u25B6";

class ThxDataSourceBasePresentationList : public ThxDataSourceSelector {
 public:
  explicit ThxDataSourceBasePresentationList(ThxBasePresentationList* Selector);
  // The handle's thread renders through this object: it stops first.
  ~ThxDataSourceBasePresentationList() override;

  ThxBasePresentationList* Selector() const { return FSelector; }
  // Null without a thumbnail builder.
  ThxSlideThumbnailBuilderHandle* ThumbnailBuilder() const { return FThumbnailBuilder; }

  int GetMaxDepth() const override { return -1; }
  bool CanSelect(int Index) const override;
  void DoPrepareEnd() override;
  // Renders one wanted thumbnail (the handle's thread); nothing in the base.
  virtual void BuildThumbnailImage(ThxSlideThumbnailInfo& Info) {}

 protected:
  // The thumbnail part of a row: Picture starts as the item's own picture,
  // DesiredRev/Rev are the item's revisions; a picture of the list's size
  // and revision is kept, else the builder's cache answers or the request
  // is queued ("$cache_rev_thumbnail" 0).
  void LoadRowThumbnail(ThxDataSet& Data, const std::shared_ptr<ThxSlideThumbnailInfo>& Request,
                        bool Current);
  void CloseThumbnailBuilder();

 private:
  void ThumbnailsChanged();

  ThxBasePresentationList* FSelector;
  ThxSlideThumbnailBuilderHandle* FThumbnailBuilder = nullptr;
};

class ThxBasePresentationList : public ThxBaseSelector {
 public:
  explicit ThxBasePresentationList(ThxComponent* AOwner);
  ~ThxBasePresentationList() override;

  ThxDataSourceBasePresentationList* DataSourcePresentationList() const { return FDataSourceInternal.get(); }
  int ActiveIndex() const { return FActiveIndex; }
  void SetActiveIndex(int Value);
  const TRect& OutputSize() const { return FOutputSize; }
  // A size without width or height is ignored.
  void SetOutputSize(const TRect& Value);
  int ThumbWidth() const { return FThumbWidth; }
  int ThumbHeight() const { return FThumbHeight; }
  bool WantThumbnailSaveCache() const { return FWantThumbnailSaveCache; }
  void SetWantThumbnailSaveCache(bool Value) { FWantThumbnailSaveCache = Value; }
  // The program's thumbnail builder (not owned); without one the rows show
  // empty thumbnails. Set before the window is made.
  ThxSlideThumbnailBuilder* ThumbnailBuilderOwner() const { return FThumbnailBuilderOwner; }
  void SetThumbnailBuilderOwner(ThxSlideThumbnailBuilder* Value) { FThumbnailBuilderOwner = Value; }
  // The hidden display control (null when no render device could be made)
  // and the show controller the thumbnails are rendered with (its own
  // controller then).
  ThxPresentationWin* PresentationWin() const { return FPresentationWin.get(); }
  ThxPaintedShowController* ThumbnailController() const;
  // The height of one row of the active layout (0 before it exists).
  int RowHeight();

  // The thumbnail controller's lock with the listed item's lock tried under
  // it; false (nothing held) once a reset is wanted, the list goes or Thread
  // is asked to stop. GroupUnLock releases both.
  bool GroupLock(ThxThread* Thread = nullptr);
  void GroupUnLock();
  // Each failed try (any thread): tests see a worker waiting.
  std::function<void()> OnGroupLockRetry;

  virtual std::unique_ptr<ThxDataSourceBasePresentationList> CreateDataSource();

  void InitSelector() override;
  void UpdateLayouts() override;
  void DoThemeChanged() override;
  void WndProc(TMessage& Message) override;

 protected:
  // The listed presentation list's or presentation's own lock.
  virtual bool TryLockItem() = 0;
  virtual void UnLockItem() = 0;
  // Makes the data source and the display on first use (LoadFrom...).
  void EnsureDataSource(const TRect& ControllerOutputSize);
  // Set the flag, reset the thumbnail handle, clear the flag: workers
  // waiting in GroupLock give up meanwhile.
  void ResetThumbnails(bool WantSave);
  // Before the data source goes: workers give up from now on.
  void StopWorkers();

  std::atomic<bool> FWantThumbnailReset{false};

 private:
  void BuildLayout();
  void CreateDisplay();

  std::unique_ptr<ThxDataSourceBasePresentationList> FDataSourceInternal;
  int FThumbWidth = 256;
  int FThumbHeight = 192;
  TRect FOutputSize{0, 0, 640, 480};
  int FActiveIndex = 0;
  bool FWantThumbnailSaveCache = true;
  ThxSlideThumbnailBuilder* FThumbnailBuilderOwner = nullptr;
  std::unique_ptr<ThxPresentationWin> FPresentationWin;
  std::unique_ptr<ThxPaintedShowController> FOwnController;
  std::atomic<bool> FStopping{false};
  int FLastWidth = 0;
  int FLastHeight = 0;
};

// ---------------------------------------------------------------------------
// The themes of a presentation list

class ThxPresentationListSelector;

class ThxDataSourcePresentationList : public ThxDataSourceBasePresentationList {
 public:
  explicit ThxDataSourcePresentationList(ThxPresentationListSelector* Selector);
  ~ThxDataSourcePresentationList() override;

  void LoadRowIDs(ThxThread* Thread, ThxSelectorRefreshOptions Options, ThxDataSourceData& NewData,
                  int32_t SearchFlag, const std::u16string& SearchText) override;
  bool DoPrepareRowData(int Index, const std::vector<std::u16string>& FieldNames, ThxDataSet& Data) override;
  void BuildThumbnailImage(ThxSlideThumbnailInfo& Info) override;

  // The presentation a row id stands for (under the list's lock); null
  // when none. The row id a presentation was given; 0 when none.
  ThxPresentation* PresentationOfRow(int64_t RowID) const;
  int64_t RowOfPresentation(const ThxPresentation* Presentation) const;

 private:
  bool RenderThumbnail(ThxSlideThumbnailInfo& Info, bool& Good);

  ThxPresentationListSelector* FListSelector;
  // The row ids given at each load; the next one (never reused).
  mutable std::mutex FRowLock;
  std::map<int64_t, ThxPresentation*> FRows;
  int64_t FLastRowID = 1;
};

class ThxPresentationListSelector : public ThxBasePresentationList {
 public:
  explicit ThxPresentationListSelector(ThxComponent* AOwner);
  ~ThxPresentationListSelector() override;

  ThxPresentationList* PresentationList() const { return FPresentationList; }
  bool WantLayouts() const { return FWantLayouts; }
  // Lists the list's themes (the global one left out), the row of
  // CurrentPresentation's uid marked as in use (else the first).
  void LoadFromPresentationList(ThxPresentationList* PresentationList, ThxPresentation* CurrentPresentation,
                                bool WantLayouts);
  void DisconnectFromPresentationList();
  // The presentation of a shown row (0-based); null when none.
  ThxPresentation* GetPresentations(int Index) const;
  ThxDataSourcePresentationList* DataSourceList() const;

  std::unique_ptr<ThxDataSourceBasePresentationList> CreateDataSource() override;

 protected:
  bool TryLockItem() override;
  void UnLockItem() override;

 private:
  ThxPresentationList* FPresentationList = nullptr;
  bool FWantLayouts = false;
};

// ---------------------------------------------------------------------------
// The slides of one presentation

class ThxSlideListSelector;

class ThxDataSourceSlideList : public ThxDataSourceBasePresentationList {
 public:
  explicit ThxDataSourceSlideList(ThxSlideListSelector* Selector);
  ~ThxDataSourceSlideList() override;

  void LoadRowIDs(ThxThread* Thread, ThxSelectorRefreshOptions Options, ThxDataSourceData& NewData,
                  int32_t SearchFlag, const std::u16string& SearchText) override;
  bool DoPrepareRowData(int Index, const std::vector<std::u16string>& FieldNames, ThxDataSet& Data) override;
  void BuildThumbnailImage(ThxSlideThumbnailInfo& Info) override;

 private:
  bool RenderThumbnail(ThxSlideThumbnailInfo& Info, bool& Good);

  ThxSlideListSelector* FListSelector;
};

class ThxSlideListSelector : public ThxBasePresentationList {
 public:
  explicit ThxSlideListSelector(ThxComponent* AOwner);
  ~ThxSlideListSelector() override;

  ThxPresentation* Presentation() const { return FPresentation; }
  // Lists the presentation's visible slides, the one with CurrentSlide's
  // uid marked as in use (none when it has none).
  void LoadFromPresentation(ThxPresentation* Presentation, ThxSlide* CurrentSlide);
  void DisconnectFromPresentation();
  // The slide of a shown row (1-based); null when none (under the
  // presentation's lock).
  ThxSlide* SlideOfIndex(int Index) const;

  std::unique_ptr<ThxDataSourceBasePresentationList> CreateDataSource() override;

 protected:
  bool TryLockItem() override;
  void UnLockItem() override;

 private:
  ThxPresentation* FPresentation = nullptr;
};

// The uid of a theme's content layout slide.
inline constexpr const char16_t* kContentSlideUID = u"CONTENT";
// The slide a picked theme gives: its "CONTENT" slide, else its first;
// null when it has none (under the caller's lock).
ThxSlide* PickedThemeSlide(ThxPresentation& Theme);

}  // namespace zv
