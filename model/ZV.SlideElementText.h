// Rich text on a slide element. A text resource (ThxTextResource) is the
// stored content of a text element: it owns the element's formatted text
// (kept in the program's RTF dialect in library rows), the formatter that
// lays it out, the input manager that edits it, the hint shown in an empty
// element, and what is needed to turn the text into a texture. Its live,
// per-output side is a ThxTextResourceData, which the resource owns (the
// resource-data list never frees it) and which passes the editing requests
// of the display control on to the resource.
//
// Guarantees:
// - Editing happens only in a view whose show controller is in dmEdit, and
//   almost always only while the element has the editing focus.
// - Lock order: slide, the resource's live data, the resource. Lock also
//   locks the live data; whether a hold took it is remembered per hold, so
//   an UnLock releases exactly what its own Lock took, whichever thread
//   holds the other holds. A hold keeps the live data it locked alive: a
//   replacement meanwhile (CreateResourceData, on the owner's thread) never
//   frees data a hold still has, and data a hold lets go of after it was
//   replaced is retired, not freed on the holder's thread. The live data is
//   read for a hold and replaced under the render lock, which takes no
//   other lock but a data's change flags.
// - The data hash is the uid alone: live text data is never shared between
//   two text resources, and a resource only ever uses live data it made.
// - A text written as RTF replaces the text only when it parses; a failed
//   parse leaves the old text and raises.
//
// On Linux the "key-down message waiting" query, the drag start of editor
// text and the token data of a presentation come from higher layers
// through the registrations below; without them no key counts as waiting,
// no drag starts and a text has no tokens.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HX.AdvEditFormat.h"
#include "HX.AdvEditInputManager.h"
#include "HX.AdvEditSpellerIntf.h"
#include "HX.AdvEditTextData.h"
#include "HX.DPIHelper.h"
#include "HX.Geometry.h"
#include "HX.SysUtils.h"
#include "HX.Sync.h"
#include "HX.ThreadServices.h"
#include "ZV.Presentations.GarbageCollector.h"
#include "ZV.Presentations.h"

