// The slide lists: the thumbnail list of one presentation's slides shown in
// the preview and live panes, in the presentation editor (a vertical
// outline), in the theme editor (a master slide on top) and, one per
// schedule item, in the contiguous schedule strip.
//
// ThxSlideSelectorBase holds what every slide list shares: the "Thumbnail"
// and "Ledger" layouts, the thumbnail geometry (thumbnails always render at
// 192 pixels high scaled, whatever the zoom), the editor modes, the
// next-slide marker and the song-label jump keys. ThxDataSourceSlideBase
// fills one slide row: number, title in its song label's colours (an
// untitled slide with text takes the colours of the titled slide above it,
// found by walking back, never by recursion), placeholder "Slide N", the
// sound, duration and advance overlays, and the binding to the slide
// thumbnail builder.
//
// ThxSlideSelector lists a private deep copy of a presentation held by a
// hidden thumbnail-mode display control, mirrors the selection between the
// list and the presentation and edits the copy through the presentation
// model's undoable operations (new, deleted and moved slides). Every edit
// posts the list's own change notification (window message 36880), so that
// nested edits report once.
//
// Guarantees:
// - an output size without width or height is ignored (its ratio would be
//   infinite); the geometry stays as it was;
// - a thumbnail the render device reports bad is rendered once more after
//   a device reset and then left empty (a device that always resets never
//   keeps the builder's thread rendering);
// - the repaint wanted after the first rendered thumbnail is posted to the
//   main thread; the builder's thread never paints the widget;
// - a drop that inserted nothing keeps the selection; a label jump on an
//   empty list selects nothing.
// Threads: everything runs on the main thread except DoThreadBuildImage,
// DoFindImage and DoThreadQuickAddImage (the builder's thread) and
// LoadRowIDs (the list's refresh thread). Lock order: the list's Lock (the
// display control's show controller lock) before the listed presentation's
// own lock and before the thumbnail builder handle's lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "HXctrl.BaseSelector.h"
#include "ZV.HotKeys.h"
#include "ZV.Options.h"
#include "ZV.PresentationsTypes.h"

namespace zv {

class ThxBitmap;
class ThxPresentation;
class ThxPresentationsQuickInfo;
class ThxPresentationWin;
class ThxPaintedShowController;
class ThxShowController;
class ThxSelectorView;
class ThxSlide;
class ThxSlideThumbnailBuilder;
class ThxSlideThumbnailBuilderHandle;
class ThxSlideThumbnailInfo;
class ThxSlideSelectorBase;
class ThxPresentationSelector;
class ThxScriptureSelector;
class ThxSongSelector;

enum ThxSlideSelectorEditorMode : uint8_t { emNone, emEdit, emThemeEdit, emPartial };
enum ThxNextIndicator : uint8_t { niNone, niFirst, niLast };

// The deferred change notification a slide list posts itself.
constexpr uint32_t WM_SLIDESELECTOR_CHANGED = 36880;

// The sizes a slide list derives from its zoom, scale and output.
struct ThxSlideThumbGeometry {
  int ThumbWidth = 0;     // rendering size of the thumbnails
  int ThumbHeight = 0;
  int PictureWidth = 0;   // the "thumbnail" cell of the icon layouts
  int PictureHeight = 0;
  double Rest = 0;        // the zoom rest r, 0 to about 1
};
// UserZoom 0-100, Scale 1.0 at 96 pixels per inch, OutputWidth/Height the
// output the slides are designed for (both above 0).
ThxSlideThumbGeometry SlideThumbGeometry(int UserZoom, double Scale, int OutputWidth, int OutputHeight);
// "%.2d:%.2d" (minutes, seconds) below an hour, else "%d:%.2d:%.2d";
// Duration in 100-ns units.
std::u16string SlideDurationText(int64_t Duration);

// The label colours a slide row is drawn with; clNone when it has none.
struct ThxSlideLabelColors {
  TColor BKColor = 0x1FFFFFFF;
  TColor TXColor = 0x1FFFFFFF;
};

class ThxDataSourceSlideBase : public ThxDataSourceSelector {
 public:
  ThxDataSourceSlideBase(ThxSlideSelectorBase* ParentSelector, ThxSlideThumbnailBuilder* Builder);
  ~ThxDataSourceSlideBase() override;

