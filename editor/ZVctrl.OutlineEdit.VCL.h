// The outline editor: a rich-edit control that shows a whole presentation
// as one text. Every slide is a run of paragraphs (its title, label or
// reference lines first, its content lines after them); each paragraph
// carries, in its attributes, the uid of its slide (UID), the uid of the
// element whose text it is (UID2), its template style, its title flag and
// the slide's LayoutRev when it was last set from the slide (Rev).
//
// Two modes. Edit mode (SelectorMode false): the control shows a
// presentation it does not own; edits go into its slides. Selector mode:
// the control keeps its own deep copy (LoadFromPresentation,
// UpdatePresentation), the text is read only.
//
// Mapping (the main text element decides the kind of a slide; without one,
// the presentation type): a song slide is CONTENT_SONG's label lines
// (style 102, title level) then its lyric lines (101); a scripture slide
// is CONTENT_SCRIPTURE's reference lines (202) then its verse lines (201);
// any other slide is TITLE (300, title level), SUBTITLE (301) and
// CONTENT_PRESENTATION (302), lines left over going into TITLE. A kind's
// title-level element is made (hidden, over the whole slide) when missing.
//
// Undo: the outline's own paragraph changes are logged as property-set
// actions marked "ActionFromOutlineEditor" inside named sequences; they are
// only recorded while a sequence is open (FLoggingUndoAction >= 1), so the
// rebuild from the presentation never records anything. Element texts
// rebuilt during an undo are refreshed once the sequence completes; the
// refresh list keeps slide and element uids, not pointers, because the
// model's own undo in the same sequence may delete the element.
//
// Every rebuild, load, update and element text swap releases its brackets
// (the refresh lock, the change lock, the undo-log disable, the
// presentation lock and the updates) also when it raises. Main thread only.
#pragma once

#include <QImage>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HX.AdvEditSelectionTypes.h"
#include "HX.ThemeColorsBase.h"
#include "HX.UndoStack.h"
#include "HXctrl.RichEdit.VCL.h"
#include "ZV.HotKeys.h"
#include "ZV.Presentations.h"

namespace zv {

class ThxOutlineEdit;
class ThxSlideGutter;
class IhxDragSource;
class TVCLBitmap;
class ThxFileSelector;
class ThxSongSelector;
class ThxScriptureSelector;
class ThxPresentationSelector;

// Runs the step when the scope ends, also when the work raises: the
// outline's brackets are released this way.
template <typename F>
class ThxOutlineOnExit {
 public:
  explicit ThxOutlineOnExit(F Step) : FStep(std::move(Step)) {}
  ~ThxOutlineOnExit() noexcept(false) { FStep(); }
  ThxOutlineOnExit(const ThxOutlineOnExit&) = delete;
  ThxOutlineOnExit& operator=(const ThxOutlineOnExit&) = delete;

 private:
  F FStep;
};

// Where the caret was, to put it back after the text was rebuilt. Without
// a valid caret the line and index fields are -1, LastInParagraph false and
// the paragraph indexes 0; without an active slide SlideUID is empty and
// both slide offsets 0.
struct ThxCaretBookMark {
  int32_t MinLine = -1;
  int32_t MaxLine = -1;
  TaeSavedSelectionPos SaveSelPos;  // only when a range is selected
  bool LastInParagraph = false;
  int32_t LineIndex = -1;
  float LeftIndex = -1;
  int32_t OrgParaIndex = 0;
  int32_t ActiveParaIndex = 0;
  int32_t SlideIndex = -1;
  std::u16string SlideUID;
  int32_t SlideLineOffset = 0;
  int32_t SlideOffset = 0;
  int32_t RawTextDataCharIndex = -1;
};

enum class TDragState : uint8_t { dsDragEnter, dsDragLeave, dsDragMove };

using ThxOutlineBeforeDeleteSlideEvent =
    std::function<void(ThxOutlineEdit* Sender, bool& Allow, const std::vector<std::u16string>& SlideUIDs)>;
using ToeDragOverExEvent = std::function<void(ThxOutlineEdit* Sender, ThxComponent* Source, int X, int Y, int Index,
                                              TDragState State, bool& AcceptNew, bool& AcceptOver)>;

// The active theme colour item's colour as a window colour (none for a zero
// alpha colour or without an active item).
TColor OutlineThemeColor(TAlphaColor ThxThemeColorItem::*Member);
// The filled arrow head of a drop line.
void DrawDragArrow(ThxCanvas& Canvas, TColor Color, const std::vector<TPoint>& Points);

// The outline's template styles.
inline constexpr int32_t kOutlineSongText = 101, kOutlineSongLabel = 102, kOutlineScriptureText = 201,
                         kOutlineScriptureRef = 202, kOutlineTitle = 300, kOutlineSubtitle = 301,
                         kOutlineContent = 302;

class ThxOutlineEdit : public ThxRichEdit {
 public:
  explicit ThxOutlineEdit(ThxComponent* AOwner);
  ~ThxOutlineEdit() override;
  // The label-bar strip scales with the control.
  void ChangeScale(int M, int D) override;
  // The text, and over it the insertion line of a drag.
  void Paint(ThxCanvas& Canvas) override;