namespace zv {

class IaeDropData;
class TaeDropHandler;
class TaeRenderAgg;
class TaeRenderBitmapCache;
class TaeRTFParser;
class TaeRTFSong;
class TaeTextBuilder;
class ThxTextResource;
class ThxTextResourceData;

// ---- Services of the window and output layers ----------------------------

// True when a key-down message already waits in the main thread's queue
// (the user is typing ahead). Without a registered query: false.
using ThxKeyDownPendingQuery = std::function<bool()>;
void RegisterKeyDownPendingQuery(ThxKeyDownPendingQuery Query);
bool IsKeyDownPending();

// Starts a drag of editor text that allows copy and move: the plain text
// (as UTF-16 and 8-bit text), the RTF text, and the input manager id as
// decimal text in the editor's source-id format. Without a registered
// starter no drag starts.
using ThxTextDragStarter = std::function<void(const std::u16string& PlainText, const std::u16string& RTFText,
                                              const std::u16string& SourceIDText)>;
void RegisterTextDragStarter(ThxTextDragStarter Starter);

// One token of a token store: how a time token shows.
// A token to add to a store: its uid, its caption, what it counts and its
// display format.
// The stored type numbers: 0 is a text the operator types, the others are
// time-based.
enum ThxTokenType : uint8_t { ttText, ttClock, ttServiceStart, ttServiceEnd, ttServiceAuto, ttSpecific, ttTimer };
struct ThxTokenDef {
  std::u16string UID;
  std::u16string Name;
  ThxTokenType TokenType = ttClock;
  std::u16string Format;
};

class IhxTokenItem {
 public:
  virtual ~IhxTokenItem() = default;
  virtual std::u16string Format() const = 0;
  virtual void SetFormat(const std::u16string& Value) = 0;
  // The time may run past zero.
  virtual bool AllowOverRun() const = 0;
  virtual void SetAllowOverRun(bool Value) = 0;
};

// The tokens (clocks, service times) of a presentation. The live-output
// layer owns the stores; a store is handed out shared, so that a prepare
// pass still reading one never finds it freed when the presentation's
// store is swapped meanwhile.
class IhxTokenData {
 public:
  virtual ~IhxTokenData() = default;
  // Collects the tokens a resource's text uses (token tags without an id
  // get one); how many it counted. Nothing for a null text.
  virtual int LoadFromTextData(const std::u16string& ResourceUID, TaeTextData* TextData) = 0;
  // Writes the current token values into the text; true when it changed.
  virtual bool MergeTokenTextData(const std::u16string& ResourceUID, TaeTextData& TextData) = 0;
  // In display mode: the resource shows a time-based token.
  virtual bool WantAnimation(const std::u16string& ResourceUID) = 0;
  // The store's own lock (re-entrant).
  virtual void Lock() = 0;
  virtual void UnLock() = 0;
  // Null when the store holds no token of that uid.
  virtual IhxTokenItem* FindTokenItem(const std::u16string& UID) = 0;
  // True once after the tokens the resource shows changed (the mark is
  // taken off by asking).
  virtual bool CheckResourceChanged(const std::u16string& ResourceUID) = 0;
  // Copies of all of Src's tokens replace the own; Merge adds copies of
  // those not present; RollUp adds or overwrites with copies of all (Src
  // wins).
  virtual void Assign(IhxTokenData& Src) = 0;
  virtual void Merge(IhxTokenData& Src) = 0;
  virtual void RollUp(IhxTokenData& Src) = 0;
  // Set by the show controller when a slide of the presentation goes live:
  // true on live, fold-back and transition-preview outputs.
  virtual void SetEditMode(bool Value) = 0;
  // Adds a copy of the token, or updates the token of the same uid (the
  // built-in themes add their clocks so). A store that cannot take new
  // tokens raises.
  virtual void AddUpdate(const ThxTokenDef& /*Token*/) {
    throw Exception("This token store cannot take new tokens (AddUpdate)");
  }
};
using IhxTokenDataPtr = std::shared_ptr<IhxTokenData>;
// The token data of a presentation, null when it has none.
using ThxTokenDataLookup = std::function<IhxTokenDataPtr(ThxPresentation& Presentation)>;
void RegisterTokenDataLookup(ThxTokenDataLookup Lookup);
IhxTokenDataPtr TokenDataOf(ThxPresentation* Presentation);
// Told as a presentation is destroyed, so that the owner of the stores lets
// go of its store (and a later presentation at the same address never finds
// it); without a registered one nothing happens.
using ThxTokenDataRelease = std::function<void(ThxPresentation& Presentation)>;
void RegisterTokenDataRelease(ThxTokenDataRelease Release);
void ReleaseTokenDataOf(ThxPresentation& Presentation);

// A text element's text is laid out in its box: its size in target pixels,
// its margins and its polygon wrap (with or without its margins taken off).
// A registered method replaces the element's own box, for programs that
// pin the box (tests, probes); an empty one restores the element's.
using ThxTextTargetDimsMethod =
    std::function<void(ThxSlideElement& Element, bool WithMargins, ThxFormatElementTargetDims& Dims)>;
void RegisterTextTargetDims(ThxTextTargetDimsMethod Method);

// Gives the text engine's song reader the flagged styles of the model's
// template style table (paragraphs in them count as plain lyrics lines).
void RegisterSongTemplateStyles();

// ---- Shared data ------------------------------------------------------------------

// The text, its formatter and the render state of a text resource; also
// the short-lived copies handed to and from the background renderer.
class ThxTextSharedData {
 public:
  // One new paragraph of list level 0 whose template-style and
  // new-paragraph events go to the resource; a formatter with the
  // resource's DPI helper, tag formatting when the resource is editable.
  explicit ThxTextSharedData(ThxTextResource& Resource);
  ~ThxTextSharedData();
  ThxTextSharedData(const ThxTextSharedData&) = delete;
  ThxTextSharedData& operator=(const ThxTextSharedData&) = delete;

  TaeTextData& TextData() const { return *FTextData; }
  TaeTextFormatterWin& TextFormatter() const { return *FTextFormatter; }
  // Points the shared data at another text data, which it owns from then
  // on; the old one is handed back.
  std::unique_ptr<TaeTextData> ReplaceTextData(std::unique_ptr<TaeTextData> NewTextData);

  // FNV-1a over the hint flag, the target dimensions, the formatter's
  // settings and the text.
  uint32_t TextDataHash() const;
  // FNV-1a over every input a render depends on; two equal hashes render
  // the same texture.
  uint32_t InputHash() const;
  bool SameInputs(const ThxTextSharedData& Src) const { return InputHash() == Src.InputHash(); }
  void Assign(const ThxTextSharedData& Src, bool KeepSpellingAttributes);
  // Inputs and outputs, then the source's text data and formatter are
  // taken over (the source keeps none and must not be used again).
  void Take(ThxTextSharedData& Src);
  void CopyInputs(const ThxTextSharedData& Src);
  void CopyOutputs(const ThxTextSharedData& Src);

