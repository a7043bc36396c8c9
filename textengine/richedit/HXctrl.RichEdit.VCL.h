// The rich-edit control: a windowed control that shows and edits one rich
// text of the engine. It hosts a complete editor (text data, formatter,
// input manager, undo-log state), paints it with the outline-glyph painter
// of the controls' canvas or with the AGG renderer, keeps its own vertical
// scroll bar, draws its own caret, routes keys, committed characters and
// the mouse to the input manager, and loads and saves RTF and plain text.
//
// Geometry (pixels): the real client rectangle is the client area less the
// scroll bar; the text is formatted at EditorWidth - 2 x MarginX -
// RightBorder; the editor origin is (MarginX, MarginY - VPos).
//
// Change notification: a text change notifies at once, except one made
// while a key is being handled; that one is owed and delivered by a call
// queued behind the input (so holding a key notifies once the repeats are
// handled), by Changed, or by the loss of focus. Notifications and VPos
// changes inside BeginChange/EndChange are delivered when the outermost
// EndChange closes.
//
// Nothing formats before the window exists: setters only store their
// values. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "HX.AdvEditEditor.h"
#include "HX.AdvEditRenderAgg.h"
#include "HX.AdvEditSpeller.h"
#include "HX.Base.h"
#include <QWidget>

#include "HX.DragDrop.Target.h"
#include "HXctrl.Controls.VCL.h"
#include "HXctrl.ScrollBar.VCL.h"

class QMenu;

namespace zv {

class ThxRichEdit;
class TaeRichEditEditor;
class TaeRichEditInputMethod;

// Takes the focus to its rich edit before a click scrolls.
class ThxRichEditScrollBar : public ThxScrollBar {
 public:
  using ThxScrollBar::ThxScrollBar;
  void WndProc(TMessage& Message) override;
};

// Nests the control's change notifications; the outermost EndUpdate hands
// the gathered flags (1 change, 2 VPos change) to the control.
class ThxRichEditBeginEndObject : public ThxBeginEndObject {
 public:
  explicit ThxRichEditBeginEndObject(ThxRichEdit& AParent) : FParent(AParent) {}

 protected:
  void DoUpdate(uint32_t flags) override;

 private:
  ThxRichEdit& FParent;
};

using ThxCustomPaintBKEvent = std::function<void(ThxRichEdit* Sender, ThxCanvas& Canvas, const TPoint& RenderOffset)>;
using TaeSpellResetTimerEvent = std::function<void(ThxRichEdit* Sender, bool TextChanged)>;
using TaeLiveSpellWordEvent =
    std::function<void(ThxRichEdit* Sender, const std::u16string& AWord, int32_t MisspelledWordIndex)>;

class ThxRichEdit : public ThxCustomControl, public IhxUndoAwareObject {
 public:
  explicit ThxRichEdit(ThxComponent* AOwner);
  ~ThxRichEdit() override;

  void WndProc(TMessage& Message) override;
  void Paint(ThxCanvas& Canvas) override;
  void ChangeScale(int M, int D) override;
  uint16_t GetRedrawFlags() override { return 3; }

  // --- text and content -------------------------------------------------------
  std::u16string Text() const;
  virtual void SetText(const std::u16string& Value);
  std::u16string RTF() const;
  virtual void SetRTF(const std::u16string& Value);
  // The RTF with the colours and alignment the control renders with.
  std::u16string RenderedRTF();
  // As RenderedRTF, with Printing() true while it is written.
  std::u16string PrintedRTF();
  virtual void AssignTextData(const TaeTextData& SourceTextData);
  void CopyTextDataTo(TaeTextData& TargetTextData) const;
  virtual void Clear();

  // --- selection and editing --------------------------------------------------
  void SelectAll();
  void DeSelect();
  bool SelectionExists() const;
  bool CanCopy() const { return SelectionExists(); }
  bool CanCut() const { return SelectionExists() && !ReadOnly(); }
  bool CanPaste() const;
  void Cut();
  void Copy() { DoCopy(); }
  void Paste(bool ForcePlain);
  void PasteSource();
  virtual void GetSelectionTextAttributes(TaeTextAttributes& SelectionTextAttributes);
  virtual void GetSelectionParaAttributes(TaeParagraphAttributes& SelectionParaAttributes);
  virtual void SetSelectionAttribute(TaeAttributeVar Attribute, const ThxVariant& Value,
                                     bool RetainOutlineModeAttributes);
  bool ReadOnly() const;
  void SetReadOnly(bool Value);
  bool OverwriteMode() const;
  void SetOverwriteMode(bool Value);