  // While one lives, the slide queries answer from the slide starts it
  // found: for passes that ask per slide of a text that stays as it is
  // (painting, hit tests, a drag-over). Nested scopes keep the outer list.
  class TSlideStartScope {
   public:
    explicit TSlideStartScope(const ThxOutlineEdit& Edit);
    ~TSlideStartScope();
    TSlideStartScope(const TSlideStartScope&) = delete;
    TSlideStartScope& operator=(const TSlideStartScope&) = delete;

    // A slide's label colours, without and with the border rule.
    struct TLabelColors {
      bool Known = false;
      TColor BK = 0, TX = 0;
    };

   private:
    friend class ThxOutlineEdit;
    const ThxOutlineEdit& FEdit;
    std::vector<int> FStarts;
    std::vector<TLabelColors> FLabels[2];
    bool FOwner = false;
  };

  // ---- Queries (ZVctrl.OutlineEdit.VCL.cpp); indexes 0-based ----------------
  int SlideCount() const;
  int GetSlideParaIndex(int SlideIndex) const;
  int GetSlideIndex(const std::u16string& SlideUID) const;
  int GetSlideParaIndexFromUID(const std::u16string& SlideUID) const;
  bool GetSlideExists(const std::u16string& SlideUID) const { return GetSlideIndex(SlideUID) != -1; }
  std::u16string GetSlideUID(int SlideIndex) const;
  int SlideIndexOfParagraph(int ParaIndex) const;
  int SlideIndexAtPoint(int X, int Y);
  int LastParaOfSlideRun(int ParaIndex) const;
  bool GetSlideParaRangeFromParaIndex(int ParaIndex, int& FirstPara, int& LastPara) const;
  bool GetSlideParaRange(int SlideIndex, int& FirstPara, int& LastPara) const;
  void GetSlideLineRange(int SlideIndex, int& FirstLine, int& LastLine, int& LastParaLine);
  int GetParaYPos(int ParaIndex) { return ParaIndexToYPos(ParaIndex); }
  int GetParaHeight(int ParaIndex);
  int GetSlideYPos(int SlideIndex);
  int ActiveParaIndex();
  int ActiveSlideIndex() const { return FSelectedIndex - 1; }
  int SelectedIndex() const { return FSelectedIndex; }
  // Activating slide number Value (1-based, 0 none) moves the caret into
  // it and scrolls it into view; the plain form clears the other slides'
  // selection, the low one keeps it.
  void SetSelectedIndex(int Value);
  void SetSelectedIndexLow(int Value);
  void GetSelectionParagraphIndexes(const TaeSelectionInfo& SelectionInfo, int& FirstPar, int& LastPar);

  // ---- Predicates --------------------------------------------------------------
  static bool IsTitleType(const TaeRawParagraph& Paragraph) { return Paragraph.TitleFlag(); }
  static bool IsTitleLevel(const TaeRawParagraph& Paragraph);
  bool IsTitleType(int ParaIndex) const;
  bool IsTitleLevel(int ParaIndex) const;
  bool IsFirstLineOfType(int ParaIndex) const;
  bool IsTypeEmpty(int ParaIndex) const;
  bool IsAllEmpty(int ParaIndex) const;
  bool IsFirstLineofSlide(int ParaIndex) const;
  bool IsEmptyTitle(int ParaIndex) const;
  bool CanHideTitle(int ParaIndex) const;
  bool IsLabelContinued(int SlideIndex) const;