  // The auto-size key: TextDataHash continued over the 4 bytes of MaxPointSize.
  uint32_t GetNormalizeHash(int32_t MaxPointSize) const;
  void SetNormalizeHash(uint32_t Value, float AdjustFactor);
  void SetNormalizeTHash(uint32_t Value, float AdjustFactor);

  const IhxDPIHelperPtr& DPIHelper() const { return FDPIHelper; }
  // Passed on to the formatter.
  void SetDPIHelper(IhxDPIHelperPtr Value);

  bool FUsingHint = false;
  bool FInEditMode = false;
  ThxFormatElementTargetDims FFormatDims;
  ThxVectorRectF FElementDims, FScreenDims;
  bool FPaintSoftCaret = false;
  TRectF FSoftCaretRect;
  bool FHideSelection = false;
  int32_t FHighlightTemplateStyle = -1;
  float FLastPrepareRequestScale = 0;
  TRectF FPrepReqInternalClip;
  float FRenderedScale = 0;
  TRectF FRenderedInternalClip;
  IhxTextScrollingDataPtr FTextScrollData;
  ThxVectorRectF FInputCaretDims;
  bool FWantTextClipping = false;
  TPointF FFractionalDimOffset;
  float FWidth = 0, FHeight = 0;
  TRectF FLastTextFormatBounds;
  TRectF FLastUnclippedRasterRect;
  bool FLastRenderWasClipped = false;
  TRect FLastRenderRasterRect;
  int32_t FLastVisibleLineCount = 0;
  std::shared_ptr<IhxTexture> FTexture;
  IhxTextScrollingDataPtr FTextureScrollData;
  ThxVectorRectF FLastElementDims, FLastScreenDims;
  bool WasFormatted = false;
  int32_t TextPosFirst = -1, TextPosLast = -1;
  bool FNormalizeHashValid = false;
  uint32_t FNormalizeHash = 0;
  float FNormalizeAdjustFactor = 0;
  bool FNormalizeTHashValid = false;
  uint32_t FNormalizeTHash = 0;
  float FNormalizeTAdjustFactor = 0;

 private:
  std::unique_ptr<TaeTextData> FTextData;
  std::unique_ptr<TaeTextFormatterWin> FTextFormatter;
  IhxDPIHelperPtr FDPIHelper;
};

// ---- Text resource ----------------------------------------------------------------

class ThxTextResource : public ThxShowResource, public IaeDragBeginner {
 public:
  explicit ThxTextResource(const std::u16string& UID = std::u16string());
  // Waits for a background render first.
  ~ThxTextResource() override;

  // Registers the class for rtText with the resource factory.
  static void RegisterResourceClass();

  // Overrides of the show resource.
  bool UndoAction(const IhxUndoActionPtr& Action) override;
  bool RedoAction(const IhxUndoActionPtr& Action) override;
  using ThxShowResource::InitUndoStackInfo;
  void InitUndoStackInfo(const IhxUndoStackPtr& UndoStack) override;
  void ElementChanged() override;
  void HashData(uint32_t& Hash) override;
  void CheckPrepared() override;
  void BeginDrag() override;
  void FontFallbacksChanged() override;
  bool TryLock() override;
  void Lock() override;
  void UnLock() override;
  void Assign(ThxShowResource* Src) override;
  // Row 1 "rtf" holds the text; fewer than two rows raise an argument-range
  // error before anything changes. Media rows are not a text's.
  void Assign(TzvFileMgr* FileMgr, const std::vector<ThxDataSet*>& Src, bool MediaData, ThxSQLDB* DB,
              const std::u16string& MediaPath, const std::u16string& MediaPathAlt) override;
  void AssignTo(const std::vector<ThxDataSet*>& Src, bool MediaData, ThxSQLDB* DB,
                ThxElementPainter* Painter) override;
  using ThxShowResource::AssignTo;
  void AssignNoData(ThxShowResource* Src) override;
  // Null without a show controller; otherwise live data owned by this
  // resource (the list does not free it).
  ThxShowResourceData* CreateResourceData(uint32_t DataHash) override;

  // The drag beginner of the input manager.
  void BeginAdvEditTextDrag(const std::u16string& PlainText, const std::u16string& RTFText,
                            uint64_t InputManagerID) override;

