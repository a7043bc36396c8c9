/*
 * Wraps a text editor object in a windowed control: it turns window messages, mouse points, typed
 * text and drags into calls on the editor's input manager, and paints the formatted text with its
 * own caret and scroll position. Editor coordinates differ from client coordinates by the margins
 * and the scroll offset, and the two conversion methods are the bridge between them. After the
 * text or the width changes, the text is reformatted, then the document height is computed, then
 * the scroll position is clamped to it. Change and scroll events pass through a lock that can hold
 * them back, and changes made by typing are reported through a queued call.
 */
#include "HXctrl.RichEdit.VCL.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "HX.AdvEditClipboard.h"
#include "HX.AdvEditFont.h"
#include "HX.AdvEditRenderAggCanvas.h"
#include "HX.AdvEditRenderGDI.h"
#include "HX.AdvEditTextUtils.h"
#include "HX.CodePages.h"
#include "HX.DPIHelper.VCL.h"
#include "HX.IniFiles.h"
#include "HX.SysUtils.h"
#include "HX.ThemeColors.VCL.h"
#include "HX.WinUtils.VCL.h"

namespace zv {

// The hosted editor with its render hooks routed to the control, so that
// subclasses of the control decide the render defaults.
class TaeRichEditEditor : public TaeEditor {
 public:
  explicit TaeRichEditEditor(ThxRichEdit& Control) : FControl(Control) {}

 protected:
  void GetRenderRunAttributes(TaeTextAttributes& Attributes) override { FControl.GetRenderRunAttributes(Attributes); }
  void GetRenderParagraphAttributes(TaeParagraphAttributes& Attributes) override {
    FControl.GetRenderParagraphAttributes(Attributes);
  }

 private:
  ThxRichEdit& FControl;
};

// Answers the input method where the caret is and takes its committed
// text; the widget itself knows nothing of the text.
class TaeRichEditInputMethod : public QObject {
 public:
  explicit TaeRichEditInputMethod(ThxRichEdit& Control) : FControl(Control) {}

 protected:
  bool eventFilter(QObject*, QEvent* Event) override {
    if (Event->type() == QEvent::InputMethodQuery) {
      auto* query = static_cast<QInputMethodQueryEvent*>(Event);
      // A read-only control reports the input method as disabled, so no composition is started for
      // text that would be refused.
      if (query->queries() & Qt::ImEnabled) query->setValue(Qt::ImEnabled, !FControl.ReadOnly());
      if (query->queries() & Qt::ImCursorRectangle) {
        // The caret is kept in client coordinates, so the inset is added to get widget
        // coordinates. A height below 1 is raised to 1, which keeps the rectangle from being
        // empty.
        const TPoint p = FControl.CaretPos();
        const TRect inset = FControl.ClientInset();
        query->setValue(Qt::ImCursorRectangle,
                        QRect(p.X + inset.Left, p.Y + inset.Top, 1, std::max(FControl.CaretHeight(), 1)));
      }
      query->accept();
      return true;
    }
    if (Event->type() == QEvent::InputMethod) {
      // Only the commit string is read, so text still being composed does not enter the document.
      // Returning true keeps the event from the widget.
      FControl.CommitText(static_cast<QInputMethodEvent*>(Event)->commitString().toStdU16String());
      Event->accept();
      return true;
    }
    return false;
  }

