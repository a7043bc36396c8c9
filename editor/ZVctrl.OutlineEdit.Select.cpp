// The outline's active slide and slide selection: activation and the caret,
// the selection and gutter notices (deferred by the change lock), the
// selector's clicks, Shift and Ctrl steps, keys and slide deletion, and the
// posted show change.
#include <algorithm>

#include "HX.AdvEditFormat.h"
#include "HX.AdvEditInputManager.h"
#include "HX.Messages.h"
#include "HX.Strings.h"
#include "ZV.ShowController.h"
#include "ZVctrl.OutlineEdit.VCL.h"
#include "HX.ControlDrag.h"
#include "ZVctrl.SlideGutter.VCL.h"
#include "ZVctrl.SlideGutter.VCL.h"

namespace zv {

namespace {

// These are bits for the change lock. As 4 and 8 do not overlap, one Flags value can bring both
// notices to ChangeLockUpdate.
constexpr uint32_t kSelectionChangeFlag = 4;
constexpr uint32_t kGutterUpdateFlag = 8;
// A message private to this window, in the range the platform leaves to applications.
// ReportShowChanged posts it and WndProc answers it.
constexpr uint32_t kShowChangedMessage = 0x9010;

bool HasShift(TShiftState Shift, TShiftState Flag) { return (Shift & Flag) != 0; }

}  // namespace

// ---- activation ------------------------------------------------------------------

void ThxOutlineEdit::SetSelectedIndex(int Value) { ActivateSlide(Value, true, true); }

// Leaves the slides' selected flags alone. SelectSlideIndex ends with this call because it has
// just set those flags itself.
void ThxOutlineEdit::SetSelectedIndexLow(int Value) { ActivateSlide(Value, true, false); }

// Value counts slides from 1 and 0 stands for no active slide, while ScrollSlideIntoView counts
// from 0, hence the Value - 1 below. Passing the value already held still brings a stray caret
// back into the slide, but skips the unselecting, the scrolling and the notice.
void ThxOutlineEdit::ActivateSlide(int Value, bool Scroll, bool Unselect) {
  if (Value == FSelectedIndex) {
    MoveCaretIntoActiveSlide();
    return;
  }
  FSelectedIndex = Value;
  bool moved = false;
  {
    BeginChange();
    ThxOutlineOnExit endChange([&] { EndChange(); });
    if (Unselect && FPresentation) FPresentation->UnSelectSlides();
    moved = MoveCaretIntoActiveSlide();
    Invalidate();
    if (Scroll && Value != 0) ScrollSlideIntoView(Value - 1);
    if (FPresentation) FPresentation->SetCurrentSlideNumLow(Value != 0 ? Value : 1);
    NotifySelectionChange();
  }
  // The base method is called by name on purpose: the override in this class would work out
  // FSelectedIndex again from the caret and rewrite the slide selection.
  if (!moved) ThxRichEdit::CaretMoved();
}

// Returns true only if it moved the caret. A caret already inside the slide's run stays where it
// is: if the active slide covers paragraphs 5 to 8, p is 5 and next is 9, and a caret in paragraph
// 7 is kept.
bool ThxOutlineEdit::MoveCaretIntoActiveSlide() {
  const int s = FSelectedIndex <= 0 ? 1 : FSelectedIndex;
  if (!TextFormatter().Formatted()) return false;
  const int p = GetSlideParaIndex(s - 1);
  if (p < 0) return false;
  TaeInputManager& input = InputManager();
  if (input.CaretValid()) {
    const int caret = input.CaretParagraphIndex();
    int next = GetSlideParaIndex(s);
    // The last slide has no following slide to end it, so its run ends with the text.
    if (next < 0) next = TextData().ParagraphCount();
    if (caret >= p && caret < next) return false;
  }
  DisableLogs();
  ThxOutlineOnExit enable([&] { EnableLogs(); });
  input.SetCaretParagraphIndex(p);
  return true;
}

void ThxOutlineEdit::CaretMoved() {
  // The caret decides the active slide only while the user works in the text. In selector mode
  // clicks and keys decide it, and a caret placed by ActivateSlide must not undo their choice.
  const bool follow = (Focused() || DoingModalSpellCheck()) && !SelectorMode();
  if (follow && InputManager().CaretValid()) {
    FSelectedIndex = SlideIndexOfParagraph(InputManager().CaretParagraphIndex()) + 1;
    UpdateSelectedSlides();
  }
  ThxRichEdit::CaretMoved();
  if (follow) NotifySelectionChange();
}

// ---- notices ---------------------------------------------------------------------

void ThxOutlineEdit::NotifySelectionChange() {
  // A false result means the notice cannot go out now; ChangeLockUpdate calls this method again
  // when the flag comes back. The state is therefore compared at delivery, and several changes
  // under one lock end as one notice.
  if (!ChangeLock().DoUpdateAction(kSelectionChangeFlag)) return;
  BeginChange();
  ThxOutlineOnExit endChange([&] { EndChange(); });
  // Between a button press and its release the notice is only noted. WndProc delivers it after the
  // release.
  if (FSelMouseLocked) {
    FWantSelChange = true;
    return;
  }
  FWantSelChange = false;
  // Two remembered indexes are kept: this one for the event, FLastPaintedIndex for the repaint.
  // This one is updated without focus too, so an index reached while unfocused raises no event
  // later on.
  if (FSelectedIndex != FLastSelectedIndex) {
    FLastSelectedIndex = FSelectedIndex;
    if (Focused()) {
      if (SelectorMode() && FWantShowChanged) {
        // Delivered now; the posted message then finds nothing pending.
        TMessage message{};
        message.Msg = kShowChangedMessage;
        WndProc(message);
      }
      if (OnActiveSlideChange) OnActiveSlideChange(this);
    }
  }
  if (FSelectedIndex != FLastPaintedIndex) {
    FLastPaintedIndex = FSelectedIndex;
    NotifyGutterUpdate();
    Invalidate();
  }
}

void ThxOutlineEdit::NotifyGutterUpdate() {
  if (!ChangeLock().DoUpdateAction(kGutterUpdateFlag)) return;
  if (OnGutterUpdate) OnGutterUpdate(this);
  if (HandleAllocated()) Update();
}

void ThxOutlineEdit::ChangeLockUpdate(uint32_t Flags) {
  ThxRichEdit::ChangeLockUpdate(Flags);
  // The selection notice may itself ask for a gutter update, so it goes first.
  if (Flags & kSelectionChangeFlag) NotifySelectionChange();
  if (Flags & kGutterUpdateFlag) NotifyGutterUpdate();
}

void ThxOutlineEdit::DoVPosChange() {
  NotifyGutterUpdate();
  ThxRichEdit::DoVPosChange();
}

// SlideIndex counts from 0. The first slide scrolls to the top of the document and the last to its
// bottom; one in between moves the view only as far as needed to show it.
void ThxOutlineEdit::ScrollSlideIntoView(int SlideIndex) {
  const int position = VPos();
  int v = position;
  if (SlideIndex <= 0) {
    v = 0;
  } else if (SlideIndex >= SlideCount() - 1) {
    v = DocumentHeight() - EditorHeight();
  } else {
    const int clientHeight = EditorHeight();
    const int y = GetSlideYPos(SlideIndex) + MarginY() - position;
    const int y2 = GetSlideYPos(SlideIndex + 1) + MarginY() - position;
    // y2 is the top of the next slide within the view. With position 100, y2 503 and a height of
    // 400, v becomes 503 + 100 - 400 - 3 = 200.
    if (y2 - 3 > clientHeight) v = y2 + position - clientHeight - 3;
    // Tested after the bottom edge so that it wins: a slide taller than the view shows its
    // beginning.
    if (y + position - MarginY() - v < 0) v = y + position - MarginY();
  }
  SetVPos(v);
}

// ---- the selection ---------------------------------------------------------------

bool ThxOutlineEdit::Selected(int Index) const {
  // An index outside the list counts as not selected. MouseDown relies on this, since its index is
  // -1 when the outline has no slides.
  if (!FPresentation || Index < 0 || Index >= FPresentation->SlideList().Count()) return false;
  return FPresentation->SlideList().Items(Index)->Selected();
}

void ThxOutlineEdit::SetSelected(int Index, bool Value) {
  if (!FPresentation || Index < 0 || Index >= FPresentation->SlideList().Count()) return;
  ThxSlide* slide = FPresentation->SlideList().Items(Index);
  slide->SetSelected(Value);
  if (Value) {
    // The slide's paragraphs are found by uid. A slide without paragraphs in the outline gets its
    // own flag and no element marks.
    const int start = GetSlideParaIndexFromUID(slide->UID());
    if (start >= 0) MarkSelectedElements(slide, start, LastParaOfSlideRun(start));
  }
  Invalidate();
}

int ThxOutlineEdit::SelectedCount() const {
  if (!FPresentation || FSelectedIndex <= 0) return 0;
  return FPresentation->SlideList().SelectedCount();
}

void ThxOutlineEdit::MarkSelectedElements(ThxSlide* Slide, int From, int To) {
  const TaeTextData& data = TextData();
  // From may lie in an earlier slide, so the walk first moves on to this slide's paragraphs.
  // UpdateSelectedSlides can thus pass the same range for every slide: for paragraphs 2 to 9 and a
  // slide holding 6 to 8, elements are marked from 6 to 8.
  int i = std::max(From, 0);
  while (i < data.ParagraphCount() && data.Paragraph(i).UID() != Slide->UID()) ++i;
  const std::u16string* element = nullptr;
  for (; i <= To && i < data.ParagraphCount() && data.Paragraph(i).UID() == Slide->UID(); ++i) {
    // Neighbouring paragraphs of one element need a single lookup.
    if (element && *element == data.Paragraph(i).UID2()) continue;
    element = &data.Paragraph(i).UID2();
    if (ThxSlideElement* found = Slide->FindElementByUID(*element)) found->SetInternalSelected(true);
  }
}

void ThxOutlineEdit::UpdateSelectedSlides() {
  if (!FPresentation || !InputManager().CaretValid()) return;
  ThxPresentation* presentation = FPresentation;
  presentation->Lock();
  ThxOutlineOnExit unlock([&] { presentation->UnLock(); });
  // The guards unwind in reverse order, on the early return too: the history accepts actions
  // again, then the update ends, then the lock is released.
  ThxScopedUpdate update(presentation);
  // A selection is no step of its own in the history.
  std::shared_ptr<IhxUndoStack> stack = UndoStack();
  if (stack) stack->BeginBlockNewActions();
  ThxOutlineOnExit unblock([&] {
    if (stack) stack->EndBlockNewActions();
  });
  int first = -1, last = -1;
  GetSelectionParagraphIndexes(InputManager().SelectionInfo(), first, last);
  if (first < 0) return;
  const TaeTextData& data = TextData();
  const int s1 = GetSlideIndex(data.Paragraph(first).UID());
  const int s2 = GetSlideIndex(data.Paragraph(last).UID());
  presentation->UnSelectSlides();
  ThxSlideList& slides = presentation->SlideList();
  for (int s = s1; s >= 0 && s <= s2; ++s) {
    ThxSlide* slide = slides.FindSlideByUID(GetSlideUID(s));
    // A run that was just split off has a uid without a slide until the next synchronisation.
    if (!slide) continue;
    slide->SetSelected(true);
    MarkSelectedElements(slide, first, last);
  }
  presentation->SetCurrentSlideNum(FSelectedIndex <= 0 ? 1 : FSelectedIndex);
}

// True when the selection covers at least one whole block, meaning neighbouring paragraphs with
// the same slide and element uid. It takes the first block that starts within the selection and
// checks that the selection also reaches that block's end.
bool ThxOutlineEdit::IsAllSlideSelected() {
  TaeInputManager& input = InputManager();
  if (!input.CaretValid()) return false;
  TaeSelectionInfo& info = input.SelectionInfo();
  const TaeSelectionPoint& caret = info.CaretPos;
  // Without an anchor both ends are the caret, which stands for an empty selection.
  const TaeSelectionPoint& anchor = info.SelectAnchor.Item ? info.SelectAnchor : caret;
  const bool caretFirst = caret.TextOffset() <= anchor.TextOffset();
  const TaeSelectionPoint& earlier = caretFirst ? caret : anchor;
  const TaeSelectionPoint& later = caretFirst ? anchor : caret;
  const TaeTextData& data = TextData();
  auto startsBlock = [&](int I) {
    if (I == 0) return true;
    const TaeRawParagraph& p = data.Paragraph(I);
    const TaeRawParagraph& b = data.Paragraph(I - 1);
    return p.UID() != b.UID() || p.UID2() != b.UID2() || p.WYSIWYGHidden() != b.WYSIWYGHidden();
  };
  auto endsBlock = [&](int I) {
    if (I + 1 >= data.ParagraphCount()) return true;
    const TaeRawParagraph& p = data.Paragraph(I);
    const TaeRawParagraph& n = data.Paragraph(I + 1);
    return p.UID() != n.UID() || p.UID2() != n.UID2();
  };
  // A point's text offset and a paragraph's character index both count
  // from 1.
  const int from = earlier.Item->GetParagraphIndex();
  const int to = later.Item->GetParagraphIndex();
  int start = -1;
  for (int i = from; i <= to; ++i)
    if (startsBlock(i) && data.GetCharIndexForParagraph(i) >= earlier.TextOffset()) {
      start = i;
      break;
    }
  if (start < 0) return false;
  int end = start;
  while (end < to && !endsBlock(end)) ++end;
  // The block runs on past the last selected paragraph, so it is only partly covered.
  if (!endsBlock(end)) return false;
  // A paragraph at character index 11 with a TextLength of 6 counts as covered once the later end
  // is at 16.
  return later.TextOffset() >= data.GetCharIndexForParagraph(end) + data.Paragraph(end).TextLength() - 1;
}

// Index counts from 0. In selector mode FLastShiftSelect is the fixed end of a Shift range, with
// -1 for none, and FLastSelectStart and FLastSelectEnd hold the range selected last. Each branch
// updates the slide flags and the current slide first; the active index follows at the end.
void ThxOutlineEdit::SelectSlideIndex(int Index, TShiftState Shift, bool FromKeyboard) {
  if (!FPresentation) return;
  const int count = SlideCount();
  if (count == 0) return;
  // Arrow keys ask for one step past either end; with 5 slides, index 5 becomes 4 and -1 becomes
  // 0.
  Index = std::clamp(Index, 0, count - 1);
  if (!SelectorMode()) {
    SetSelectedIndex(Index + 1);
    return;
  }
  ThxPresentation* presentation = FPresentation;
  const bool shift = HasShift(Shift, platform::ssShift);
  // Ctrl is ignored for keys, so Ctrl with an arrow is a plain step.
  const bool ctrl = !FromKeyboard && HasShift(Shift, platform::ssCtrl);
  const int active = FSelectedIndex - 1;
  bool changed = false;
  auto current = [&] { return presentation->CurrentSlideNum() - 1; };
  if (FMultiSelect && shift) {
    if (Index == active) {
      ScrollSlideIntoView(Index);
      return;
    }
    if (FLastSelectStart == 0) FLastSelectStart = FLastSelectEnd = active;
    // The first Shift step fixes the anchor at the active slide. Later ones keep it, until a plain
    // or Ctrl choice sets it back to -1.
    if (FLastShiftSelect == -1) FLastShiftSelect = active;
    presentation->SetCurrentSlideNumLow(Index + 1);
    // The old range is cleared first so that it can shrink. With the anchor at 2 and the range 2
    // to 5, Shift+Up to 4 clears 2 to 5 and selects 2 to 4, which drops slide 5.
    if (FromKeyboard && FLastSelectStart != -1 && FLastSelectEnd != -1)
      for (int s = std::min(FLastSelectStart, FLastSelectEnd); s <= std::max(FLastSelectStart, FLastSelectEnd); ++s)
        SetSelected(s, false);
    const int low = std::min(FLastShiftSelect, current()), high = std::max(FLastShiftSelect, current());
    for (int s = low; s <= high; ++s) SetSelected(s, true);
    FLastSelectStart = low;
    FLastSelectEnd = high;
    Invalidate();
    changed = true;
  } else if (FMultiSelect && ctrl) {
    FLastShiftSelect = -1;
    const int selectedCount = presentation->SlideList().SelectedCount();
    // The last selected slide cannot be switched off with Ctrl.
    if (Selected(Index) && selectedCount < 2) return;
    if (!Selected(Index)) {
      presentation->SetCurrentSlideNumLow(Index + 1);
    } else if (Index == current()) {
      // The current slide is about to lose its selection, so another selected one takes over.
      // Lower indexes are searched first: with 1, 4 and 5 selected, switching off 4 makes 1
      // current although 5 is closer.
      int nearest = -1;
      for (int s = Index - 1; s >= 0 && nearest < 0; --s)
        if (Selected(s)) nearest = s;
      for (int s = Index + 1; s < count && nearest < 0; ++s)
        if (Selected(s)) nearest = s;
      presentation->SetCurrentSlideNumLow(std::max(nearest, 0) + 1);
    }
    SetSelected(Index, !Selected(Index));
    FLastSelectStart = FLastSelectEnd = current();
    changed = true;
  } else if (Index + 1 != FSelectedIndex || (FMultiSelect && presentation->SlideList().SelectedCount() > 1)) {
    // A plain choice also comes here for the active slide itself when several are selected, and
    // reduces the selection to it.
    FLastShiftSelect = -1;
    presentation->UnSelectSlides();
    presentation->SetCurrentSlideNumLow(Index + 1);
    SetSelected(Index, true);
    FLastSelectStart = FLastSelectEnd = Index;
    changed = true;
  }
  // Uses the presentation's current slide and not Index, because after a Ctrl click that switched
  // a slide off the two differ.
  if (changed) SetSelectedIndexLow(presentation->CurrentSlideNum());
}

// ---- the mouse -------------------------------------------------------------------

void ThxOutlineEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      // Set before the base class sees the press, so that the caret moves of the click itself are
      // already held back.
      FSelMouseLocked = true;
      ThxRichEdit::WndProc(Message);
      return;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
      ThxRichEdit::WndProc(Message);
      if (FSelMouseLocked) {
        // Cleared before the notice, which would otherwise only note itself again.
        FSelMouseLocked = false;
        if (FWantSelChange) NotifySelectionChange();
      }
      // The release of the right button asks for the context menu (the
      // word menu, then PopupMenu), as the window system's default
      // handling does, once the click has placed the caret.
      if (Message.Msg == WM_RBUTTONUP) {
        const TPoint origin = ClientOrigin();
        // The context menu message takes screen coordinates: an origin of (100, 200) and a release
        // at (30, 40) give (130, 240).
        Perform(WM_CONTEXTMENU, WPARAM(Handle()),
                MakeLParamPoint(origin.X + LParamX(Message.LParam), origin.Y + LParamY(Message.LParam)));
      }
      return;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      ThxRichEdit::WndProc(Message);
      Invalidate();
      if (FGutter) FGutter->Invalidate();
      return;
    case WM_SIZE:
      ThxRichEdit::WndProc(Message);
      NotifyGutterUpdate();
      return;
    case kShowChangedMessage:
      if (FWantShowChanged) {
        // Cleared before the handler runs, so that a deletion made inside it can post a new
        // message, and a second message already in the queue finds nothing to do.
        FWantShowChanged = false;
        FLockUpdate = true;
        ThxOutlineOnExit unlock([&] { FLockUpdate = false; });
        if (OnShowChanged) OnShowChanged(this);
      }
      return;
    default:
      ThxRichEdit::WndProc(Message);
  }
}

void ThxOutlineEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FWantDrag = false;
  if (Button == mbMiddle) return;
  if (!SelectorMode() && !FMouseSelect) {
    ThxRichEdit::MouseDown(Button, Shift, X, Y);
    FWantDrag = false;
    return;
  }
  BeginOutlineSequence(true, u"oe-select-slide", u"Select Slide");
  ThxOutlineOnExit end([&] { EndOutlineSequence(); });
  if (!Focused() && CanFocus()) SetFocus();
  FMouseIndex = SlideIndexAtPoint(X, Y);
  FMouseShift = Shift;
  // A point that hits no slide counts as the last one.
  if (FMouseIndex < 0) FMouseIndex = SlideCount() - 1;
  ScrollSlideIntoView(FMouseIndex);
  const bool someSelected = FPresentation && FPresentation->SlideList().SelectedCount() > 0;
  // A press on a selected slide, or with Ctrl, leaves the selection untouched until MouseUp, so a
  // drag that starts here still has all the selected slides.
  if (FMultiSelect && (Selected(FMouseIndex) || HasShift(Shift, platform::ssCtrl)) && someSelected)
    FMouseShiftIndex = FMouseIndex;
  else
    SelectSlideIndex(FMouseIndex, Shift, false);
  FClickPoint = TPoint(X, Y);
  // The drag point is put back into the caller's coordinates. If DoLButtonDown got x 5 in the
  // message and a DragXPos of -20, the offset is 25 and 5 - 25 gives -20 again.
  FDragClickPoint = TPoint(X - FDragXOffset, Y);
  FWantDrag = FCanDrag;
}

void ThxOutlineEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  ThxRichEdit::MouseUp(Button, Shift, X, Y);
  // The release ends a slide drag this outline began: a drop where the
  // target accepted.
  if (FDragSource && ControlDragSource() == this) EndControlDrag(*FDragSource, Button == mbLeft);
  if (FMouseShiftIndex != -1) {
    // Uses the Shift state of the press, not of the release. FMouseShiftIndex serves just as the
    // sign that a click is waiting.
    SelectSlideIndex(FMouseIndex, FMouseShift, false);
    FMouseShiftIndex = -1;
  }
  FWantDrag = false;
}

// Passes on a press as if it had hit the outline. WantSelect makes MouseDown take the slide
// selecting path even outside selector mode; WndProc runs to its end before the guard resets both
// fields.
void ThxOutlineEdit::DoLButtonDown(TMessage& Message, int DragXPos, bool WantSelect) {
  FMouseSelect = WantSelect;
  FDragXOffset = LParamX(Message.LParam) - DragXPos;
  ThxOutlineOnExit reset([&] {
    FDragXOffset = 0;
    FMouseSelect = false;
  });
  TMessage down = Message;
  down.Msg = WM_LBUTTONDOWN;
  WndProc(down);
}

void ThxOutlineEdit::DoMouseMove(TMessage& Message) {
  if (HandleAllocated()) SendMessage(Handle(), WM_MOUSEMOVE, Message.WParam, Message.LParam);
}