  // Text access, each under the resource lock.
  std::u16string PlainText();
  void SetPlainText(const std::u16string& Value);
  std::u16string GetText();
  std::u16string RTF();
  // Parses into a new text data first: text that does not parse raises and
  // leaves the current text as it was.
  void SetRTF(const std::u16string& Value);
  void SetTextFromBuilder(TaeTextBuilder& TextBuilder);
  void SetTextFromTextData(const TaeTextData& TextData);
  // Only when the clipboard holds editor data: its RTF or its text.
  void SetTextFromClipboard();
  // The paragraphs of one slide of a song become the text (one empty
  // paragraph when the slide has none or is beyond the song's slides).
  void RTFSongToResource(const TaeRTFSong& RTFSong, int32_t SlideIndex);
  // Appends the text to the song as its next slide.
  void ResourceToRTFSong(TaeRTFSong& RTFSong);
  TaeTextData& LockTextData();
  void UnLockTextData() { UnLock(); }
  // The resource owns NewTextData from then on; the old text data is handed
  // back to the caller, who holds the lock through LockTextData.
  std::unique_ptr<TaeTextData> ReplaceTextData(std::unique_ptr<TaeTextData> NewTextData);
  bool IsEmptyText();
  bool UsingHint();
  const std::u16string& HintText() const { return FHintText; }
  void SetHintText(const std::u16string& Value) { FHintText = Value; }
  bool AutoListLevelIndent();
  void SetAutoListLevelIndent(bool Value);
  float AutoListLevelMargin();
  void SetAutoListLevelMargin(float Value);
  void GetTextAttributesAsDefaults(TaeTextAttributes& SelTextAttribs, TaeParagraphAttributes& SelParaAttribs);
  void InvalidateFormatting();
  void InvalidateTextStyles() { FLastRevision = -2; }
  void Reformat();
  int64_t LastRevision() const { return FLastRevision; }

  // Editing and attributes, forwarded to the input manager.
  bool CanFontSizeAdjust(int32_t Value);
  bool CanFontSizeDec() { return CanFontSizeAdjust(-1); }
  bool CanFontSizeInc() { return CanFontSizeAdjust(1); }
  bool CanListLevelAdjust(int32_t Value);
  bool CanListLevelDec() { return CanListLevelAdjust(-1); }
  bool CanListLevelInc() { return CanListLevelAdjust(1); }
  void SetAttribute(TaeAttributeVar Attribute, const ThxVariant& Value);
  void SetAttributeDefaults(const TaeTextAttributes& SourceTextAttribs,
                            const TaeParagraphAttributes& SourceParagraphAttributes, int32_t TemplateStyle);
  std::vector<int32_t> GetAttributesDefaultTemplateList();
  std::unique_ptr<ThxInt32List> CreateSelectedTextStyleList();
  void UpdateSelectionTextAttributes(TaeTextAttributes& SelTextAttribs, TaeParagraphAttributes& SelParaAttribs);
  void InsertToken(const std::u16string& TokenCaption, const std::u16string& TokenGUID);
  bool OverwriteMode() const;
  void SetOverwriteMode(bool Value);
  bool IsAllSelected();
  bool SelectionExists();
  TaeInputManager& LockInputManager();
  void UnLockInputManager() { UnLock(); }
  bool TextDataInputChangeUndoFlag() const;
  void ResetTextDataInputChangeUndoFlag();

  // The live data's input, in element pixels.
  bool InsertText(const std::u16string& Text);
  bool KeyDown(uint16_t& Key, ThxShiftState Shift);
  bool ContextMenu(const TPointF& Point, ThxMenuRef Popup);
  bool MouseDown(ThxMouseButton Button, ThxShiftState Shift, ThxCursor& Cursor, const TPointF& Point);
  bool MouseMove(ThxShiftState Shift, const TPointF& Point, ThxCursor& Cursor);
  bool MouseUp(ThxMouseButton Button, ThxShiftState Shift, ThxCursor& Cursor, const TPointF& Point);
  void Copy();
  void Cut();
  void SelectAll();
  void Paste(bool ForcePlain);
  // Data is the window layer's IaeDropData; the effect is 0 none, 1 copy,
  // 2 move or 4 link.
  bool DragOver(ThxDragDataRef Data, int32_t& Effect, const TPointF& Point);
  bool DragLeave();
  bool DragDrop(ThxDragDataRef Data, int32_t& Effect, const TPointF& Point);

  // Spelling.
  void DoFullSpellCheck(const IaeSpellerPtr& Speller);
  void DoLiveSpelling(const IaeSpellerPtr& Speller);
  void ClearLiveSpelling();
  void NotifyLiveSpell(bool TextChanged);