 private:
  ThxRichEdit& FControl;
};

// A click on the bar gives the focus to the edit control first, so the user can go on typing after
// scrolling with the mouse.
void ThxRichEditScrollBar::WndProc(TMessage& Message) {
  if ((Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_RBUTTONDOWN) && Parent() && Parent()->CanFocus())
    Parent()->SetFocus();
  ThxScrollBar::WndProc(Message);
}

void ThxRichEditBeginEndObject::DoUpdate(uint32_t flags) { FParent.ChangeLockUpdate(flags); }

namespace {

// Separate bits, so that one value can carry both pending events: 1 | 2 = 3 makes ChangeLockUpdate
// raise OnChange and then OnVPosChange, once each.
constexpr uint32_t kChangeFlag = 1;
constexpr uint32_t kVPosFlag = 2;

int RoundInt(double Value) { return static_cast<int>(Round(Value)); }

}  // namespace

// ---------------------------------------------------------------------------
// Construction

ThxRichEdit::ThxRichEdit(ThxComponent* AOwner) : ThxCustomControl(AOwner) {
  SetColor(SystemColor(COLOR_WINDOW));
  SetParentColor(false);
  SetDoubleBuffered(true);
  SetTabStop(true);
  FMarginX = FMarginY = RoundInt(ScaledPercent() * 5);

  FVertScrollbar = new ThxRichEditScrollBar(this, sbVertical);
  FVertScrollbar->SetParent(this);
  FVertScrollbar->SetVisible(true);
  FVertScrollbar->SetDoubleBuffered(false);
  // The bar already stands at the new position, so SetScrollPos is told not to write it back to
  // the bar.
  FVertScrollbar->OnScroll = [this](ThxControl*, TScrollCode, int& ScrollPos) {
    if (TextFormatter().Formatted()) SetScrollPos(ScrollPos, false);
    if (CanFocus()) SetFocus();
  };

  FChangeLock = std::make_unique<ThxRichEditBeginEndObject>(*this);
  FRTFParser = std::make_unique<TaeRTFParser>();
  // The editor must exist before the lines below, because TextFormatter() and InputManager() only
  // forward to it.
  FEditor = std::make_unique<TaeRichEditEditor>(*this);
  FTextRenderAgg = std::make_unique<TaeRenderAgg>(TextFormatter().DPIHelper());
  FDropHandler = std::make_unique<TaeDropHandler>(InputManager());

  TextFormatter().SetFormatFontsForPlatformRender(FRenderWithGDI);
  TaeEditor& e = *FEditor;
  e.OnGetFormatWidth = [this](TaeEditor&, int32_t& Width) { Width = std::max(TextWidth(), 0); };
  e.OnCaretMoved = [this](TaeEditor&) { CaretMoved(); };
  e.OnResetSpellTimer = [this](TaeEditor&, bool TextChanged) { LiveSpellRequest(TextChanged); };
  // The editor can still report while the control is being destroyed; no repaint is asked for
  // then.
  e.OnInvalidated = [this](TaeEditor&) {
    if (!InState(csDestroying)) InvalidateEditor();
  };
  // The height is recomputed before the notification, so an OnChange handler that reads or sets
  // the scroll position works with the new document height.
  e.OnChanged = [this](TaeEditor&) {
    CalcDocumentHeight();
    TextChangeNotification();
  };
  e.OnBeforeDragSelection = [this](TaeEditor&) {
    if (OnStartDrag) OnStartDrag(this);
  };
  e.OnCenterCaretInView = [this](TaeEditor&) {
    ScrollCaretIntoView(true);
    UpdateCaret();
  };
  // The text area without the scroll bar, moved from client to screen coordinates by the client
  // origin.
  e.OnGetEditorScreenBounds = [this](TaeEditor&, ThxRectF& Bounds) {
    TRect r = RealClientRect();
    TPoint o = ClientOrigin();
    Bounds = ThxRectF{static_cast<float>(r.Left + o.X), static_cast<float>(r.Top + o.Y),
                      static_cast<float>(r.Right + o.X), static_cast<float>(r.Bottom + o.Y)};
  };
  e.OnTranslateEditorPointToScreen = [this](TaeEditor&, ThxPointF& Point) {
    ThxPointF c = EditorToClient(ThxPointF{static_cast<float>(Round(Point.X)), static_cast<float>(Round(Point.Y))});
    TPoint o = ClientOrigin();
    Point = ThxPointF{c.X + o.X, c.Y + o.Y};
  };
  e.OnBeginTextDrag = [this](const std::u16string& PlainText, const std::u16string& RTFText, uint64_t ID) {
    BeginAdvEditTextDrag(PlainText, RTFText, ID);
  };
  // The input manager has no window of its own, so a page is the visible height of this control.
  InputManager().OnGetPageHeight = [this](TaeInputManager&, float& PageHeight) {
    PageHeight = static_cast<float>(EditorHeight());
  };
  ReadDragThreshold();

  FLiveSpellerPopupMenu = std::make_unique<TaeLiveSpellPopupMenu>();
  // The menu object knows nothing of the control; these three handlers pass its events on with the
  // control as the sender.
  FLiveSpellerPopupMenu->OnSpellWordIgnore = [this](TaeLiveSpellPopupMenu&, const std::u16string& w, int32_t i) {
    if (OnLiveSpellWordIgnore) OnLiveSpellWordIgnore(this, w, i);
  };
  FLiveSpellerPopupMenu->OnSpellWordIgnoreAll = [this](TaeLiveSpellPopupMenu&, const std::u16string& w, int32_t i) {
    if (OnLiveSpellWordIgnoreAll) OnLiveSpellWordIgnoreAll(this, w, i);
  };
  FLiveSpellerPopupMenu->OnSpellWordAdded = [this](TaeLiveSpellPopupMenu&, const std::u16string& w, int32_t i) {
    if (OnLiveSpellWordAdded) OnLiveSpellWordAdded(this, w, i);
  };
  UpdateScrollBar();
}

// The order follows the references between the parts. FAlive is cleared first so that a queued
// change call finds the control gone. The context popup goes before the menu builder because its
// actions hold a raw pointer to the builder, and the drop handler goes before the editor whose
// input manager it was given.
ThxRichEdit::~ThxRichEdit() {
  Destroying();
  *FAlive = false;
  FContextPopup.reset();
  FLiveSpellerPopupMenu.reset();
  if (FInputMethod && Widget()) Widget()->removeEventFilter(FInputMethod.get());
  FInputMethod.reset();
  FDropTarget.reset();
  FDropHandler.reset();
  FEditor.reset();
  FTextRenderAgg.reset();
  FRTFParser.reset();
  FChangeLock.reset();
}

// The drop target and the input method filter belong to one window, so they are made anew here
// each time a window is created and are released in DestroyWnd.
void ThxRichEdit::CreateWnd() {
  ThxCustomControl::CreateWnd();
  if (QWidget* w = Widget()) w->setCursor(Qt::IBeamCursor);
  FDropTarget = std::make_unique<ThxOleDropTarget>();
  FDropTarget->OnDragEnter = [this](IhxDataObject& Data, int32_t, const TPoint& Pt, int32_t& Effect,
                                    bool& AllowDrop) {
    AllowDrop = DropTargetDragEnter(Data, Pt);
    if (!AllowDrop) Effect = DropEffectNone;
    return S_OK;
  };
  FDropTarget->OnDragOver = [this](int32_t, const TPoint& Pt, int32_t& Effect) {
    Effect = DropTargetDragOver(Pt);
    return S_OK;
  };
  FDropTarget->OnDragLeave = [this] {
    DropTargetDragLeave();
    return S_OK;
  };
  FDropTarget->OnDragDrop = [this](IhxDataObject& Data, int32_t, const TPoint& Pt, int32_t& Effect) {
    if (!DropTargetDrop(Data, Pt)) Effect = DropEffectNone;
    return S_OK;
  };
  // Attached to the window after the four handlers are set, so no drag event can arrive before
  // there is something to answer it.
  FDropTarget->SetTargetWindow(this);
  if (QWidget* w = Widget()) {
    FInputMethod = std::make_unique<TaeRichEditInputMethod>(*this);
    w->setAttribute(Qt::WA_InputMethodEnabled, true);
    w->installEventFilter(FInputMethod.get());
  }
}

// The event filter is taken off while the widget still exists, so this has to come before the
// inherited call that destroys the window. Data held for an unfinished drag is released too.
void ThxRichEdit::DestroyWnd() {
  if (FInputMethod && Widget()) Widget()->removeEventFilter(FInputMethod.get());
  FInputMethod.reset();
  FDropTarget.reset();
  FDragObject.reset();
  ThxCustomControl::DestroyWnd();
}

TaeInputManager& ThxRichEdit::InputManager() const { return FEditor->InputManager(); }
TaeTextData& ThxRichEdit::TextData() const { return FEditor->TextData(); }
TaeTextFormatterWin& ThxRichEdit::TextFormatter() const { return FEditor->TextFormatter(); }

void ThxRichEdit::ReadDragThreshold() {
  InputManager().SetDragPixelThreshold(
      TaeDragPixelThreshold{GetSystemMetrics(SM_CXDRAG), GetSystemMetrics(SM_CYDRAG)});
}

// ---------------------------------------------------------------------------
// Text and content

std::u16string ThxRichEdit::Text() const {
  // Line breaks go between paragraphs and not after the last one: paragraphs "ab" and "c" give
  // "ab\r\nc".
  std::u16string text;
  const auto& paragraphs = TextData().Paragraphs();
  for (size_t i = 0; i < paragraphs.size(); ++i) {
    std::u16string line = paragraphs[i]->TextNoObjs();
    // The paragraph's own end mark is not text.
    while (!line.empty() && (line.back() == u'\u2029' || line.back() == u'\r' || line.back() == u'\n')) line.pop_back();
    if (i) text += u"\r\n";
    text += line;
  }
  return text;
}

// Without a window Reformat does nothing and the text stays unformatted, which is why the caret is
// touched only after the Formatted test. A caret that is still valid is left where it is.
void ThxRichEdit::SetText(const std::u16string& Value) {
  TextData().SetText(Value);
  Reformat(true);
  if (TextFormatter().Formatted() && !InputManager().CaretValid()) InputManager().CaretMoveToStart();
  LiveSpellRequest(true);
}

std::u16string ThxRichEdit::RTF() const { return FRTFParser->TextDataToRTF(TextData()); }

void ThxRichEdit::SetRTF(const std::u16string& Value) {
  FRTFParser->RTFToTextData(Value, &TextData(), nullptr, nullptr);
  // RTF without any paragraph would leave the document with none; one empty paragraph is added to
  // keep a place for the caret.
  if (TextData().ParagraphCount() == 0) TextData().NewParagraph(-1, TaeNewParagraphUseAttribute::paPrior);
  Reformat(true);
  if (TextFormatter().Formatted() && !InputManager().CaretValid()) InputManager().CaretMoveToStart();
  LiveSpellRequest(true);
}

// Writes the text with the attributes it is drawn with: for the length of this call the RTF writer
// asks the formatter's render hooks about runs and paragraphs. RTF(), without these hooks, writes
// the stored attributes.
std::u16string ThxRichEdit::RenderedRTF() {
  TaeTextFormatterWin& f = TextFormatter();
  FRTFParser->OnGetRunAttribtues = [&f](TaeRTFWriter&, TaeRawParagraph& Paragraph, TaeTextAttributes& a) {
    if (f.OnGetRenderRunAttribtues) f.OnGetRenderRunAttribtues(f, Paragraph, a);
  };
  FRTFParser->OnGetParagraphAttribtues = [&f](TaeRTFWriter&, TaeRawParagraph& Paragraph,
                                              TaeParagraphAttributes& a) {
    if (f.OnGetRenderParagraphAttribtues) f.OnGetRenderParagraphAttribtues(f, Paragraph, a);
  };
  // The destructor clears the hooks even when writing throws. Left in place, they would change
  // what RTF() returns later.
  struct Unhook {
    TaeRTFParser& p;
    ~Unhook() {
      p.OnGetRunAttribtues = nullptr;
      p.OnGetParagraphAttribtues = nullptr;
    }
  } unhook{*FRTFParser};
  return FRTFParser->TextDataToRTF(TextData());
}

std::u16string ThxRichEdit::PrintedRTF() {
  // True just for the length of this call; the local object below resets it on every way out,
  // including an exception.
  FPrinting = true;
  struct Reset {
    bool& b;
    ~Reset() { b = false; }
  } reset{FPrinting};
  return RenderedRTF();
}

void ThxRichEdit::AssignTextData(const TaeTextData& SourceTextData) {
  TextData().Assign(SourceTextData, false);
  Reformat(true);
  if (TextFormatter().Formatted() && !InputManager().CaretValid()) InputManager().CaretMoveToStart();
  LiveSpellRequest(true);
}

void ThxRichEdit::CopyTextDataTo(TaeTextData& TargetTextData) const { TargetTextData.Assign(TextData(), false); }

void ThxRichEdit::Clear() { FEditor->Clear(); }

// ---------------------------------------------------------------------------
// Selection and editing

void ThxRichEdit::SelectAll() { InputManager().SelectAll(); }
void ThxRichEdit::DeSelect() { InputManager().DeSelect(); }
bool ThxRichEdit::SelectionExists() const { return InputManager().SelectionExists(); }
bool ThxRichEdit::CanPaste() const { return !ReadOnly() && TaeAdvEditClipboard::ValidTextEditorClipboardData(); }

void ThxRichEdit::Cut() {
  if (!ReadOnly()) InputManager().Cut();
}

void ThxRichEdit::Paste(bool ForcePlain) {
  if (!ReadOnly()) DoPaste(ForcePlain ? TaePasteFlag::pfPlain : TaePasteFlag::pfInternal);
}

void ThxRichEdit::PasteSource() {
  if (!ReadOnly()) DoPaste(TaePasteFlag::pfSource);
}

void ThxRichEdit::DoCopy() { InputManager().Copy(); }
void ThxRichEdit::DoPaste(TaePasteFlag Flag) { InputManager().Paste(Flag); }

void ThxRichEdit::GetSelectionTextAttributes(TaeTextAttributes& SelectionTextAttributes) {
  InputManager().GetSelectionTextAttributes(SelectionTextAttributes);
}

void ThxRichEdit::GetSelectionParaAttributes(TaeParagraphAttributes& SelectionParaAttributes) {
  InputManager().GetSelectionParaAttributes(SelectionParaAttributes);
}

void ThxRichEdit::SetSelectionAttribute(TaeAttributeVar Attribute, const ThxVariant& Value,
                                        bool RetainOutlineModeAttributes) {
  InputManager().SetAttributeHi(TaeSetAttributesScope::sasSelected, Attribute, Value, RetainOutlineModeAttributes);
}

bool ThxRichEdit::ReadOnly() const { return InputManager().ReadOnly(); }

void ThxRichEdit::SetReadOnly(bool Value) {
  InputManager().SetReadOnly(Value);
  Invalidate();
}

bool ThxRichEdit::OverwriteMode() const { return InputManager().OverwriteMode(); }
void ThxRichEdit::SetOverwriteMode(bool Value) { InputManager().SetOverwriteMode(Value); }

// ---------------------------------------------------------------------------
// Geometry

TRect ThxRichEdit::RealClientRect() const {
  TRect r = ClientRect();
  int bar = FVertScrollbar ? FVertScrollbar->Width() : 0;
  r.Right = std::max(r.Right - bar, r.Left);
  return r;
}

// With a top margin of 5 and a scroll position of 100, client Y 20 becomes 20 - (5 - 100) = 115 in
// the text. EditorToClient takes 115 back to 20, and the two must stay exact opposites or clicks
// and caret drift apart.
ThxPointF ThxRichEdit::ClientToEditor(const ThxPointF& SurfacePoint) const {
  return ThxPointF{SurfacePoint.X - FMarginX, SurfacePoint.Y - (FMarginY - FVPos)};
}

ThxPointF ThxRichEdit::EditorToClient(const ThxPointF& EditorPoint) const {
  return ThxPointF{EditorPoint.X + FMarginX, EditorPoint.Y + (FMarginY - FVPos)};
}

// The result is in client coordinates and can be negative for a paragraph scrolled out above. An
// index past the end gives the bottom of the last line, a negative index counts as 0, and
// unformatted text gives the place where the text would begin.
int ThxRichEdit::ParaIndexToYPos(int ParaIndex) {
  int y = 0;
  TaeTextFormatterWin& f = TextFormatter();
  const auto& items = f.FormattedEditItems();
  if (TextData().ParagraphCount() > 0 && f.Formatted() && !items.empty()) {
    if (ParaIndex >= TextData().ParagraphCount()) {
      const auto& last = items.back();
      y = RoundInt(last->GetLineTop() + last->GetLinePixelHeight());
    } else {
      int pos = TextData().GetCharIndexForParagraph(std::max(ParaIndex, 0));
      if (IaeFormattedItem* item = f.GetItemPtrAtCharPos(pos)) y = RoundInt(item->GetLineTop());
    }
  }
  return y + FMarginY - FVPos;
}

// Returns -1 when the text is unformatted or no item lies at the point.
int ThxRichEdit::ParaIndexFromXY(int X, int Y) {
  if (!TextFormatter().Formatted()) return -1;
  ThxPointF p = ClientToEditor(ThxPointF{static_cast<float>(X), static_cast<float>(Y)});
  IaeFormattedItem* item = TextFormatter().GetItemPtrAtXY(p.X, p.Y);
  return item ? item->GetParagraphIndex() : -1;
}

void ThxRichEdit::CalcDocumentHeight() {
  TaeTextFormatterWin& f = TextFormatter();
  double height = 0;
  // Every line counts: the control scrolls, so nothing overflows a page.
  if (f.Formatted())
    for (const TaeFormattedLineInfo& line : f.Lines()) height = std::max(height, static_cast<double>(line.Bounds.Bottom));
  // Both margins belong to the scrolled height: a last line ending at 300 with a margin of 5 gives
  // 310. Unformatted text has the height of the margins alone.
  FDocumentHeight = RoundInt(height + 2.0 * FMarginY);
}

// ---------------------------------------------------------------------------
// Reformatting

void ThxRichEdit::Reformat(bool ForceFull) {
  if (!HandleAllocated()) return;
  if (FLockReformat > 0) {
    FWantReformat = true;
    return;
  }
  FWantReformat = false;
  FEditor->Reformat(ForceFull);
  AfterReformat();
}

void ThxRichEdit::ReformatKeepSelection() {
  if (InputManager().CaretValid()) {
    FWantReformat = false;
    // This path bypasses the editor's own Reformat, so the current width is handed over here
    // first.
    FEditor->SetFormatWidth(std::max(TextWidth(), 0));
    InputManager().DoReformatKeepSelectionExt();
    AfterReformat();
  } else {
    Reformat(true);
  }
}

// The height comes first because SetScrollPos clamps to it. When the text has become shorter, that
// call moves a position beyond the new end back into range.
void ThxRichEdit::AfterReformat() {
  CalcDocumentHeight();
  SetScrollPos(FVPos, true);
  InvalidateEditor();
}

void ThxRichEdit::InvalidateEditor() {
  if (InState(csDesigning)) Invalidate();
  else if (HandleAllocated()) InvalidateRectEx(Handle(), RealClientRect(), false);
}

// ---------------------------------------------------------------------------
// Scrolling

void ThxRichEdit::SetVPos(int Value) {
  if (Value != FVPos) SetScrollPos(Value, true);
}

// UpdateBar is false when the position came from the bar itself. The caret is refreshed even when
// the position stays the same, since callers also come here after the text or the size changed.
void ThxRichEdit::SetScrollPos(int Value, bool UpdateBar) {
  const int old = FVPos;
  // The inner min can go below zero when the text is shorter than the view, so max comes last.
  // With a height of 1000 and a view of 300, a value of 900 becomes 700; with a height of 200 the
  // result is 0.
  FVPos = std::max(std::min(Value, FDocumentHeight - EditorHeight()), 0);
  const bool changed = FVPos != old;
  if (changed) InvalidateEditor();
  UpdateCaret();
  if (UpdateBar) UpdateScrollBar();
  // The lock decides whether the event may run now; an event held back comes out later through
  // ChangeLockUpdate.
  if (changed && FChangeLock->DoUpdateAction(kVPosFlag)) DoVPosChange();
}

void ThxRichEdit::UpdateScrollBar() {
  if (!FVertScrollbar) return;
  if (TextFormatter().Formatted() && EditorHeight() < FDocumentHeight) {
    FVertScrollbar->SetEnabled(true);
    FVertScrollbar->SetLargeChange(32767);
    // One step is the font height. Font heights can be negative, the usual way to give the
    // character height, so the sign is dropped.
    FVertScrollbar->SetSmallChange(static_cast<TScrollBarInc>(std::abs(Font().Height)));
    FVertScrollbar->SetParams(FVPos, 0, FDocumentHeight, EditorHeight());
  } else {
    FVertScrollbar->SetEnabled(false);
  }
}

// Moves the view as little as needed, or centers the caret when asked. SetScrollPos clamps the
// computed position, so values outside the document are fine here.
void ThxRichEdit::ScrollCaretIntoView(bool Centered) {
  TaeInputManager& m = InputManager();
  if (!m.CaretValid()) return;
  // The caret may have moved because of an edit, and a stale height would clamp the new position
  // too early.
  CalcDocumentHeight();
  const int h = EditorHeight();
  const int c = RoundInt(m.CaretScreenHeight());
  ThxPointF caret = m.CaretScreenPos();
  int pos = FVPos;
  if (Centered) {
    InvalidateEditor();
    // With a margin of 5, a caret at Y 500 that is 20 high and a view of 300, the position is 5 +
    // 500 - 150 - 10 = 345, which puts the caret's middle at the view's middle.
    pos = FMarginY + RoundInt(caret.Y) - h / 2 - c / 2;
  } else {
    int y = RoundInt(EditorToClient(ThxPointF{0, static_cast<float>(Round(caret.Y))}).Y);
    // A caret at client Y 290 that is 20 high in a view of 300 sticks out by 10, so the position
    // grows by 10. In the branch below, a caret at Y -15 lowers the position by 15.
    if (y + c > h) {
      InvalidateEditor();
      pos += y + c - h;
    }
    if (y < 0) {
      InvalidateEditor();
      pos += y;
    }
  }
  SetScrollPos(pos, true);
}

void ThxRichEdit::CaretMoved() {
  ScrollCaretIntoView(false);
  UpdateCaret();
}

// Returning false lets WndProc give the message to the inherited handling, which happens when the
// bar is hidden or disabled because the whole text fits.
bool ThxRichEdit::HandleMouseWheel(TMessage& Message) {
  if (!FVertScrollbar || !FVertScrollbar->Visible() || !FVertScrollbar->Enabled()) return false;
  // The wheel movement is the signed high word of WParam. Only its sign is used: one message moves
  // by the system's number of lines, so a font step of 16 and 3 lines give 48 pixels.
  const int delta = static_cast<int16_t>(static_cast<uint16_t>(Message.WParam >> 16));
  if (delta == 0) return false;
  const int step = FVertScrollbar->SmallChange() * QApplication::wheelScrollLines();
  const int pos = FVertScrollbar->Position();
  int target = delta < 0 ? std::min(pos + step, FVertScrollbar->Max() - FVertScrollbar->PageSize())
                         : std::max(pos - step, 0);
  FVertScrollbar->SetPosition(target);
  // The position is read back from the bar, so the text follows the value the bar actually took.
  SetScrollPos(FVertScrollbar->Position(), false);
  Message.Result = 1;
  return true;
}

// ---------------------------------------------------------------------------
// The caret: drawn by the control itself

void ThxRichEdit::DestroyCaret() {
  if (FCaretHeight >= 0 && HandleAllocated())
    InvalidateRectEx(Handle(), TRect(FCaretPos.X - 1, FCaretPos.Y, FCaretPos.X + 2, FCaretPos.Y + FCaretHeight),
                     false);
  FCaretHeight = -1;
}

// Does nothing without the focus; the caret is taken away by the focus loss message instead.
// OnCaretUpdated also runs when a selection keeps the caret from being drawn.
void ThxRichEdit::UpdateCaret() {
  TaeInputManager& m = InputManager();
  if (!HandleAllocated() || !Focused() || !Visible() || !m.CaretValid()) return;
  if (OnCaretUpdated) OnCaretUpdated(this);
  if (!FSelectorMode && !m.SelectionExists()) {
    ThxPointF p = EditorToClient(m.CaretScreenPos());
    TPoint pt(RoundInt(p.X), RoundInt(p.Y));
    TRect rc = RealClientRect();
    if (pt.X >= rc.Left && pt.X < rc.Right && pt.Y >= rc.Top && pt.Y < rc.Bottom) {
      int height = std::max(RoundInt(m.CaretScreenHeight()), 2);
      // The old strip is repainted only when the caret moved or changed its height. This must
      // happen before the fields are overwritten, as DestroyCaret reads the old place from them.
      if (height != FCaretHeight || !(pt == FCaretPos)) DestroyCaret();
      FCaretHeight = height;
      FCaretPos = pt;
      InvalidateRectEx(Handle(), TRect(pt.X - 1, pt.Y, pt.X + 2, pt.Y + height), false);
      // The input method keeps its window at the caret, so it has to be told to ask for the
      // rectangle again.
      QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
      return;
    }
  }
  // Reached with a selection, in selector mode, or when the caret's top left point lies outside
  // the visible text area.
  DestroyCaret();
}

void ThxRichEdit::SetCaretWidth(int Value) {
  // Width 0 keeps the caret from being painted, and the drop mark too, since PaintRoutine tests
  // this width for both.
  FCaretWidth = std::clamp(Value, 0, 1);
  UpdateCaret();
}

// ---------------------------------------------------------------------------
// Painting

void ThxRichEdit::Paint(ThxCanvas& Canvas) {
  TRect r = RealClientRect();
  TRect clip = Canvas.ClipRect();
  TRect area(std::max(r.Left, clip.Left), std::max(r.Top, clip.Top), std::min(r.Right, clip.Right),
             std::min(r.Bottom, clip.Bottom));
  PaintRoutine(Canvas, area);
}

void ThxRichEdit::PaintToCanvas(ThxCanvas& Canvas) {
  TRect r = RealClientRect();
  r.Bottom += FVPos;
  PaintRoutine(Canvas, r);
}

void ThxRichEdit::PaintToCanvas(ThxCanvas& Canvas, const TRect& Rect) {
  if (FRenderWithGDI) PaintRoutine(Canvas, Rect);
}

// Paints from back to front: background, text, drop mark, caret. The marks come last because they
// are computed from the pixels already there.
void ThxRichEdit::PaintRoutine(ThxCanvas& Canvas, const TRect& R) {
  if (R.Width() <= 0 || R.Height() <= 0) return;
  Canvas.Font = Font();
  TaeTextFormatterWin& f = TextFormatter();
  const TColor background = GetBackgroundColor();
  // Unformatted text shows the plain background and nothing else. In the other drawing mode the
  // text renderer fills the background itself, unless a custom handler has painted it.
  if (FRenderWithGDI || !f.Formatted()) {
    Canvas.Brush.Color = background;
    Canvas.Brush.Style = bsSolid;
    Canvas.FillRect(RealClientRect());
  }
  if (!f.Formatted()) return;
  TPoint offset(FMarginX, FMarginY - FVPos);
  bool backgroundPainted = FRenderWithGDI;
  if (OnCustomPaintBK) {
    OnCustomPaintBK(this, Canvas, offset);
    backgroundPainted = true;
  }
  if (FRenderWithGDI) {
    Canvas.Brush.Color = background;
    RenderFormattedTextGDIDefault(f, Canvas, R, offset);
  } else {
    TaeRenderAggCanvas agg(*FTextRenderAgg);
    // The renderer works relative to the painted rectangle, so its corner is taken off the offset:
    // with a margin of 5, a scroll position of 100 and R.Top at 40, the vertical offset is 5 - 100
    // - 40 = -135.
    agg.PaintToCanvas(Canvas.Painter(), f, backgroundPainted, ColorToRGB(background),
                      ThxPointF{static_cast<float>(offset.X - R.Left), static_cast<float>(offset.Y - R.Top)},
                      ThxRect{R.Left, R.Top, R.Right, R.Bottom});
  }
  QPainter& p = Canvas.Painter();
  TaeInputManager& m = InputManager();
  if (m.DropPointValid() && FCaretWidth > 0) {
    ThxPointF d = EditorToClient(m.DropPointScreenPos());
    int x = RoundInt(d.X), y = RoundInt(d.Y), h = RoundInt(m.DropPointScreenHeight());
    p.save();
    // The inverted source is combined with the pixels below by exclusive or, so over white the
    // mark shows in the blue given here and over other colors it still stands out.
    p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    p.fillRect(QRect(x, y, FCaretWidth, h), QColor(0, 0, 255));
    p.restore();
  }
  if (FCaretHeight >= 0 && FCaretWidth > 0) {
    p.save();
    // Inverts the pixels below, which keeps the caret visible on dark and light backgrounds alike;
    // the color passed to fillRect plays no part.
    p.setCompositionMode(QPainter::RasterOp_NotDestination);
    p.fillRect(QRect(FCaretPos.X, FCaretPos.Y, FCaretWidth, FCaretHeight), Qt::black);
    p.restore();
  }
}

// ---------------------------------------------------------------------------
// Keys, characters and the mouse

void ThxRichEdit::KeyDown(uint16_t& Key, TShiftState Shift) {
  if (Key != 0 && !ReadOnly()) {
    ++FKeyInput;
    struct Leave {
      int& n;
      ~Leave() { --n; }
    } leave{FKeyInput};
    InputManager().KeyDown(Key, Shift);
  }
  if (Key != 0) ThxCustomControl::KeyDown(Key, Shift);
}

void ThxRichEdit::HandleChar(TMessage& Message) {
  char16_t ch = static_cast<char16_t>(Message.WParam);
  // KeyPress runs before the character is used, and a handler that sets it to 0 keeps it out of
  // the text.
  KeyPress(ch);
  // The committed text only: control codes and DEL never become text.
  if (ch != 0) CommitText(std::u16string(1, ch));
  Message.Result = 0;
}

// Typed characters and input method text both end here. Codes up to 31 and code 127 are dropped,
// so "a\tb" is inserted as "ab", and text with nothing left makes no edit.
void ThxRichEdit::CommitText(const std::u16string& Text) {
  if (ReadOnly()) return;
  std::u16string typed;
  for (char16_t c : Text)
    if (c > 31 && c != 127) typed += c;
  if (typed.empty()) return;
  ++FKeyInput;
  struct Leave {
    int& n;
    ~Leave() { --n; }
  } leave{FKeyInput};
  InputManager().InsertText(true, typed, false);
}

void ThxRichEdit::ApplyCursor(TaeCursor Cursor) {
  if (QWidget* w = Widget()) w->setCursor(Cursor == crArrow ? Qt::ArrowCursor : Qt::IBeamCursor);
}

namespace {
TaeMouseButton ToAeButton(TMouseButton Button) {
  switch (Button) {
    case mbRight: return TaeMouseButton::mbRight;
    case mbMiddle: return TaeMouseButton::mbMiddle;
    default: return TaeMouseButton::mbLeft;
  }
}
}  // namespace

// The inherited call comes first, so mouse handlers run before the caret moves. A middle click
// gives the focus and stops there. In selector mode the point is recorded but the text does not
// react, and a double click does not even take the focus.
void ThxRichEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  ThxCustomControl::MouseDown(Button, Shift, X, Y);
  if (FSelectorMode && (Shift & platform::ssDouble)) return;
  if (!Focused() && CanFocus()) SetFocus();
  if (Button == mbMiddle) return;
  FMouseDownPoint = ClientToEditor(ThxPointF{static_cast<float>(X), static_cast<float>(Y)});
  if (FSelectorMode || !TextFormatter().Formatted()) return;
  // The input manager may replace this default with another cursor, for instance an arrow, and
  // ApplyCursor then shows what it chose.
  TaeCursor cursor = crIBeam;
  InputManager().MouseDown(ToAeButton(Button), Shift, FMouseDownPoint.X, FMouseDownPoint.Y, cursor);
  ApplyCursor(cursor);
}