  // ---- Binding and loading (ZVctrl.OutlineEdit.Rebuild.cpp) ---------------
  ThxPresentation* Presentation() const { return FPresentation; }
  // Edit mode only; never frees the object it is given.
  void SetPresentation(ThxPresentation* Value);
  ThxPresentation* LoadFromPresentation(ThxPresentation* APresentation, bool WantSelected);
  ThxPresentation* UpdatePresentation(ThxPresentation* APresentation, bool WantSelected);
  void RefreshData(bool UpdateSelectedIndex);
  bool CopySlideToParagraphIndex(ThxSlide* Slide, int ParaIndex, bool UpdateText, int& AActiveParaIndex);
  bool CopyParagraphIndexToSlide(int ParaIndex, ThxSlide* Slide, int& AActiveParaIndex);
  void SaveCaretBookMark(ThxCaretBookMark& BookMark);
  void RestoreCaretBookMark(const ThxCaretBookMark& BookMark, bool UseSelection);
  // The default style of an element left without a paragraph.
  static int32_t DefaultStyleOfElement(const std::u16string& ElementUID);
  // An element text left without a paragraph gets one empty paragraph of
  // its default style; its last paragraph ends without a separator.
  static void FinishElementText(TaeTextData& Text, const std::u16string& ElementUID);

  // ---- Undo (ZVctrl.OutlineEdit.Undo.cpp) ----------------------------------------
  bool BeginOutlineSequence(bool ExtendIfSame, const std::u16string& Tag, const std::u16string& Caption);
  void JoinLastSequence();
  void EndOutlineSequence();
  bool LogOutlineAction(const std::u16string& ActionId, const std::u16string& Caption,
                        std::shared_ptr<IhxUndoActionPropSet>& Action);
  void CheckUndoSaveState();
  bool UndoAction(const IhxUndoActionPtr& Action) override;
  bool RedoAction(const IhxUndoActionPtr& Action) override;
  void InitUndoStackInfo(const std::shared_ptr<IhxUndoStack>& Stack) override;
  void InitUndoStackInfo(const std::shared_ptr<IhxUndoStack>& Stack, const TGUID& ID) override;
  ThxUndoLogState& OutlineLogState() const { return *FOutlineLogState; }
  bool LogTextDataStateNeeded() const { return FLogTextDataStateNeeded; }

  // Logged paragraph steps: insertion at Index (with the source's copy, else
  // an empty paragraph whose first run takes Style), deletion, and the
  // attribute pair and state snapshot around an in-place change.
  TaeRawParagraph& LogInsertParagraph(int Index, const TaeRawParagraph* Source, int32_t Style);
  void LogDeleteParagraph(int Index);
  void LogParagraphAttributes(int Index, bool ForUndo);
  void LogParagraphState(int Index);
  std::shared_ptr<IhxUndoActionPropSet> LogForceReformat(bool OnUndo);
  // One paragraph's attribute change between its two logged states.
  void ChangeParagraphLogged(int Index, const std::function<void(TaeParagraphAttributes&)>& Change);

  // ---- Synchronisation (ZVctrl.OutlineEdit.Sync.cpp) ---------------------------
  // Normalises the paragraphs into slide runs and makes the presentation
  // follow: slides created, moved and deleted in the outline's order, the
  // changed slides' texts written into their elements. One undo sequence
  // with the edit before it.
  void SyncOutlineToPresentation(bool OnlyChangedSlides);
  // A new slide uid for the run from ParaIndex; answers how many
  // paragraphs moved to it.
  int NewSlideAtParagraph(int ParaIndex, bool CopySlide);
  int SplitSlideAtParagraph(int ParaIndex, const std::u16string& NewUID, bool CopySlide);
  // Answers minus the number of paragraphs deleted at or before ParaIndex.
  int JoinParagraphsToPreviousSlide(int ParaIndex, int& AActiveParaIndex, bool ClearElement, bool Cleanup);
  // A text whose every paragraph is hidden gets a shown one at its end.
  void EnsureWYSIWYGParagraph();
  bool IsContentLine(int ParaIndex) const;