  // Tokens of the presentation's token data.
  bool ParseTokens();
  bool MergeTokens();
  bool WantTokenAnimation();
  bool TokensInited() const { return FTokensInited; }
  void SetTokensInited(bool Value) { FTokensInited = Value; }

  // Focus and change notices.
  void SetFocused(bool Value);
  bool Focused() const { return FFocused; }
  bool CanFocus() const { return FCanFocus; }
  void SetCanFocus(bool Value) { FCanFocus = Value; }
  void NotifyChanged(bool DimsChanged);
  void CaretChanged();
  // The presentation has a show controller in dmEdit.
  bool Editable();
  // The live data exists and the last raster was cut by its clip.
  bool LastRenderClipped();

  // Text styles. UpdateTextStyles applies the element's styles again when
  // its "Text_Format" revision moved on (or InvalidateTextStyles asked for
  // it) and its template-style defaults, and recomputes the hidden
  // paragraphs while not focused; true when anything changed. Runs with the
  // controller and the resource locked together.
  bool UpdateTextStyles(ThxSlideElement* Element);
  // Capitalisation, proper words, word wrap, fixed line height and
  // scrolling of a formatter from an element's styles.
  static void UpdateFormatterTransforms(TaeTextFormatterWin& Formatter, ThxSlideElement* Element);
  // Hidden flags of paragraphs and runs from their template styles and the
  // presentation's scripture options; the visible scripture references go
  // to the front ("Reference_Location" 0) or the end. True when a flag
  // changed (moving paragraphs alone does not count).
  bool UpdateHiddenParagraphs();

  // Preparing the texture of the live data (on the controller's prepare
  // thread): true when the live data now has a current texture, false when
  // a render went to the background thread (the old texture stays on show
  // until the result is taken by a later call).
  bool PrepareText(ThxSlideElement* Element);
  // Formats (when needed) and rasterises Data's text; Thread is the
  // background renderer, null for a render in place.
  void RenderText(ThxThreadMsg* Thread, ThxTextSharedData& Data, TaeTextData& TextData);
  // Aborts a background render and waits, without limit, until it ended.
  void CloseThreadRenderer();
  // The output scale of a prepare request: 0 without a renderer, or when
  // the output or the target has no area (nothing is rendered then).
  float GetRequestScale();
  float GetPostScale();
  // The width and height of what the view shows, in screen pixels.
  TPointF VisibleArea();
  void GetOutputClipRect(const ThxVectorRectF& ScreenDims, TRectF& Rect);
  void TextRectToScreen(const ThxVectorRectF& ScreenDims, const TRectF& Rect, ThxVectorRectF& Result);
  void GetCaretDims(ThxVectorRectF& Dims);
  bool GetCaretRect(bool Drop, ThxVectorRectF& Rect);
  void GetSoftCaretRect(TRectF& Rect);
  void SetPaintSoftCaret(bool Value);
  int32_t VisibleLineCount();
  bool WantTextClipping();
  // The element's layout box (registered by the geometry unit).
  static void GetFormatTargetDims(ThxSlideElement* Element, ThxFormatElementTargetDims& Dims);
  static void GetFormatTargetDimsNoMargins(ThxSlideElement* Element, ThxFormatElementTargetDims& Dims);
  // The text the render shows: the own text, or the hint in the first
  // paragraph's attributes while the hint shows.
  TaeTextData& GetRenderTextData();
  bool WaitingOnThread() const { return FWaitingOnThread.load(); }
  // Set while no background render is in progress.
  IhxEventObjPtr ThreadDone() const;
  // How many renders ran in place and on the background thread, and how
  // many background results were taken without formatting again.
  int SyncRenders() const { return FSyncRenders.load(); }
  int ThreadRenders() const { return FThreadRenders.load(); }
  int ResultsTakenWhole() const { return FResultsTakenWhole.load(); }
  // Test seam: runs on the background renderer after its loop found
  // nothing more to render and ended, just before the thread returns.
  std::function<void()> OnThreadRenderLoopEnded;
  // Test seam: runs in the 125 ms timer's tick after it took the live data
  // under the render lock and let the lock go, before it tells the data.
  std::function<void()> OnThreadTimerTickUnlocked;
  // Test seam: runs as the tick ends, after it let go of the live data.
  std::function<void()> OnThreadTimerTickDone;