  // --- coordinates and painting -----------------------------------------------
  TRect RealClientRect() const;
  int RealClientWidth() const { return RealClientRect().Width(); }
  int EditorWidth() const { return RealClientRect().Width(); }
  int EditorHeight() const { return RealClientRect().Height(); }
  int TextWidth() const { return EditorWidth() - 2 * FMarginX - FRightBorder; }
  ThxPointF ClientToEditor(const ThxPointF& SurfacePoint) const;
  ThxPointF ScreenToEditor(const TPoint& ScreenPoint) const;
  ThxPointF EditorToClient(const ThxPointF& EditorPoint) const;
  int ParaIndexToYPos(int ParaIndex);
  int ParaIndexFromXY(int X, int Y);
  // The whole text (not only what is scrolled into view) onto Canvas.
  void PaintToCanvas(ThxCanvas& Canvas);
  // Only when RenderWithGDI.
  void PaintToCanvas(ThxCanvas& Canvas, const TRect& Rect);
  void Reformat(bool ForceFull);
  void ReformatKeepSelection();
  void AfterReformat();
  int DocumentHeight() const { return FDocumentHeight; }

  // --- change notification ----------------------------------------------------
  void BeginChange() { FChangeLock->BeginUpdate(); }
  void EndChange() { FChangeLock->EndUpdate(); }
  // Delivers an owed change notification now.
  void Changed();
  bool NeedChanged() const { return FNeedChanged; }
  ThxRichEditBeginEndObject& ChangeLock() { return *FChangeLock; }

  // --- undo -------------------------------------------------------------------
  TGUID UndoObjectID() const override;
  std::shared_ptr<IhxUndoStack> UndoStack() const override;
  bool FindUndoObject(const TGUID& id, IhxUndoAwareObject*& found) override;
  bool UndoAction(const IhxUndoActionPtr& action) override;
  bool RedoAction(const IhxUndoActionPtr& action) override;
  void InitUndoStackInfo(const std::shared_ptr<IhxUndoStack>& stack) override;
  void InitUndoStackInfo(const std::shared_ptr<IhxUndoStack>& stack, const TGUID& id) override;

  // --- spelling ---------------------------------------------------------------
  const IaeSpellerPtr& LiveSpeller() const { return FExternalLiveSpeller; }
  void SetLiveSpeller(const IaeSpellerPtr& Value);
  // Raises "Speller not assigned" without a live speller; true when the
  // speller was not busy.
  bool DoLiveSpellCheck();
  void DoDelayedSpellCheck(bool TextChanged);
  // The speller's interactive check over this text; a speller of this
  // engine needs TaeSpellWrap::DialogCheck registered.
  void DoFullSpellCheck(IaeSpeller& Speller);
  void ClearLiveSpellCheck();
  bool DoingModalSpellCheck() const { return FDoingModalSpellCheck; }
  // The spelling menu built by the last context-menu request (items of the
  // spelling builder followed by a separator and the PopupMenu's items).
  QMenu* ContextPopup() const { return FContextPopup.get(); }
  QMenu* PopupMenu = nullptr;
  // Builds the context menu for a point in client coordinates (the keyboard
  // when null) and returns it without showing it.
  QMenu* BuildContextMenu(const TPoint* ClientPoint);

  // --- drag source ------------------------------------------------------------
  void BeginAdvEditTextDrag(const std::u16string& PlainText, const std::u16string& RTFText, uint64_t InputManagerID);

  // --- input method -------------------------------------------------------------
  // Committed text as typed characters (codes below 32 and 127 left out).
  void CommitText(const std::u16string& Text);

  // --- files ------------------------------------------------------------------
  // False for a missing or empty file and for plain text that could not be
  // read; a ".txt" file is plain text (byte-order mark, else UTF-8 when
  // well formed, else code page 1252); any other file is RTF.
  bool LoadFromFile(const std::string& FileName);
  // RTF in code page 1252, written beside the file and renamed over it;
  // raises with the file's name when it cannot be written.
  void SaveToFile(const std::string& FileName);
  virtual void LoadFromStream(std::istream& Stream, bool PlainText);
  // What the last LoadFromFile found: "plain" or "rtf", and the encoding
  // ("utf-16le", "utf-16be", "utf-8", "cp1252").
  const std::string& LastLoadMode() const { return FLastLoadMode; }
  const std::string& LastLoadEncoding() const { return FLastLoadEncoding; }

  // --- properties ------------------------------------------------------------
  int MarginX() const { return FMarginX; }
  void SetMarginX(int Value);
  int MarginY() const { return FMarginY; }
  void SetMarginY(int Value);
  int RightBorder() const { return FRightBorder; }
  void SetRightBorder(int Value);
  int CaretWidth() const { return FCaretWidth; }
  // Kept between 0 and 1.
  void SetCaretWidth(int Value);
  int CaretHeight() const { return FCaretHeight; }
  TPoint CaretPos() const { return FCaretPos; }
  bool RenderWithGDI() const { return FRenderWithGDI; }
  void SetRenderWithGDI(bool Value);
  bool SelectorMode() const { return FSelectorMode; }
  void SetSelectorMode(bool Value);
  bool AutoListLevelIndent() const;
  void SetAutoListLevelIndent(bool Value);
  int AutoListLevelMargin() const;
  void SetAutoListLevelMargin(int Value);
  int VPos() const { return FVPos; }
  void SetVPos(int Value);
  bool Printing() const { return FPrinting; }
  bool NoLiveSpellCheck() const { return FNoLiveSpellCheck; }
  TaeInputManager& InputManager() const;
  TaeTextData& TextData() const;
  TaeTextFormatterWin& TextFormatter() const;
  TaeRenderAgg& TextRenderAgg() const { return *FTextRenderAgg; }
  ThxRichEditScrollBar& VertScrollbar() const { return *FVertScrollbar; }
  TaeLiveSpellPopupMenu& LiveSpellerPopupMenu() const { return *FLiveSpellerPopupMenu; }