  ThxSlideSelectorBase* SlideSelector() const { return FSlideSelector; }
  // Null without a thumbnail builder.
  ThxSlideThumbnailBuilderHandle* ThumbnailBuilder() const { return FThumbnailBuilder; }

  // Virtual operations this class adds, in slot order.
  // A new quick info of the slide at a 1-based index; null when none.
  virtual std::unique_ptr<ThxPresentationsQuickInfo> GetSlideInfo(int Index) = 0;
  // Puts the slide picture into the "thumbnail" field.
  virtual void LoadThumbnail(int Index, int Width, ThxDataSet& DataSet, int Height) = 0;
  // Renders one wanted thumbnail (the builder's thread).
  virtual void DoThreadBuildImage(ThxSlideThumbnailInfo& Info) {}
  // What the walk back over untitled slides reads of a slide: its label
  // fields of a quick info (Title, SlideTitle, Content, TextStyle); false
  // when there is no slide at Index. A list may answer it cheaper than a
  // whole quick info.
  virtual bool GetSlideLabel(int Index, ThxPresentationsQuickInfo& Label);

  int GetRecType(int Index) override;
  int GetMaxDepth() const override { return -1; }
  bool GetVarRowData(int Index, ThxDataSet& Data) override;
  bool DoPrepareRowData(int Index, const std::vector<std::u16string>& FieldNames, ThxDataSet& Data) override;
  void DoPrepareEnd() override;

  // The label text and colours of the row at Index, walking back over
  // untitled slides with text (none above slide 1).
  ThxSlideLabelColors LabelColorsOf(int Index, const ThxPresentationsQuickInfo& Info);

 protected:
  // The label text a row shows (the theme editor lists its slides' names).
  std::u16string LabelTextOf(const ThxPresentationsQuickInfo& Info) const;
  int LabelStyleOf(const ThxPresentationsQuickInfo& Info) const;
  void CloseThumbnailBuilder();

 private:
  void ThumbnailsChanged();

  ThxSlideSelectorBase* FSlideSelector;
  ThxSlideThumbnailBuilderHandle* FThumbnailBuilder = nullptr;
  // Colours found walking back, valid for one shown buffer: a long run of
  // untitled slides costs one walk, not one per row.
  uint64_t FLabelCacheSerial = 0;
  std::vector<std::optional<ThxSlideLabelColors>> FLabelCache;
};

class ThxSlideSelectorBase : public ThxBaseSelector, public IzvZoomTextList {
 public:
  explicit ThxSlideSelectorBase(ThxComponent* AOwner);
  ~ThxSlideSelectorBase() override;

  // IzvZoomTextList: what the settings store saves per list.
  std::u16string GetName() const override { return Utf8ToUtf16Name(); }
  int32_t GetUserZoom() const override { return FUserZoom; }
  void SetUserZoom(int32_t Zoom) override;
  bool GetShowText() const override { return FShowText; }
  void SetShowText(bool Value) override;