  // Auto-size. Every element's text resource (its foreground painter's)
  // is fitted alone; the smallest resulting largest font size (never above
  // MaxPointSize) becomes the common maximum, and each element is fitted
  // again under it. Equal texts in equal boxes share one search, and each
  // resource remembers its last keys, so a repeated pass over unchanged
  // text searches nothing. TextFormatter is the caller's, for this pass
  // alone. True when any element's scale changed (its item is marked
  // Changed). When a pass raises, every element gets its saved scale back.
  static bool NormalizeTextSizes(const std::vector<ThxAutoSizeElementItem*>& ElementList,
                                 TaeTextFormatterWin& TextFormatter, float MaxPointSize);
  // How many fill searches the passes of this process made.
  static int FillSearchCount();
  // The first paragraph's scale factor, or the last applied without one.
  float AutoSizeScaleFactor();
  void ReScale(float ScaleAdjustment);
  void UnScale();
  TaeTextScrollType ActualTextScrolling();
  void SetActualTextScrolling(TaeTextScrollType Value);
  bool AutoSizeFactorExists(float& AutoSizeFactor, float& BaseLine, int32_t& TextStyle);
  void SetAutoSizeFactor(int32_t TextStyle, float BaseLine, float AutoSizeFactor);
  void ClearAutoSizeFactor();
  bool CanReAutoSize(int32_t TemplateStyle);
  bool FontSizeBaseLineExists(int32_t TemplateStyle, float BaseLine);
  void GetFontSizeBaseLine(int32_t TextStyle, float& BaseLine, float& AutoAdjustFactor);

  // Scaling (auto-size) state.
  bool NormalizingText() const { return FNormalizingText; }
  float LastScaleFactor() const { return FLastScaleFactor; }
  bool PaintSoftCaret() const { return FSoftCaret; }
  bool HighlightCaretTemplateStyle() const { return FHighlightCaretTemplateStyle; }

  ThxTextResourceData* ResourceData() const { return FResourceData.get(); }
  ThxTextSharedData& SharedData() const { return *FSharedData; }
  const IhxDPIHelperPtr& DPIHelper() const { return FDPIHelper; }
  // Shared with the input manager and the formatter.
  void SetDPIHelper(IhxDPIHelperPtr Value);
  TaeRenderBitmapCache* TextRenderCache() const { return FTextRenderCache; }
  void SetTextRenderCache(TaeRenderBitmapCache* Value);
  TaeInputManager& InputManager() const { return *FInputManager; }

  // The text data's events: the element's template style for a paragraph
  // (the style itself without an element), and a new default paragraph,
  // which takes the element's style for its list level and the current
  // auto-size scale.
  int32_t ResolveTemplateStyleForText(int32_t ListLevel, int32_t ParaStyle, int32_t TemplateStyle);
  void NewDefaultParagraph(TaeRawParagraph& Paragraph);

 private:
  friend class ThxTextSharedData;
  friend class ThxTextResourceData;
  // One hold of Lock or a successful TryLock: whether it also took the live
  // data. Holds nest; the innermost is released first.
  struct THold {
    std::shared_ptr<ThxTextResourceData> Data;
  };
  // The live data now, read under the render lock: a hold works on this
  // copy, which a replacement on another thread cannot free.
  std::shared_ptr<ThxTextResourceData> CurrentData() const;
  // Lets go of a hold's copy; data replaced meanwhile is retired.
  void LetGoOfData(std::shared_ptr<ThxTextResourceData> Data);
  void BindInputManagerEvents();
  TaeRTFParser& Parser();
  // The editing scope: the selection when focused with a valid caret, else all.
  TaeSetAttributesScope Scope() const;
  bool TypingAhead();
  bool EditableAndFocused() { return FFocused && Editable(); }
  void TextEdited();
  // After a text was replaced wholesale.
  void TextReplaced(bool SpellToo);
  void ResetAfterAssign();
  void ReleaseHold();
  // Background rendering.
  void QueueThreadRender();
  void ThreadRenderLoop(ThxThreadMsg* Thread);
  // Ends the loop of Thread: registration cleared, done set, no longer
  // waiting, all in one step under the render lock (Locked: the caller
  // holds it).
  void EndThreadRenderLoop(ThxThreadMsg* Thread);
  void EndThreadRenderLoopLocked(ThxThreadMsg* Thread);
  void ThreadTimerTick();
  // The timer that tells the live data of a background result, made with
  // the first result; Stop leaves a timer never made unmade. Under
  // FRenderLock.
  ThxThreadTimer& ThreadTimerLocked();
  void StopThreadTimerLocked();
  void TakeThreadResult(bool ForceOutputsOnly, std::unique_ptr<ThxTextSharedData> Result);
  void RenderInPlace();
  // Shrinks the hint text to fit the layout box (it never grows).
  void FitHint(TaeTextData& Hint);
  bool LastRenderClippedLow() const;
  // Gives an unscaled text its scale back without touching its layout box
  // (which the box's own failure may have left unknown).
  void RestoreScale(float ScaleFactor);
  // Hands the last render's texture and size to the live data.
  void PassTextureToData(ThxTextSharedData& Data);