void ThxRichEdit::MouseMove(TShiftState Shift, int X, int Y) {
  ThxCustomControl::MouseMove(Shift, X, Y);
  if (FSelectorMode || !TextFormatter().Formatted()) return;
  ThxPointF p = ClientToEditor(ThxPointF{static_cast<float>(X), static_cast<float>(Y)});
  TaeCursor cursor = crIBeam;
  InputManager().MouseMove(Shift, p.X, p.Y, cursor);
  ApplyCursor(cursor);
}

void ThxRichEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  ThxCustomControl::MouseUp(Button, Shift, X, Y);
  if (Button == mbMiddle || FSelectorMode || !TextFormatter().Formatted()) return;
  FMouseDownPoint = ClientToEditor(ThxPointF{static_cast<float>(X), static_cast<float>(Y)});
  TaeCursor cursor = crIBeam;
  InputManager().MouseUp(ToAeButton(Button), Shift, FMouseDownPoint.X, FMouseDownPoint.Y, cursor);
  ApplyCursor(cursor);
}

// ---------------------------------------------------------------------------
// Messages

void ThxRichEdit::HandleSize(TMessage& Message) {
  ThxCustomControl::WndProc(Message);
  if (!HandleAllocated()) return;
  // Only a change of width alters the line breaks, so a change of height alone just clamps the
  // scroll position again and resizes the bar. Text that could not be formatted before there was a
  // window gets its first pass here.
  if (!TextFormatter().Formatted() || RoundInt(TextFormatter().FormatWidth()) != std::max(TextWidth(), 0))
    Reformat(false);
  else
    SetScrollPos(FVPos, true);
}

void ThxRichEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_CHAR:
      HandleChar(Message);
      return;
    case WM_GETDLGCODE:
      ThxCustomControl::WndProc(Message);
      // Without these flags a dialog would use the arrow keys and Tab to move between its
      // controls.
      Message.Result |= DLGC_WANTARROWS | DLGC_WANTTAB;
      return;
    case WM_SETFOCUS:
      UpdateCaret();
      ThxCustomControl::WndProc(Message);
      // The caret needs the focus, which Qt gives only after this message.
      UpdateCaret();
      return;
    case WM_KILLFOCUS:
      // A change still owed from typing is delivered before the focus moves on, so code that
      // reacts to leaving the control finds OnChange already raised.
      if (FNeedChanged) Changed();
      DestroyCaret();
      ThxCustomControl::WndProc(Message);
      return;
    case WM_SIZE:
      HandleSize(Message);
      return;
    case WM_MOUSEWHEEL:
      if (!HandleMouseWheel(Message)) ThxCustomControl::WndProc(Message);
      return;
    case WM_CONTEXTMENU: {
      TPoint screen(LParamX(Message.LParam), LParamY(Message.LParam));
      TPoint client;
      const TPoint* at = nullptr;
      // The point (-1, -1) means the menu was asked for by the keyboard. Then there is no client
      // point, and the general menu opens at the mouse pointer.
      if (!(screen.X == -1 && screen.Y == -1)) {
        TPoint o = ClientOrigin();
        client = TPoint(screen.X - o.X, screen.Y - o.Y);
        at = &client;
      }
      // The spelling menu has priority and opens at the selection, not at the click. The assigned
      // PopupMenu is shown by itself only when there is no spelling menu; otherwise its entries
      // are part of the spelling menu.
      QMenu* menu = BuildContextMenu(at);
      if (menu && !menu->isEmpty()) {
        ThxPointF a = EditorToClient(InputManager().PointAlignSelection());
        TPoint o = ClientOrigin();
        menu->popup(QPoint(RoundInt(a.X) + o.X, RoundInt(a.Y) + o.Y));
        Message.Result = 1;
      } else if (PopupMenu) {
        PopupMenu->popup(at ? QPoint(screen.X, screen.Y) : QCursor::pos());
        Message.Result = 1;
      }
      return;
    }
    case CM_FONTCHANGED:
      ThxCustomControl::WndProc(Message);
      // The threshold is read from the system again, and line breaks depend on the font, so the
      // text is laid out anew with the selection kept.
      ReadDragThreshold();
      if (HandleAllocated()) DoReformatKeepSelection();
      return;
    case CM_COLORCHANGED:
      ThxCustomControl::WndProc(Message);
      InvalidateEditor();
      return;
    default:
      ThxCustomControl::WndProc(Message);
  }
}