  ThxNotifyEvent OnChange;
  ThxNotifyEvent OnVPosChange;
  ThxNotifyEvent OnCaretUpdated;
  ThxNotifyEvent OnStartDrag;
  ThxCustomPaintBKEvent OnCustomPaintBK;
  TaeSpellResetTimerEvent OnResetLiveSpellTimer;
  TaeLiveSpellWordEvent OnLiveSpellWordAdded;
  TaeLiveSpellWordEvent OnLiveSpellWordIgnore;
  TaeLiveSpellWordEvent OnLiveSpellWordIgnoreAll;
  // Starts the drag of the selection with the data object it made; the
  // data object's own drag loop when unassigned.
  std::function<void(ThxRichEdit* Sender, IhxDataObject& Data)> OnStartTextDrag;

  // The drop target's steps (points in screen coordinates), as the window's
  // drop target calls them.
  bool DropTargetDragEnter(IhxDataObject& Data, const TPoint& ScreenPoint);
  int32_t DropTargetDragOver(const TPoint& ScreenPoint);
  void DropTargetDragLeave();
  bool DropTargetDrop(IhxDataObject& Data, const TPoint& ScreenPoint);

  // Called by the change lock.
  virtual void ChangeLockUpdate(uint32_t Flags);

 protected:
  friend class TaeRichEditEditor;
  virtual TColor GetBackgroundColor() { return Color(); }
  virtual void DoChange();
  virtual void DoVPosChange();
  virtual void UpdateCaret();
  virtual void CaretMoved();
  virtual void GetRenderRunAttributes(TaeTextAttributes& Attributes);
  virtual void GetRenderParagraphAttributes(TaeParagraphAttributes& Attributes);
  virtual void DoCopy();
  virtual void DoPaste(TaePasteFlag Flag);
  virtual void DoReformatKeepSelection() { ReformatKeepSelection(); }

  void CreateWnd() override;
  void DestroyWnd() override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  void PaintRoutine(ThxCanvas& Canvas, const TRect& R);
  void InvalidateEditor();
  void SetScrollPos(int Value, bool UpdateScrollBar);
  void UpdateScrollBar();
  void ScrollCaretIntoView(bool Centered);
  void CalcDocumentHeight();
  void DestroyCaret();
  void LiveSpellRequest(bool TextChanged);
  void TextChangeNotification();
  void QueueOwedChange();
  bool HandleMouseWheel(TMessage& Message);
  void HandleChar(TMessage& Message);
  void HandleSize(TMessage& Message);
  void ReadDragThreshold();
  void ApplyCursor(TaeCursor Cursor);
  bool LoadPlainText(const std::string& Bytes, bool& Loaded);
  void LoadText(const std::u16string& Text, bool PlainText);

  bool FNeedChanged = false;
  std::unique_ptr<ThxRichEditBeginEndObject> FChangeLock;
  ThxRichEditScrollBar* FVertScrollbar = nullptr;  // a child: freed with the control's children
  std::unique_ptr<QMenu> FContextPopup;
  bool FSelectorMode = false;
  int FRightBorder = 0;
  int FVPos = 0;
  int FDocumentHeight = 0;
  int FCaretHeight = -1;
  int FCaretWidth = 1;
  TPoint FCaretPos;
  ThxPointF FMouseDownPoint;
  std::unique_ptr<TaeRichEditEditor> FEditor;
  std::unique_ptr<TaeRenderAgg> FTextRenderAgg;
  std::unique_ptr<TaeRTFParser> FRTFParser;
  std::unique_ptr<TaeDropHandler> FDropHandler;
  std::unique_ptr<ThxOleDropTarget> FDropTarget;
  std::unique_ptr<TaeRichEditInputMethod> FInputMethod;
  // Over the drag's data, from drag enter to drag leave or drop.
  std::shared_ptr<IhxDataObject> FDragObject;
  int FMarginX = 5, FMarginY = 5;
  bool FRenderWithGDI = true;
  IaeSpellerPtr FExternalLiveSpeller;
  bool FNoLiveSpellCheck = false;
  std::unique_ptr<TaeLiveSpellPopupMenu> FLiveSpellerPopupMenu;
  bool FDoingModalSpellCheck = false;
  int FLockReformat = 0;
  bool FWantReformat = false;
  bool FPrinting = false;
  int FKeyInput = 0;
  bool FOwedChangeQueued = false;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
  std::string FLastLoadMode, FLastLoadEncoding;
};

}  // namespace zv