  // Shared with the timer's tick while it tells the data to update, so
  // that data replaced meanwhile lives until the tick is done with it.
  std::shared_ptr<ThxTextResourceData> FResourceData;
  // Data replaced while a tick or a hold had it: they leave it here instead
  // of freeing it on their own thread (its end detaches painters and walks
  // the element's slide, which only the owner's thread may do). Freed by
  // the next replacement and by the resource's end. Under FRenderLock.
  std::vector<std::shared_ptr<ThxTextResourceData>> FRetiredData;
  std::unique_ptr<ThxTextSharedData> FSharedData;
  std::unique_ptr<ThxTextSharedData> FThreadSharedDataIn;
  std::unique_ptr<ThxTextSharedData> FThreadSharedDataOut;
  // Frees itself when it ends; only read and written under FRenderLock.
  ThxThreadMsg* FThreadRenderer = nullptr;
  std::unique_ptr<ThxCriticalSection> FRenderLock;
  // Made (set) when first asked for or when the first background render
  // starts: most texts never render in the background, and an event holds
  // a file descriptor. Under FRenderLock.
  mutable IhxEventObjPtr FThreadDone;
  std::atomic<bool> FWaitingOnThread{false};
  // Asks the background renderer to stop; set under FRenderLock.
  std::atomic<bool> FAbortThreadRender{false};
  // A background render failed: the next prepare renders in place.
  std::atomic<bool> FThreadFailed{false};
  // Made by ThreadTimerLocked (an idle timer holds three events). Under
  // FRenderLock.
  std::unique_ptr<ThxThreadTimer> FThreadTimer;
  std::unique_ptr<TaeTextFormatterWin> FTransHintFormatter;
  std::atomic<int> FSyncRenders{0}, FThreadRenders{0}, FResultsTakenWhole{0};
  TaeRenderBitmapCache* FTextRenderCache = nullptr;
  bool FTokensInited = false;
  std::unique_ptr<TaeRTFParser> RTFParser;
  bool FSoftCaret = false;
  std::unique_ptr<TaeTextData> FHintTextData;
  std::unique_ptr<TaeInputManager> FInputManager;
  bool FCanFocus = true;
  bool FFocused = false;
  bool FSpellCheckingDialog = false;
  bool FNormalizingText = false;
  int64_t FLastRevision = -1;
  bool FHighlightCaretTemplateStyle = false;
  std::u16string FHintText;
  float FLastScaleFactor = 1.0f;
  bool FNoLiveSpellCheck = false;
  IhxDPIHelperPtr FDPIHelper;
  std::unique_ptr<TaeDropHandler> FDropHandler;
  // The holds of the current lock owner, innermost last; guarded by the
  // resource's own lock (only its holder touches it).
  std::vector<THold> FHolds;
};

// ---- Live text data ----------------------------------------------------------------

class ThxTextResourceData : public ThxShowResourceData {
 public:
  ThxTextResourceData(const std::shared_ptr<ThxShowResourceDataList>& aOwner, ThxTextResource& TextResource);
  ~ThxTextResourceData() override;

  ThxTextResource& TextResource() const { return FTextResource; }
  bool TextureValid() const { return FTextureValid; }
  void SetTextureValid(bool Value) { FTextureValid = Value; }
  bool DynamicContent() const { return FDynamicContent; }
  void SetDynamicContent(bool Value) { FDynamicContent = Value; }
  bool WantUpdate() const { return FWantUpdate.load(); }
  void SetWantUpdate(bool Value) { FWantUpdate = Value; }
  const ThxVectorRectF& ElementDims() const { return FElementDims; }
  const ThxVectorRectF& ScreenDims() const { return FScreenDims; }
  void SetDims(const ThxVectorRectF& ElementDims, const ThxVectorRectF& ScreenDims);
  int64_t Revision() const { return FRevision.load(); }
  void IncRevision() { ++FRevision; }

  // Made on first use with the resource's DPI helper and glyph-mask cache.
  TaeRenderAgg& TextRenderAgg();
  bool HasTextRenderAgg() const { return FTextRenderAgg != nullptr; }
  // The renderer's cache, or the resource's when no renderer was made yet.
  TaeRenderBitmapCache* TextRenderCache() const;
  void SetTextRenderCache(TaeRenderBitmapCache* Value);