  int UserZoom() const { return FUserZoom; }
  TNotifyEvent OnZoomChange;
  ThxSlideSelectorEditorMode EditorMode() const { return FEditorMode; }
  void SetEditorMode(ThxSlideSelectorEditorMode Value);
  bool HasMaster() const { return FHasMaster; }
  void SetHasMaster(bool Value) { FHasMaster = Value; }
  ThxNextIndicator NextIndicator() const { return FNextIndicator; }
  void SetNextIndicator(ThxNextIndicator Value);
  bool ShowText() const { return FShowText; }
  TRect OutputSize() const { return GetOutputSizeLow(); }
  // A rectangle without width or height is ignored.
  void SetOutputSize(const TRect& Value);
  bool ThemeEditor() const { return FThemeEditor; }
  void SetThemeEditor(bool Value);
  int ThumbWidth() const { return FThumbWidth; }
  int ThumbHeight() const { return FThumbHeight; }
  bool IconSpreadPadding() const { return FIconSpreadPadding; }
  void SetIconSpreadPadding(bool Value) { FIconSpreadPadding = Value; }
  bool IconCentering() const { return FIconCentering; }
  void SetIconCentering(bool Value) { FIconCentering = Value; }
  ThxPresentation* CurrentPresentation() const { return FCurrentPresentation; }
  void SetCurrentPresentation(ThxPresentation* Value) { FCurrentPresentation = Value; }
  bool NeedInvalidate() const { return FNeedInvalidate; }
  void SetNeedInvalidate(bool Value) { FNeedInvalidate = Value; }
  int NextIndicatorLeftOffset() const { return FNextIndicatorLeftOffset; }
  int NextIndicatorRightOffset() const { return FNextIndicatorRightOffset; }
  ThxDataSourceSlideBase* SlideDataSource() const { return FDataSource.get(); }
  ThxSlideThumbnailBuilderHandle* ThumbnailBuilder() const;
  // The program's thumbnail builder (not owned); without one no thumbnails
  // are built. A data source made later takes it.
  ThxSlideThumbnailBuilder* ThumbnailBuilderOwner() const { return FThumbnailBuilderOwner; }
  void SetThumbnailBuilderOwner(ThxSlideThumbnailBuilder* Value) { FThumbnailBuilderOwner = Value; }
  // The "title" cell of the view of a record type in the active layout.
  ThxSelectorView* ViewOfRecType(int RecType) const;
  // Repaints the shown item of a row (main thread).
  void RepaintRow(int64_t RowID);
  // A repaint asked from any thread, run on the main thread.
  void PostRepaint();
  // The marker's triangle of the last paint ({} when none was drawn).
  const std::vector<TPoint>& NextIndicatorPolygon() const { return FNextIndicatorPolygon; }

  // Virtual operations this class adds, in slot order.
  virtual std::unique_ptr<ThxDataSourceSlideBase> CreateDataSource() = 0;
  virtual TRect GetOutputSizeLow() const { return FOutputSize; }
  virtual void SetOutputSizeLow(const TRect& Value);
  virtual void ThemeEditorChanged() {}
  virtual void FreeDataSource();
  virtual void Lock() {}
  virtual void UnLock() {}

  void Loaded() override;
  void DoThemeChanged() override;
  void ApplyRefreshedData(std::unique_ptr<ThxDataSourceData> Data) override;
  void InitSelector() override;
  void UpdateLayouts() override;
  bool ProcessKeyDownLow(uint16_t& Key, TShiftState Shift) override;
  void PaintOverlay(ThxCanvas& Canvas) override;
  void WndProc(TMessage& Message) override;

 protected:
  void BuildLayouts();
  std::unique_ptr<ThxDataSourceSlideBase> FDataSource;
  TRect FOutputSize{0, 0, 640, 480};
  int FThumbWidth = 256;
  int FThumbHeight = 192;

 private:
  std::u16string Utf8ToUtf16Name() const;
  void StyleView(ThxSelectorView& View, double Rest);
  void UpdateEditorLayout(ThxSelectorLayout& Layout, double Scale, double Ratio);
  void UpdateIconLayouts(double Scale, double Ratio);
  void SizeEditorThumbnails(ThxSelectorLayout& Layout, const std::vector<int>& Widths, int RightPadding,
                            int Less, double Ratio);
  void Resized();