  // ---- Slide selection (ZVctrl.OutlineEdit.Select.cpp) ----------------------------
  void SetActiveSlideIndex(int Value) { ActivateSlide(Value + 1, true, true); }
  void SetActiveSlideIndexLow(int Value) { ActivateSlide(Value + 1, true, false); }
  void SelectSlide(int SlideIndex) { ActivateSlide(SlideIndex + 1, false, true); }
  void ScrollSlideIntoView(int SlideIndex);
  bool Selected(int Index) const;
  void SetSelected(int Index, bool Value);
  int SelectedCount() const;
  void UpdateSelectedSlides();
  bool IsAllSlideSelected();
  virtual void SelectSlideIndex(int Index, TShiftState Shift, bool FromKeyboard);
  // From the slide gutter: a press at the gutter's DragXPos.
  void DoLButtonDown(TMessage& Message, int DragXPos, bool WantSelect);
  void DoMouseMove(TMessage& Message);
  void DoLButtonUp(TMessage& Message);
  // For hosts that forward keys: OnKeyDown first, then the selector keys.
  bool ProcessKeyDown(uint16_t& Key, TShiftState Shift);
  // The selector's keys; true when handled.
  bool SelectorKeyDown(uint16_t& Key, TShiftState Shift);
  void DeleteSelectedSlides();

  // ---- Editing rules (ZVctrl.OutlineEdit.Keys.cpp) ---------------------------------
  bool CanListLevelInc();
  void ListLevelInc();
  bool CanListLevelDec();
  void ListLevelDec();
  bool CanFontSizeDec();
  bool CanFontSizeInc();
  void SetSelectionAttribute(TaeAttributeVar Attribute, const ThxVariant& Value,
                             bool RetainOutlineModeAttributes) override;
  void LoadFromStream(std::istream& Stream, bool PlainText) override;
  void LoadFromText(const std::u16string& Text, TaePasteFlag PasteFlag, bool Appending, bool WantSelection);
  std::u16string GetHintTextForParagraphIndex(int ParaIndex, bool ShortHint) const;
  static std::u16string GetTextHintFromTextStyleOrUID(int32_t TextStyle, const std::u16string& ElementUID,
                                                      bool Short);

  // ---- Painting (ZVctrl.OutlineEdit.Paint.cpp) ----------------------------------
  // The outline's text height in pixels; 0 stands for 15.
  int TextHeight() const { return FUseTextHeight == 0 ? 15 : FUseTextHeight; }
  void SetTextHeight(int Value);
  // The outline's own text and paragraph attributes and the formatter's
  // render hooks; run at window creation, on a text height change and
  // before every reformat that keeps the selection.
  void InitOutlineAttributes();
  // Drops the formatting and the measurements and formats everything again.
  void HardReformat();
  // The main window calls these after the font-fallback and superfont
  // settings changed.
  void FontFallbacksChanged();
  void SuperfontsChanged();
  // Slide Index's colours: with Titles its label colours (Border: a slide
  // without a label of its own takes the one above it), else its selection
  // colours; Hinted fades the text colour towards the background.
  void GetColors(TColor& BKColor, TColor& TxtColor, int Index, bool Hinted, bool Titles, bool Border);
  bool GetPaintSelected(int Index) const;
  void DrawHighlightShading(ThxCanvas& Canvas, int Left, int Right, int FirstLine, int LastLine, int LastParaLine,
                            TColor HighlightColor, TColor TitleHighlightColor);
  void DrawBorder(ThxCanvas& Canvas, int Left, int Right, int Line, TColor Color);
  // The whole text as printed: every run in black, superfonts kept.
  void PaintPrintedToCanvas(ThxCanvas& Canvas);
  // The first slide whose band reaches down to Y (SlideCount when none).
  int FirstSlideReaching(int Y);
  ThxSlideGutter* Gutter() const { return FGutter; }
  void SetGutter(ThxSlideGutter* Value);