void ThxRichEdit::ChangeScale(int M, int D) {
  ThxCustomControl::ChangeScale(M, D);
  if (D == 0 || M == D) return;
  // The lock turns the reformat requests of the three setters into a single pass at the end.
  // Scaling by 144/96 takes a margin of 10 to 15.
  ++FLockReformat;
  SetRightBorder(GdiMulDiv(FRightBorder, M, D));
  SetMarginX(GdiMulDiv(FMarginX, M, D));
  SetMarginY(GdiMulDiv(FMarginY, M, D));
  --FLockReformat;
  // Runs only when no outer lock is left and a setter really asked for it; values that scale to
  // themselves ask for nothing.
  if (FLockReformat == 0 && FWantReformat) ReformatKeepSelection();
  ReadDragThreshold();
}

// ---------------------------------------------------------------------------
// Properties

void ThxRichEdit::SetMarginX(int Value) {
  if (Value == FMarginX) return;
  FMarginX = Value;
  Reformat(false);
}

void ThxRichEdit::SetMarginY(int Value) {
  if (Value == FMarginY) return;
  FMarginY = Value;
  Reformat(false);
}

void ThxRichEdit::SetRightBorder(int Value) {
  if (Value == FRightBorder) return;
  FRightBorder = Value;
  Reformat(true);
}