  int FUserZoom = 52;
  ThxSlideSelectorEditorMode FEditorMode = emNone;
  bool FHasMaster = false;
  bool FShowText = false;
  bool FThemeEditor = false;
  TzvLabelKeyDownData FLabelKeyDownData;
  bool FIconSpreadPadding = false;
  bool FIconCentering = true;
  ThxPresentation* FCurrentPresentation = nullptr;
  std::atomic<bool> FNeedInvalidate{false};
  ThxNextIndicator FNextIndicator = niNone;
  int FNextIndicatorLeftOffset = 0;
  int FNextIndicatorRightOffset = 0;
  int FLastWidth = 0;
  int FLastHeight = 0;
  ThxSlideThumbnailBuilder* FThumbnailBuilderOwner = nullptr;
  std::vector<TPoint> FNextIndicatorPolygon;
};

// ---------------------------------------------------------------------------
// The slide list of a presentation held in memory

// What a slide list takes of the media library list when its rows are
// dropped on it; the media list implements it.
class IhxSlideMediaSource {
 public:
  virtual ~IhxSlideMediaSource() = default;
  virtual int SelectedMediaCount() = 0;
  // Inserts the selected media at the 0-based Index of Presentation,
  // advancing Index past what went in; dropped onto a slide (DropNew
  // false) the media goes onto TargetSlide where it can.
  virtual void AddSelectedToPresentationAtIndex(ThxPresentation& Presentation, int& Index, ThxSlide* TargetSlide,
                                                bool DropNew) = 0;
};

class ThxSlideSelector;

class ThxDataSourceSlide : public ThxDataSourceSlideBase {
 public:
  ThxDataSourceSlide(ThxSlideSelector* ParentSelector, ThxSlideThumbnailBuilder* Builder);
  ~ThxDataSourceSlide() override;

  void LoadRowIDs(ThxThread* Thread, ThxSelectorRefreshOptions Options, ThxDataSourceData& NewData,
                  int32_t SearchFlag, const std::u16string& SearchText) override;
  std::unique_ptr<ThxPresentationsQuickInfo> GetSlideInfo(int Index) override;
  void LoadThumbnail(int Index, int Width, ThxDataSet& DataSet, int Height) override;
  void DoThreadBuildImage(ThxSlideThumbnailInfo& Info) override;
  bool GetSlideLabel(int Index, ThxPresentationsQuickInfo& Label) override;
  // Virtual operations this class adds.
  virtual bool DoFindImage(ThxSlideThumbnailInfo& Info, ThxBitmap* Target);
  virtual void DoThreadQuickAddImage(ThxSlideThumbnailInfo& Info);

 private:
  // One render under the list's lock; false when the slide is gone.
  bool RenderThumbnail(ThxSlideThumbnailInfo& Info, bool& Good);
  ThxSlideSelector* FSlideSelector;
};

class ThxSlideSelector : public ThxSlideSelectorBase {
 public:
  explicit ThxSlideSelector(ThxComponent* AOwner);
  ~ThxSlideSelector() override;

  TNotifyEvent OnChange;
  const TRect& TargetSize() const { return FTargetSize; }
  void SetTargetSize(const TRect& Value);
  ThxPresentationWin* PresentationWin() const { return FPresentationWin.get(); }
  ThxPaintedShowController* ShowController() const;
  bool LiveWindow() const { return FLiveWindow; }
  void SetLiveWindow(bool Value) { FLiveWindow = Value; }
  bool ForceSelection() const { return FForceSelection; }
  void SetForceSelection(bool Value) { FForceSelection = Value; }
  bool WantThumbnailSaveCache() const { return FWantThumbnailSaveCache; }
  void SetWantThumbnailSaveCache(bool Value) { FWantThumbnailSaveCache = Value; }
  int LockSelChange() const { return FLockSelChange; }
  bool WantShowChanged() const { return FWantShowChanged; }
  // The change OnChange is hearing followed a deletion of the selected
  // rows (the notice is posted, so the deletion itself is over by then).
  bool ChangeFromDelete() const { return FChangeFromDelete; }

  // Lists a deep copy of Presentation (or of its theme matching
  // aCurrentPresentation); the copy now listed, null before the window
  // exists.
  ThxPresentation* LoadFromPresentation(ThxPresentation* Presentation, ThxPresentation* aCurrentPresentation,
                                        bool WantSelected);
  // The caller's presentation changed: merged into the copy while the uid
  // is the same, else loaded afresh. Nothing while OnChange runs.
  void UpdatePresentation(ThxPresentation* Presentation, ThxPresentation* aCurrentPresentation, bool WantSelected);

  void UpdatePresentationSelected(ThxPresentation* Presentation);
  void UpdateSelectorSelected(ThxPresentation* Presentation);