  // ---- Drag and drop, insertions (ZVctrl.OutlineEdit.Drag.cpp) ---------------------
  // A drag over the control or its gutter (X, Y in the control's client
  // pixels): decides DragIndex, DropNew and the drop mark.
  virtual void DragOver(ThxComponent* Source, int X, int Y, TDragState State, bool& Accept);
  // The control library's drag (HX.ControlDrag.h) reaches the outline here.
  void DragOver(ThxComponent* Source, int X, int Y, int State, bool& Accept) override {
    DragOver(Source, X, Y, static_cast<TDragState>(State), Accept);
  }
  bool TakesDragOver() const override { return true; }
  void DragScrollTimerFired();
  virtual void DoDragOverEx(ThxComponent* Source, int X, int Y, int Index, TDragState State, bool& AcceptNew,
                            bool& AcceptOver);
  void ClearDragStuff();
  int DragIndex() const { return FDragIndex; }
  bool DropNew() const { return FDropNew; }
  bool DropOver() const { return FDropOver; }
  int DragHightlightIndex() const { return FDragHightlightIndex; }
  int DragLineTop() const { return FDragLineTop; }
  const TRect& OutputSize() const { return FOutputSize; }
  void SetOutputSize(const TRect& Value) { FOutputSize = Value; }
  QTimer& DragScrollTimer() const { return *FDragScrollTimer; }
  // One step of the drag-scroll timer at the cursor's screen point, with
  // whether a drag is still running.
  void DragScrollStep(const TPoint& ScreenPoint, bool Dragging);
  // The image of the pressed slide's lines (gutter and text), made when a
  // slide drag begins; null before.
  TVCLBitmap* GetDragImages() const { return FDragImageList.get(); }
  TVCLBitmap* GetDragMask() const { return FDragMask.get(); }
  TPoint DragHotSpot() const { return FDragHotSpot; }
  // Makes the drag image of slide FMouseIndex; false without a gutter.
  bool BuildSlideDragImage();
  void DoEndDrag(ThxComponent* Target, int X, int Y);
  void BeforeSlideAdd(int64_t& RowID);
  void AfterSlideAdd(int SelStart, int SelCount, int64_t RowID);
  void AddMedia(ThxFileSelector* MediaSelector, int Index);
  void AddSongsFromSelector(ThxSongSelector* SongSelector, int Index);
  void AddScripture(ThxScriptureSelector* ScriptureSelector, int Index, ThxPresentation* GlobalTheme);
  void AddPresentationFromSelector(ThxPresentationSelector* PresentationSelector, int Index);
  // Index -1: the theme goes to the whole presentation.
  void AddTheme(ThxPresentationSelector* PresentationSelector, int Index);
  void MoveSelectedItems(int Index);
  // A slide drag began (its image made, the control library's drag begun).
  std::function<void(ThxOutlineEdit* Sender)> OnBeginSlideDrag;

  // ---- Properties --------------------------------------------------------------
  bool LiveWindow() const { return FLiveWindow; }
  void SetLiveWindow(bool Value) { FLiveWindow = Value; }
  bool NoSelectionValid() const { return FNoSelectionValid; }
  void SetNoSelectionValid(bool Value) { FNoSelectionValid = Value; }
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool Value) { FMultiSelect = Value; }
  bool CanDrag() const { return FCanDrag; }
  void SetCanDrag(bool Value) { FCanDrag = Value; }
  int64_t LastPresRevision() const { return FLastPresRevision; }
  int RightLineBorder() const { return FRightLineBorder; }

  ThxNotifyEvent OnGutterUpdate;
  ThxNotifyEvent OnActiveSlideChange;
  ThxOutlineBeforeDeleteSlideEvent OnBeforeDeleteSlide;
  ThxNotifyEvent OnTitleChange;
  ToeDragOverExEvent OnDragOverEx;
  ThxNotifyEvent OnShowChanged;