void ThxRichEdit::SetRenderWithGDI(bool Value) {
  if (Value == FRenderWithGDI) return;
  FRenderWithGDI = Value;
  // The formatter has to know the drawing mode before the reformat, since the pass below measures
  // the fonts for that mode.
  TextFormatter().SetFormatFontsForPlatformRender(Value);
  Reformat(true);
}

void ThxRichEdit::SetSelectorMode(bool Value) {
  if (Value == FSelectorMode) return;
  FSelectorMode = Value;
  // Selector mode and read-only move together: leaving selector mode also makes the control
  // editable.
  SetReadOnly(Value);
}

bool ThxRichEdit::AutoListLevelIndent() const { return TextFormatter().AutoListLevelIndent(); }

void ThxRichEdit::SetAutoListLevelIndent(bool Value) {
  if (Value == AutoListLevelIndent()) return;
  TextFormatter().SetAutoListLevelIndent(Value);
  Invalidate();
}

int ThxRichEdit::AutoListLevelMargin() const { return RoundInt(TextFormatter().AutoListLevelMargin()); }

void ThxRichEdit::SetAutoListLevelMargin(int Value) {
  if (Value == AutoListLevelMargin()) return;
  TextFormatter().SetAutoListLevelMargin(static_cast<float>(Value));
  Invalidate();
}

// ---------------------------------------------------------------------------
// Change notification

void ThxRichEdit::TextChangeNotification() {
  // A change made while a key is handled is owed: the queued call behind
  // the input delivers it once, however many keys were waiting.
  if (HandleAllocated() && FKeyInput > 0) {
    FNeedChanged = true;
    QueueOwedChange();
    return;
  }
  Changed();
}

// Posts one call behind the waiting input. If three characters are handled before the event loop
// gets to it, the flag stops the second and third from posting again, and OnChange runs once.
void ThxRichEdit::QueueOwedChange() {
  if (FOwedChangeQueued || !Widget()) return;
  FOwedChangeQueued = true;
  // The call can outlive the control, so it holds a weak pointer and stops when the flag is gone
  // or false, before it touches any member.
  std::weak_ptr<bool> alive = FAlive;
  QMetaObject::invokeMethod(
      Widget(),
      [this, alive] {
        auto a = alive.lock();
        if (!a || !*a) return;
        FOwedChangeQueued = false;
        // The change may have been delivered in the meantime, for example when the focus was lost.
        if (FNeedChanged) Changed();
      },
      Qt::QueuedConnection);
}

void ThxRichEdit::Changed() {
  // Cleared before the handler runs, so a change that the handler makes itself can be recorded as
  // owed again.
  FNeedChanged = false;
  if (FChangeLock->DoUpdateAction(kChangeFlag)) DoChange();
}

void ThxRichEdit::ChangeLockUpdate(uint32_t Flags) {
  if (Flags & kChangeFlag) DoChange();
  if (Flags & kVPosFlag) DoVPosChange();
}

void ThxRichEdit::DoChange() {
  if (OnChange) OnChange(this);
}

void ThxRichEdit::DoVPosChange() {
  if (OnVPosChange) OnVPosChange(this);
}

// Sets defaults for drawing: black text without styles. A subclass overrides this to decide
// others, and the hosted editor asks through its own hook of the same name.
void ThxRichEdit::GetRenderRunAttributes(TaeTextAttributes& Attributes) {
  Attributes.SetDefaultColor(TColor(0));
  Attributes.SetDefaultStyle(TaeTextStyles());
}

void ThxRichEdit::GetRenderParagraphAttributes(TaeParagraphAttributes& Attributes) {
  Attributes.SetDefaultAlignment(TaeParagraphAlignment::aepaLeft);
}

// ---------------------------------------------------------------------------
// Undo