  void AddSlide();
  void DeleteSlide(int Index);
  bool DeleteSelectedRows();
  // Moves the selected slides before the item at a 1-based index.
  void MoveSelectedItems(int Index);
  void ReOrderSlides(int CurIndex, int NewIndex);
  // The slides of a source's selection inserted at a 1-based drop index:
  // Insert puts them into the presentation at the running 0-based index,
  // advancing it past what it inserted. The selection becomes the inserted
  // range; nothing inserted keeps it.
  void AddFromSource(int Index, const std::function<void(ThxPresentation& Presentation, int& RunningIndex)>& Insert);
  // Drops of other lists' selections at a 1-based drop index. Several
  // selected items go in only between slides (DropNew); nothing selected
  // does nothing.
  void AddMedia(IhxSlideMediaSource* MediaSelector, int Index);
  void AddSongsFromSelector(ThxSongSelector* SongSelector, int Index);
  void AddPresentationFromSelector(ThxPresentationSelector* PresentationSelector, int Index);
  // Only between slides, with a selected verse, outside the theme editor.
  void AddScripture(ThxScriptureSelector* ScriptureSelector, int Index, ThxPresentation* GlobalTheme);
  // The theme selected in a theme library applied to the whole presentation
  // (Index -1) or to the slide of one item; false when it did not load
  // (nothing changes then).
  bool AddTheme(ThxPresentationSelector* PresentationSelector, int Index);
  // Whether the last drag-over lay between items (the base's DropNew).
  virtual bool DropBetweenItems() const { return DropNew(); }

  std::unique_ptr<ThxDataSourceSlideBase> CreateDataSource() override;
  void FreeDataSource() override;
  void InitSelector() override;
  // The hidden display the thumbnails render on (or a show controller of
  // our own when it cannot be made), once the handle exists.
  void MakeThumbnailDisplay();
  void ThemeEditorChanged() override;
  void SetOutputSizeLow(const TRect& Value) override;
  void Lock() override;
  void UnLock() override;
  bool CanDelete() override;
  bool CanDragLow() override;
  bool DoDeleteSelected() override { return DeleteSelectedRows(); }
  void DoSelChange() override;
  void WndProc(TMessage& Message) override;

 private:
  void PostChanged();
  void DeliverChanged();
  // Every slide's picture of the builder's cache taken into the slide;
  // true when any must be built.
  bool FetchThumbnails();
  void RefreshKeeping(const std::vector<int64_t>& RowIDs);
  std::vector<int64_t> SelectedSlideRowIDs(ThxPresentation& Presentation) const;
  ThxPresentation* FindTheme(ThxPresentation& Copy, ThxPresentation* Theme) const;
  void ResetBuilder(bool WantSave);

  ThxDataSourceSlide* FDataSourceSlide = nullptr;
  TRect FTargetSize{0, 0, 640, 480};
  bool FTargetSizeSet = false;
  int FLockSelChange = 0;
  bool FWantShowSelChange = false;
  bool FWantShowChanged = false;
  bool FDeleteChangePending = false;
  bool FChangeFromDelete = false;
  bool FLiveWindow = false;
  bool FLockUpdate = false;
  bool FForceSelection = false;
  bool FWantThumbnailSaveCache = true;
  std::unique_ptr<ThxPresentationWin> FPresentationWin;
  // Holds the listed copy when no display control could be made (no render
  // device): the slides are listed, their thumbnails stay empty.
  std::unique_ptr<ThxPaintedShowController> FOwnController;
  // The show controller of the display or of FOwnController, published once
  // either is complete and taken back before they go: ShowController reads
  // it on the data source's and the thumbnail builder's threads.
  std::atomic<ThxPaintedShowController*> FShownController{nullptr};
  // The controllers whose lock each nested Lock took, per thread (the
  // builder's and the refresh thread lock the list too); FLocksTakenLock is
  // a leaf lock over the map.
  std::mutex FLocksTakenLock;
  std::map<std::thread::id, std::vector<ThxShowController*>> FLocksTaken;
};

}  // namespace zv