 protected:
  void DoChange() override;
  void DestroyWnd() override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void CaretMoved() override;
  void DoVPosChange() override;
  void ChangeLockUpdate(uint32_t Flags) override;
  void WndProc(TMessage& Message) override;
  void CreateWnd() override;
  void DoReformatKeepSelection() override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  TPoint ScreenPointOf(int X, int Y) const;

 private:
  // Painting steps.
  int OutlinePointSize() const;
  void RenderRunAttributes(TaeRawParagraph& Paragraph, TaeTextAttributes& Attributes);
  void RenderParagraphAttributes(TaeRawParagraph& Paragraph, TaeParagraphAttributes& Attributes);
  int RenderParagraphIndex(const TaeRawParagraph& Paragraph);
  TColor RunTextColor(IaeFormattedItem& Item);
  void LabelColors(TColor& BKColor, TColor& TxtColor, int Index, bool Border);
  void PaintOutlineBackground(ThxCanvas& Canvas, const TPoint& RenderOffset);
  void PaintHints(ThxCanvas& Canvas, const TPoint& RenderOffset, int FromPara, int Bottom);
  // Drag steps.
  void ShowDropMark(int Zone, int Index, const TRect& Mark);
  void HideDropMark();
  void RepaintGutter();
  template <typename F>
  void RunInsertion(int Index, const char16_t* Tag, const char16_t* Caption, F&& Insert);
  struct TElementRef {
    std::u16string SlideUID, ElementUID;
  };
  enum class TRole : uint8_t { Title, Content };
  enum class TFilter : uint8_t { All, Only, Except };

  bool RunPass(ThxSlide* Slide, const std::u16string& ElementUID, int32_t Style, TFilter Filter,
               int32_t FilterStyle, TRole Role, bool Accept, bool Forced, bool UpdateText, int& Pos,
               int& AActiveParaIndex);
  // Inserted (when given) tells whether a paragraph was put in at P.
  bool EnsureParagraph(int P, const std::u16string& U, const std::u16string& E, int32_t S, TRole Role,
                       const TaeRawParagraph* Source, ThxSlideElement* Element, bool InsertMode, int64_t Rev,
                       bool* Inserted = nullptr);
  void ApplyElementStyles(TaeRawParagraph& Paragraph, ThxSlideElement& Element);
  void AdjustCaretIndex(int ParaIndex, int& AActiveParaIndex) const;
  ThxSlideElement* CreateOutlineElement(ThxSlide* Slide, const std::u16string& ElementUID,
                                        ThxSlideElementStyleType StyleType);
  // The slide's element of that uid that holds text: the paragraphs of
  // that uid are its text. With Adopt, a text element of that uid without
  // a text resource (a theme's placeholder without sample text) is given
  // an empty one and taken; a second element of the uid is never made
  // beside it, whose text a lookup by uid would miss.
  static ThxSlideElement* TextElementOf(ThxSlide* Slide, const std::u16string& ElementUID, bool Adopt);
  void Rebuild(bool UpdateSelectedIndex);
  void StorePresentationRevision();
  void QueueElementRefresh(ThxSlideElement* Element);
  void RefreshQueuedElements();
  void SwapElementText(IhxUndoActionPropSet& Action);
  bool ReplayEntry(const IhxUndoActionPtr& Action, bool IsUndo);
  bool ReplayAction(IhxUndoActionPropSet& Action, bool IsUndo);
  int32_t FirstRunStyle(const TaeRawParagraph& Paragraph) const;
  void DisableLogs();
  void EnableLogs();
  // Synchronisation steps.
  void CombineUIDs(const std::u16string& FirstUID, const std::u16string& SecondUID);
  void RunPendingCombines();
  void SynchronizeSlides(bool OnlyChangedSlides, ThxCaretBookMark& BookMark, bool& Changed);
  ThxSlideElement* FindOrCreateSyncElement(ThxSlide* Slide, const std::u16string& ElementUID);
  // Selection steps.
  void ActivateSlide(int Value, bool Scroll, bool Unselect);
  bool MoveCaretIntoActiveSlide();
  void NotifySelectionChange();
  void NotifyGutterUpdate();
  void MarkSelectedElements(ThxSlide* Slide, int From, int To);
  void ReportShowChanged();
  // Editing steps.
  void TypedEnter(bool Ctrl);
  void ShiftEnterInLabel();
  void AppendNewSlide();
  bool DeleteAtParagraphEnd(TaeSelectionInfo& Info, const TaeSelectionPoint& Later);
  void KeepTitle(int ParaIndex);
  void DeleteEmptyPreviousSlide(int P);
  void DeleteSlideParagraphs(int ParaIndex, int& Moved);
  void GetSelectedTexts(std::u16string& RTFText, std::u16string& Unicode, std::u16string& PlainText,
                        bool ForDragDrop);