void ThxOutlineEdit::DoLButtonUp(TMessage& Message) {
  TMessage up = Message;
  up.Msg = WM_LBUTTONUP;
  WndProc(up);
}

// ---- keys and deletion -----------------------------------------------------------

bool ThxOutlineEdit::ProcessKeyDown(uint16_t& Key, TShiftState Shift) {
  // An assigned handler takes the place of SelectorKeyDown, and reports a key as used by setting
  // it to 0.
  if (OnKeyDown) {
    OnKeyDown(this, Key, Shift);
    return Key == 0;
  }
  return SelectorKeyDown(Key, Shift);
}

bool ThxOutlineEdit::SelectorKeyDown(uint16_t& Key, TShiftState Shift) {
  if (!SelectorMode() || !FPresentation) return false;
  // The cases are the platform's virtual key codes: 46 Delete, 40 and 39 Down and Right, 38 and 37
  // Up and Left, 36 Home, 35 End.
  switch (Key) {
    case 46:
      DeleteSelectedSlides();
      return true;
    case 40:
    case 39:
      SelectSlideIndex(ActiveSlideIndex() + 1, Shift, true);
      return true;
    case 38:
    case 37:
      SelectSlideIndex(ActiveSlideIndex() - 1, Shift, true);
      return true;
    case 36:
      SelectSlideIndex(0, Shift, true);
      return true;
    case 35:
      SelectSlideIndex(SlideCount() - 1, Shift, true);
      return true;
    default:
      break;
  }
  // The jump names only slides of the presentation; a slide number typed
  // past the end still brings the outline to its last slide.
  const bool enter = Key == 13;
  // Read before the call, which gets FLabelKeyDownData by reference and may change it.
  const std::u16string typedNumber = FLabelKeyDownData.TypedSlideShortCut == 0 ? FLabelKeyDownData.TypedSlideNo
                                                                                : std::u16string();
  int number = -1;
  const bool handled = ProcessLabelJumpKey(Key, Shift, FPresentation, number, FLabelKeyDownData);
  const int count = SlideCount();
  // Ten digits at most keep the number within 64 bits. With 5 slides, typing 12 and Enter leaves
  // number at or below 0, and it then becomes 5.
  if (handled && enter && number <= 0 && !typedNumber.empty() && typedNumber.size() <= 10 &&
      std::stoll(Utf16ToUtf8(typedNumber)) > count)
    number = count;
  if (handled && number > 0 && count > 0) SetSelectedIndex(std::clamp(number, 1, count));
  return handled;
}