TGUID ThxRichEdit::UndoObjectID() const { return FEditor->UndoObjectID(); }
std::shared_ptr<IhxUndoStack> ThxRichEdit::UndoStack() const { return FEditor->UndoStack(); }

// The output parameter is written only when the id matches, so a caller can ask several objects in
// turn with the same variable.
bool ThxRichEdit::FindUndoObject(const TGUID& id, IhxUndoAwareObject*& found) {
  if (!(id == UndoObjectID())) return false;
  found = this;
  return true;
}

bool ThxRichEdit::UndoAction(const IhxUndoActionPtr& action) { return FEditor->UndoAction(action); }
bool ThxRichEdit::RedoAction(const IhxUndoActionPtr& action) { return FEditor->RedoAction(action); }

void ThxRichEdit::InitUndoStackInfo(const std::shared_ptr<IhxUndoStack>& stack) {
  if (!InState(csDesigning)) FEditor->InitUndoStackInfo(stack);
}

void ThxRichEdit::InitUndoStackInfo(const std::shared_ptr<IhxUndoStack>& stack, const TGUID& id) {
  if (!InState(csDesigning)) FEditor->InitUndoStackInfo(stack, id);
}

// ---------------------------------------------------------------------------
// Spelling

void ThxRichEdit::LiveSpellRequest(bool TextChanged) {
  // Asks for a check only while the user works in this control; a document loaded in the
  // background starts none.
  if (OnResetLiveSpellTimer && !FNoLiveSpellCheck && HandleAllocated() && Focused())
    OnResetLiveSpellTimer(this, TextChanged);
}

// Unlike LiveSpellRequest, this asks even when the control has no focus or no window.
void ThxRichEdit::DoDelayedSpellCheck(bool TextChanged) {
  if (OnResetLiveSpellTimer && !FNoLiveSpellCheck) OnResetLiveSpellTimer(this, TextChanged);
}

void ThxRichEdit::SetLiveSpeller(const IaeSpellerPtr& Value) {
  if (Value == FExternalLiveSpeller) return;
  FExternalLiveSpeller = Value;
  InputManager().SetLiveSpeller(Value);
}

// False means the speller is busy and the caller may try again later. True does not prove that a
// check ran: while FNoLiveSpellCheck is set, nothing is checked.
bool ThxRichEdit::DoLiveSpellCheck() {
  if (!FExternalLiveSpeller) throw Exception("Speller not assigned");
  const bool free = !FExternalLiveSpeller->Checking();
  if (free && !FNoLiveSpellCheck) InputManager().DoLiveSpellcheck();
  return free;
}

void ThxRichEdit::ClearLiveSpellCheck() {
  // Formatting again is worth its cost only when marks were really removed.
  if (InputManager().ClearLiveSpelling()) Reformat(true);
}

void ThxRichEdit::DoFullSpellCheck(IaeSpeller& Speller) {
  FDoingModalSpellCheck = true;
  FNoLiveSpellCheck = true;
  struct After {
    ThxRichEdit& c;
    // Runs when the dialog ends or an exception leaves. The flags must be cleared before the
    // request, because LiveSpellRequest does nothing while FNoLiveSpellCheck is set.
    ~After() {
      c.FDoingModalSpellCheck = false;
      c.FNoLiveSpellCheck = false;
      c.LiveSpellRequest(true);
    }
  } after{*this};
  InputManager().ClearLiveSpelling();
  // Without a registered dialog this engine's check would return as if the
  // text were checked.
  if (dynamic_cast<TaeSpellWrap*>(&Speller) && !TaeSpellWrap::DialogCheck)
    throw Exception("No interactive spell check is registered: register TaeSpellWrap::DialogCheck at start-up");
  // A speller that supplies no parser ends the check quietly, with the live marks already cleared.
  IaeSpellerParserPtr parser = Speller.ParsingEngine_New(InputManager());
  if (parser) Speller.CheckParserDlg(*parser);
}

// Returns null when the control is read-only or the caret is not on a misspelled word. The control
// keeps ownership of the menu, and the pointer holds until the next call or the control's end.
QMenu* ThxRichEdit::BuildContextMenu(const TPoint* ClientPoint) {
  TaeInputManager& m = InputManager();
  // The old menu goes before the builder is filled again, as its actions refer to the builder's
  // items by index. It is a member because popup returns at once, while the menu is still open.
  FContextPopup.reset();
  const int index = FExternalLiveSpeller ? m.MisspelledWordIndexAtCaret() : -1;
  (void)ClientPoint;
  if (ReadOnly() || index == -1) return nullptr;
  FLiveSpellerPopupMenu->InitSpellMenu(m, *FExternalLiveSpeller, index);
  FContextPopup = std::make_unique<QMenu>();
  const auto& items = FLiveSpellerPopupMenu->Items();
  for (size_t i = 0; i < items.size(); ++i) {
    const auto& item = items[i];
    if (item.Kind == TaeLiveSpellPopupMenu::TItemKind::Separator) {
      FContextPopup->addSeparator();
      continue;
    }
    QAction* action = FContextPopup->addAction(QString::fromStdU16String(item.Caption));
    action->setEnabled(item.Enabled);
    TaeLiveSpellPopupMenu* builder = FLiveSpellerPopupMenu.get();
    QObject::connect(action, &QAction::triggered, [builder, i] { builder->Execute(i); });
  }
  if (PopupMenu) AppendPopupMenu(FContextPopup.get(), PopupMenu);
  return FContextPopup.get();
}

// ---------------------------------------------------------------------------
// Drag source

void ThxRichEdit::BeginAdvEditTextDrag(const std::u16string& PlainText, const std::u16string& RTFText,
                                       uint64_t InputManagerID) {
  std::shared_ptr<IhxDataObject> data = ThxDataObject::Create(nullptr);
  data->SetAsString(DataTypeUnicodeText, PlainText);
  data->SetAsString(DataTypeText, PlainText);
  // The source id lets the drop side recognize text that comes from this same editor.
  data->SetAsString(DataTypeSourceID, TaeInputManager::SourceIDToText(InputManagerID));
  data->SetAsString(DataTypeRTF, RTFText);
  // A handler takes over the whole drag with the data filled in, so the drag below does not start.
  if (OnStartTextDrag) {
    OnStartTextDrag(this, *data);
    return;
  }
  if (!Widget()) return;
  TaeRenderAggCanvas agg(*FTextRenderAgg);
  ThxPointF topLeft{0, 0};
  std::unique_ptr<QImage> image = agg.RenderSelectionDragImage(TextFormatter(), topLeft);
  QPoint cursor = Widget()->mapFromGlobal(QCursor::pos());
  // The hot spot is the pointer's place inside the image: a pointer at X 120 over an image
  // starting at 100 gives 20, so the picture stays under the hand where it was grabbed.
  QPointF hotSpot(cursor.x() - RoundInt(topLeft.X), cursor.y() - RoundInt(topLeft.Y));
  data->BeginDragDrop(hotSpot, DropEffectCopy | DropEffectMove, image.get(), Widget());
}

// ---------------------------------------------------------------------------
// Drop target

namespace {

// The windowed layer's data object as the drop handler reads it.
class TDropData : public IaeDropData {
 public:
  explicit TDropData(IhxDataObject& Data) : FData(Data) {}
  bool HasFormat(TFormat Format) override { return FData.IsValidType(TypeOf(Format)); }
  std::u16string GetAsString(TFormat Format) override { return FData.GetAsString(TypeOf(Format)); }
  // Read here, not through the data object's signed test: the input
  // manager's ids use all 64 bits.
  bool IsMyData(uint64_t SourceID) override {
    uint64_t id = 0;
    return FData.IsValidType(DataTypeSourceID) &&
           TaeInputManager::SourceIDFromText(FData.GetAsString(DataTypeSourceID), id) && id == SourceID;
  }