  // Fields in the order of the control's data.
  bool FLogTextDataStateNeeded = false;
  std::vector<TElementRef> FElementUndoRefreshList;
  // An insertion's slides come and go by the model's own actions in the
  // replayed sequence: the outline is rebuilt from the model after it.
  bool FRebuildAfterUndo = false;
  std::unique_ptr<TaeTextAttributes> FTextAttributes;
  std::unique_ptr<TaeParagraphAttributes> FParaAttributes;
  int32_t FSelectedIndex = 0;
  int32_t FLastSelectedIndex = 0;
  int32_t FLastPaintedIndex = 0;
  ThxPresentation* FPresentation = nullptr;
  bool FLockRefresh = false;
  int64_t FLastPresRevision = -1;
  ThxSlideGutter* FGutter = nullptr;
  bool FOwnPresentation = false;
  bool FMultiSelect = false;
  bool FCanDrag = false;
  bool FWantDrag = false;
  TPoint FClickPoint;
  TPoint FDragClickPoint;
  std::unique_ptr<TVCLBitmap> FDragImageList;
  std::unique_ptr<TVCLBitmap> FDragMask;
  // The outline's side of the control library's drag.
  std::unique_ptr<IhxDragSource> FDragSource;
  TPoint FDragHotSpot;
  bool FMouseSelect = false;
  int32_t FDragXOffset = 0;
  bool FNoSelectionValid = false;
  bool FLiveWindow = false;
  int32_t FRightLineBorder = 0;
  int32_t FDragHightlightIndex = -1;
  int32_t FDragLineTop = -1;
  int32_t FLastDragLinePos = -1;
  std::unique_ptr<QTimer> FDragScrollTimer;
  int32_t FDragIndex = 0;
  bool FDropNew = false;
  bool FDropOver = false;
  int32_t FLastDragLineIndex = -1;
  bool FSelMouseLocked = false;
  bool FWantSelChange = false;
  int32_t FLastActiveParaIndex = 0;
  int32_t FLastSelectStart = 0, FLastSelectEnd = 0;
  int32_t FLastShiftSelect = -1;
  int32_t FMouseIndex = 0;
  int32_t FMouseShiftIndex = -1;
  TShiftState FMouseShift = 0;
  TRect FOutputSize;
  bool FLockUpdate = false;
  bool FWantShowChanged = false;
  bool FLastListLevelDec = false;
  std::u16string FLastEditUID, FLastEditUID2;
  int32_t FLastTemplateStyle = 0, FLastListLevel = 0;
  int32_t FLastKey = 0;
  ThxCaretBookMark FLastCaretBookMark;
  int32_t FLastSlideIndex = 0;
  TzvLabelKeyDownData FLabelKeyDownData;
  int32_t FUseTextHeight = 0;
  int32_t FLoggingUndoAction = 0;

  // The base control keeps its undo-log state to itself; the outline's
  // actions are gated by this one, disabled together with the input's.
  std::unique_ptr<ThxUndoLogState> FOutlineLogState;
  std::shared_ptr<IhxUndoStack> FStack;
  // Per open begin or join: whether it opened or extended a sequence.
  std::vector<bool> FOpenedSequences;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
  // Paragraph joins of the text engine, run at the next synchronisation.
  std::vector<std::pair<std::u16string, std::u16string>> FPendingCombines;
  bool FWantFullReformat = false;
  bool FPrintingPaint = false;
  mutable const std::vector<int>* FSlideStarts = nullptr;
  mutable TSlideStartScope* FSlideScope = nullptr;
  int FLastRenderPara = 0;
};

}  // namespace zv