void ThxOutlineEdit::DeleteSelectedSlides() {
  if (!FPresentation) return;
  ThxPresentation* presentation = FPresentation;
  {
    presentation->Lock();
    ThxOutlineOnExit unlock([&] { presentation->UnLock(); });
    ThxSlideList& slides = presentation->SlideList();
    // A presentation keeps at least one slide: if all are selected nothing is deleted and no
    // change is reported.
    if (slides.Count() == 0 || slides.SelectedCount() == slides.Count()) return;
    // Row ids are collected first, because indexes shift with every deletion.
    std::vector<int64_t> rows;
    for (int i = 0; i < slides.Count(); ++i)
      if (slides.Items(i)->Selected()) rows.push_back(slides.Items(i)->RowID());
    int n = presentation->CurrentSlideNum();
    for (int64_t row : rows) {
      const int index = slides.IndexOfSlideByID(row);
      if (index < 0) continue;
      presentation->DeleteSlide(index);
      // Keeps n on the same slide: with n at 5, deleting index 1 makes it 4. If the current slide
      // itself goes, n stays and names the slide that moved up; the clamp below covers the case
      // where there is none.
      if (index < n - 1) --n;
    }
    presentation->SetCurrentSlideNum(n > slides.Count() ? slides.Count() : n);
    FLastPresRevision = -1;
    RefreshData(true);
  }
  ReportShowChanged();
}

void ThxOutlineEdit::ReportShowChanged() {
  if (!SelectorMode() || !HandleAllocated()) return;
  // The flag carries the request and the message only wakes it, so two reports before the message
  // is handled raise OnShowChanged once.
  FWantShowChanged = true;
  PostMessage(Handle(), kShowChangedMessage, 0, 0);
}

}  // namespace zv