 private:
  static ThxDataType TypeOf(TFormat Format) {
    switch (Format) {
      case dfRTF: return DataTypeRTF;
      case dfUnicodeText: return DataTypeUnicodeText;
      default: return DataTypeText;
    }
  }
  IhxDataObject& FData;
};

}  // namespace

// Goes from screen to client by the window's origin, then to the text by the margins and the
// scroll position.
ThxPointF ThxRichEdit::ScreenToEditor(const TPoint& ScreenPoint) const {
  TPoint o = ClientOrigin();
  return ClientToEditor(
      ThxPointF{static_cast<float>(ScreenPoint.X - o.X), static_cast<float>(ScreenPoint.Y - o.Y)});
}

bool ThxRichEdit::DropTargetDragEnter(IhxDataObject& Data, const TPoint& ScreenPoint) {
  if (ReadOnly()) return false;
  // The object handed in lives for this event only; the drag's data lives
  // until the drop or the leave.
  FDragObject = ThxDataObject::Create(Data.GetDataObject());
  TDropData drop(*FDragObject);
  if (!FDropHandler->DragEnter(drop, ScreenToEditor(ScreenPoint))) {
    // With no data kept, DropTargetDragOver answers every later move of this drag with no effect.
    FDragObject = nullptr;
    return false;
  }
  return true;
}

int32_t ThxRichEdit::DropTargetDragOver(const TPoint& ScreenPoint) {
  if (ReadOnly() || !FDragObject) return DropEffectNone;
  TDropData drop(*FDragObject);
  TaeDragOperation operation = TaeDragOperation::None;
  FDropHandler->DragOver(drop, ScreenToEditor(ScreenPoint), operation);
  switch (operation) {
    case TaeDragOperation::Move: return DropEffectMove;
    case TaeDragOperation::Copy: return DropEffectCopy;
    case TaeDragOperation::Link: return 4;
    default: return DropEffectNone;
  }
}

// Also serves as the clean-up after a drop, accepted or refused: it ends the handler's drag state
// and frees the kept data.
void ThxRichEdit::DropTargetDragLeave() {
  FDropHandler->DragLeave();
  FDragObject.reset();
}

bool ThxRichEdit::DropTargetDrop(IhxDataObject& Data, const TPoint& ScreenPoint) {
  if (ReadOnly()) {
    DropTargetDragLeave();
    return false;
  }
  // The drop reads the data object of this event, not the copy kept since the drag entered.
  TDropData drop(Data);
  const bool accepted = FDropHandler->DragDrop(drop, ScreenToEditor(ScreenPoint));
  DropTargetDragLeave();
  return accepted;
}

// ---------------------------------------------------------------------------
// Files

namespace {

// The case of the extension does not matter, so "NOTES.TXT" counts as plain text.
bool EndsWithTxt(const std::string& FileName) {
  if (FileName.size() < 4) return false;
  std::string ext = FileName.substr(FileName.size() - 4);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".txt";
}

// Start must not exceed the size, or the unsigned subtraction wraps; the callers have matched a
// two-byte mark and pass 2. An odd number of bytes is refused. The bytes 41 00 read as
// little-endian give 0x0041, the letter A.
bool DecodeUtf16(const std::string& Bytes, size_t Start, bool BigEndian, std::u16string& Out) {
  if ((Bytes.size() - Start) % 2 != 0) return false;
  Out.clear();
  Out.reserve((Bytes.size() - Start) / 2);
  for (size_t i = Start; i + 1 < Bytes.size(); i += 2) {
    auto b0 = static_cast<unsigned char>(Bytes[i]), b1 = static_cast<unsigned char>(Bytes[i + 1]);
    Out.push_back(static_cast<char16_t>(BigEndian ? (b0 << 8) | b1 : (b1 << 8) | b0));
  }
  return true;
}

}  // namespace

// Encodes to UTF-8 so that text from a string and text from a stream share one path;
// LoadFromStream decodes it again and expects UTF-8.
void ThxRichEdit::LoadText(const std::u16string& Text, bool PlainText) {
  std::istringstream stream(Utf16ToUtf8(Text));
  LoadFromStream(stream, PlainText);
}

void ThxRichEdit::LoadFromStream(std::istream& Stream, bool PlainText) {
  std::ostringstream all;
  all << Stream.rdbuf();
  std::u16string text = Utf8ToUtf16(all.str());
  if (PlainText) SetText(text);
  else SetRTF(text);
}

// The two results differ: the return value says whether the encoding was recognized, Loaded
// whether the control took the text. On a false return, LoadFromFile reads the same bytes in the
// ANSI code page instead.
bool ThxRichEdit::LoadPlainText(const std::string& Bytes, bool& Loaded) {
  Loaded = false;
  std::u16string text;
  auto starts = [&](std::string_view bom) { return Bytes.compare(0, bom.size(), bom) == 0; };
  bool decoded = false;
  // A byte order mark decides the encoding and is cut off before decoding. Without one, the bytes
  // must pass as UTF-8 or the method gives up.
  if (starts("\xEF\xBB\xBF")) {
    FLastLoadEncoding = "utf-8";
    std::istringstream check(Bytes.substr(3));
    decoded = IsValidUTF8Stream(check, static_cast<int32_t>(Bytes.size()));
    if (decoded) text = Utf8ToUtf16(std::string_view(Bytes).substr(3));
  } else if (starts("\xFF\xFE")) {
    FLastLoadEncoding = "utf-16le";
    decoded = DecodeUtf16(Bytes, 2, false, text);
  } else if (starts("\xFE\xFF")) {
    FLastLoadEncoding = "utf-16be";
    decoded = DecodeUtf16(Bytes, 2, true, text);
  } else {
    std::istringstream check(Bytes);
    if (!IsValidUTF8Stream(check, 100000)) return false;
    FLastLoadEncoding = "utf-8";
    text = Utf8ToUtf16(Bytes);
    decoded = true;
  }
  if (!decoded) return false;
  try {
    LoadText(text, true);
    Loaded = true;
  } catch (const std::exception&) {
    // The encoding was right even though loading failed, so the method still returns true and the
    // caller does not try another code page.
    Loaded = false;
  }
  return true;
}

bool ThxRichEdit::LoadFromFile(const std::string& FileName) {
  // Cleared first, so that a missing, unreadable or empty file leaves both fields empty along with
  // the false result.
  FLastLoadMode.clear();
  FLastLoadEncoding.clear();
  std::ifstream file(FileName, std::ios::binary);
  if (!file) return false;
  std::ostringstream all;
  all << file.rdbuf();
  const std::string bytes = all.str();
  if (bytes.empty()) return false;
  const bool plain = EndsWithTxt(FileName);
  if (plain) {
    bool loaded = false;
    if (LoadPlainText(bytes, loaded)) {
      FLastLoadMode = "plain";
      if (!loaded) FLastLoadEncoding.clear();
      return loaded;
    }
  }
  // Reached by files without the ".txt" ending and by text files whose encoding was not
  // recognized; SetText or SetRTF is chosen by the same flag.
  FLastLoadMode = plain ? "plain" : "rtf";
  FLastLoadEncoding = "cp1252";
  LoadText(AnsiToUtf16(bytes), plain);
  return true;
}

// Writes the RTF in the ANSI code page, the form LoadFromFile decodes for RTF files.
void ThxRichEdit::SaveToFile(const std::string& FileName) { WriteFileAtomically(FileName, Utf16ToAnsi(RTF())); }

}  // namespace zv