  // Forwarders to the resource.
  TaeInputManager& LockInputManager() { return FTextResource.LockInputManager(); }
  void UnLockInputManager() { FTextResource.UnLockInputManager(); }
  void SetTextFromClipboard() { FTextResource.SetTextFromClipboard(); }
  void InsertToken(const std::u16string& TokenCaption, const std::u16string& TokenGUID) {
    FTextResource.InsertToken(TokenCaption, TokenGUID);
  }
  bool IsAllSelected() { return FTextResource.IsAllSelected(); }
  bool OverwriteMode() const { return FTextResource.OverwriteMode(); }
  void SetOverwriteMode(bool Value) { FTextResource.SetOverwriteMode(Value); }
  void DumpRTFSourceToClipboard();
  // Stops the animation when nothing about the text moves by itself,
  // starts it when prepared otherwise.
  void UpdateAnimation();

  // Overrides of the live data.
  // Takes a finished background render or renders, on the controller's
  // prepare pass.
  bool Prepare(bool Force, ThxSlideElement* Element, ThxShowResource* Resource) override;
  void GetScreenRect(ThxSlideElement* Element, ThxVectorRectF& Rect) override;
  bool GetCaretDims(bool DropPoint, ThxVectorRectF& Dims) override {
    return FTextResource.GetCaretRect(DropPoint, Dims);
  }
  bool GetPrepared() override;
  bool GetSupportsResize() override { return false; }
  void UnPrepare() override;
  bool GetTransparent() override { return true; }
  void Stop() override { StopAnimation(); }
  void Play(uint8_t /*Reasons*/) override { UpdateAnimation(); }
  // Only the painters of its own resource: another resource of the same
  // uid would otherwise draw through data this one frees.
  bool SharesWith(const ThxElementPainter& Painter) override { return Painter.Resource() == &FTextResource; }
  bool GetCanFocus() override { return FTextResource.CanFocus(); }
  void SetFocused(bool Value) override { FTextResource.SetFocused(Value); }
  void ElementShown() override { UpdateAnimation(); }
  bool InsertText(const std::u16string& Text) override { return FTextResource.InsertText(Text); }
  bool KeyDown(uint16_t& Key, ThxShiftState Shift) override { return FTextResource.KeyDown(Key, Shift); }
  bool ContextMenu(const TPointF& Point, ThxMenuRef Menu) override { return FTextResource.ContextMenu(Point, Menu); }
  bool MouseDown(ThxMouseButton Button, ThxShiftState Shift, ThxCursor& Cursor, const TPointF& Point) override {
    return FTextResource.MouseDown(Button, Shift, Cursor, Point);
  }
  bool MouseMove(ThxShiftState Shift, const TPointF& Point, ThxCursor& Cursor) override {
    return FTextResource.MouseMove(Shift, Point, Cursor);
  }
  bool MouseUp(ThxMouseButton Button, ThxShiftState Shift, ThxCursor& Cursor, const TPointF& Point) override {
    return FTextResource.MouseUp(Button, Shift, Cursor, Point);
  }
  bool DragOver(ThxDragDataRef Data, int32_t& Effect, const TPointF& Point) override {
    return FTextResource.DragOver(Data, Effect, Point);
  }
  bool DragLeave() override { return FTextResource.DragLeave(); }
  bool DragDrop(ThxDragDataRef Data, int32_t& Effect, const TPointF& Point) override {
    return FTextResource.DragDrop(Data, Effect, Point);
  }
  bool CanCopy() override;
  bool CanCut() override;
  bool CanPaste() override;
  bool CanSelectAll() override { return FTextResource.EditableAndFocused(); }
  void Copy() override { FTextResource.Copy(); }
  void Cut() override { FTextResource.Cut(); }
  void Paste(bool ForcePlain) override { FTextResource.Paste(ForcePlain); }
  void SelectAll() override { FTextResource.SelectAll(); }

 private:
  ThxTextResource& FTextResource;
  bool FTextureValid = false;
  std::unique_ptr<TaeRenderAgg> FTextRenderAgg;
  bool FDynamicContent = false;
  // Written by the background renderer, read by Prepared without a lock.
  std::atomic<bool> FWantUpdate{false};
  ThxVectorRectF FElementDims, FScreenDims;
  std::atomic<int64_t> FRevision{0};
};

}  // namespace zv
