// The input manager's caret and selection: the one caret-move step, the
// canonical form of caret points, snapping out of tags, the attributes and
// size the caret takes from the text, and the queries and setters hosts use.
#include <unicode/uchar.h>

#include <algorithm>

#include "HX.AdvEditInputManager.h"

namespace zv {

namespace {

// Counts UTF-16 code units, the unit AfterCharPos is compared in, so a surrogate pair counts as 2.
// The item must not be null.
int32_t TextLength(const IaeFormattedItem* Item) { return static_cast<int32_t>(Item->GetText().size()); }

// Null counts as no tag, so a point without an item can be passed straight in.
bool IsTag(const IaeFormattedItem* Item) {
  return Item && Item->GetImmutableType() == TaeTextRunImmutableType::itTagText;
}

// Earlier in the text by offset; on equal offsets the first argument.
bool NotAfter(const TaeSelectionPoint& A, const TaeSelectionPoint& B) {
  return A.TextOffset() <= B.TextOffset();
}

}  // namespace

// --- conversions -------------------------------------------------------------------------------

TaeSelectionPoint TaeInputManager::PointFromPos(const TaeSelectionPos& Pos) const {
  // An empty point, one without an Item, means that no place was found. Callers test Item before
  // they use the result.
  if (!FTextFormatter || Pos.TextPos < 0) return {};
  return FTextFormatter->GetSelectionPointFromSelectionPos(Pos);
}

TaeSelectionPos TaeInputManager::PosFromPoint(const TaeSelectionPoint& Point) const {
  if (!FTextFormatter || !Point.Item) return {};
  return FTextFormatter->GetSelectionPosFromSelectionPoint(Point);
}

// --- the caret-move step -----------------------------------------------------------------------

void TaeInputManager::SetCaretPoint(const TaeSelectionPoint& Point, bool Selecting) {
  // Runs before the check below, so even a move that goes nowhere ends the word being typed.
  EndWordTyping();
  // A point outside the layout (a position no item holds) leaves the caret where it is.
  if (!FTextFormatter || !FTextFormatter->Formatted() || !Point.Item) return;
  // Both caret logs and the notifications fall inside this scope. The tag differs for plain and
  // selecting moves.
  TaeUndoSeqScope seq(*this, true, Selecting ? u"im-caret-wsel" : u"ua-generic-selection",
                      Selecting ? u"Selection" : u"Move Cursor");
  LogCaret(false);
  // The old state is read before CaretPos is overwritten. SelectionExists looks at the live caret
  // and anchor, so the comparison at the end of the method would otherwise have nothing to compare
  // with.
  const bool hadSelection = SelectionExists();
  const TaeSelectionPoint oldAnchor = FSelectionInfo.SelectAnchor;
  const TaeSelectionPoint oldCaret = FSelectionInfo.CaretPos;
  FSelectionInfo.CaretPos = Point;
  // While a selection is being extended, a point after a line break stays there, so that the break
  // can be part of the selection. A plain move, or a selecting move that returns to the anchor, is
  // pulled back in front of the break.
  NormalizeCaretPoint(FSelectionInfo.CaretPos, !Selecting || oldAnchor.Equivalent(Point), false);
  // Extending needs an anchor. A selecting move without one becomes a plain move.
  if (!Selecting || !oldAnchor.Item) FSelectionInfo.Deselect();
  LogCaret(false);
  SelectionChanged();
  // SelectionChanged is called on each completed step, CaretMoved only when the stored caret
  // differs or a selection appeared or vanished. The comparison uses the normalized point, so two
  // spellings of one place do not count as a move.
  if (FSelectionInfo.CaretPos != oldCaret || hadSelection != SelectionExists()) CaretMoved(false);
}

// Gives each caret place one spelling, so that points can be compared. With "ab" and "cd" side by
// side on a line, offset 0 of "cd" becomes offset 2 of "ab". If "cd" starts a new line, the point
// stays, because the end of "ab" would show the caret on the line above.
void TaeInputManager::NormalizeCaretPoint(TaeSelectionPoint& Point, bool FixLineBreak,
                                          bool StepPastLineBreak) {
  if (!Point.Item) return;
  // Behind a line break there is no place to type on that line. The point goes to the start of the
  // next visible item when StepPastLineBreak is set and there is one, otherwise to just before the
  // break. Either way the offset is now 0, so the left-neighbour rule below still applies.
  if (FixLineBreak && Point.Item->GetIsLineBreak() && Point.AfterCharPos >= 1) {
    if (StepPastLineBreak)
      if (IaeFormattedItemPtr next = Point.Item->GetNextVisibleItem()) Point.Item = next.get();
    Point.AfterCharPos = 0;
  }
  if (Point.AfterCharPos != 0) return;
  // Between two items of one line the caret belongs to the item on its left.
  IaeFormattedItemPtr prev = Point.Item->GetPrevVisibleItem();
  if (prev && prev->GetLineIndex() == Point.Item->GetLineIndex())
    Point = TaeSelectionPoint{prev.get(), TextLength(prev.get())};
}

// Walks from the point's item to the first or last item of the same tag and returns its outer
// edge. The point must have an item; SnapPointToTag checks that first.
TaeSelectionPoint TaeInputManager::TagEdge(const TaeSelectionPoint& Point, bool End) const {
  IaeFormattedItem* item = Point.Item;
  const std::u16string& guid = item->GetImmutableGUID();
  for (;;) {
    IaeFormattedItemPtr step = End ? item->GetNextVisibleItem() : item->GetPrevVisibleItem();
    // One tag can span several items that share a GUID. Checking the GUID as well as the type
    // keeps two adjacent tags from being taken as one.
    if (!step || step->GetImmutableGUID() != guid || !IsTag(step.get())) break;
    item = step.get();
  }
  return TaeSelectionPoint{item, End ? TextLength(item) : 0};
}

// Moves a point on a tag to one of its edges: Mode 0 takes the start, 1 the end, and other values
// choose by horizontal position. A point that is not on a tag is left alone.
void TaeInputManager::SnapPointToTag(TaeSelectionPoint& Point, int32_t Mode) {
  if (!IsTag(Point.Item)) return;
  if (Mode == 0 || Mode == 1) {
    Point = TagEdge(Point, Mode == 1);
    return;
  }
  const TaeSelectionPoint start = TagEdge(Point, false), end = TagEdge(Point, true);
  // FNavigatingX holds the column kept during vertical moves, and -1 means none is held. Using it
  // keeps the caret in its column instead of drifting with each snap.
  const float reference =
      FNavigatingX == -1.0f ? FTextFormatter->GetXYFromSelectionPoint(Point).X : FNavigatingX;
  const float startX = FTextFormatter->GetXYFromSelectionPoint(start).X;
  const float endX = FTextFormatter->GetXYFromSelectionPoint(end).X;
  // The end wins from the midpoint onward. With edges at 10 and 50, a reference of 30 gives 20 <=
  // 20 and picks the end; 29 gives 21 <= 19, which fails, and picks the start.
  Point = endX - reference <= reference - startX ? end : start;
}

// --- caret attributes and size --------------------------------------------------------------------

void TaeInputManager::UpdateCaretAttributes(bool OnlyUpdateScale) {
  if (CaretValid()) {
    const TaeSelectionPoint& caret = FSelectionInfo.CaretPos;
    // Without an anchor the caret stands in for it, so first and last are the same point.
    const TaeSelectionPoint& anchor = FSelectionInfo.SelectAnchor.Item ? FSelectionInfo.SelectAnchor : caret;
    const TaeSelectionPoint& first = NotAfter(caret, anchor) ? caret : anchor;
    const TaeSelectionPoint& last = &first == &caret ? anchor : caret;
    IaeFormattedItem* source = first.Item;
    // A line break is not taken as a source, so at the start of a paragraph the caret keeps its
    // own item's attributes rather than those of the break before it.
    auto usable = [](const IaeFormattedItemPtr& item) { return item && !item->GetIsLineBreak(); };
    if (!SelectionExists() && first.AfterCharPos == 0) {
      // The character before the caret gives the attributes.
      if (IaeFormattedItemPtr prev = first.Item->GetPrevVisibleItem(); usable(prev)) source = prev.get();
    } else if (first.Item != last.Item && first.AfterCharPos >= TextLength(first.Item)) {
      // The first selected character gives them.
      if (IaeFormattedItemPtr next = first.Item->GetNextVisibleItem(); usable(next)) source = next.get();
    }
    const TaeParagraphAttributes* paragraph = ParagraphAttributesOf(source);
    // A change of scale refreshes only the scale factors, so attributes chosen for the next typed
    // text are kept.
    if (OnlyUpdateScale) {
      if (source->GetAttributes())
        FCaretTextAttributes->SetScaleFactor(source->GetAttributes()->ScaleFactor());
      if (paragraph) FCaretParaAttributes->SetScaleFactor(paragraph->ScaleFactor());
    } else {
      if (source->GetAttributes()) FCaretTextAttributes->Assign(*source->GetAttributes());
      if (paragraph) FCaretParaAttributes->Assign(*paragraph);
      // Typed text is not misspelled until the live check says so.
      if (FCaretTextAttributes->Misspelled() >= 0) FCaretTextAttributes->SetMisspelled(-1);
    }
    // Height 0 marks the dimensions as unmeasured. CaretScreenPos and CaretScreenHeight then use
    // the item's own box until UpdateCaretDims runs.
    FCaretDims.Height = 0;
  }
  // Also runs without a valid caret, so that the active paragraph is reset to -1.
  UpdateTextFormatterParaIndex();
}

// The document's paragraph comes first; the item's own attributes serve when its index lies
// outside the document.
const TaeParagraphAttributes* TaeInputManager::ParagraphAttributesOf(const IaeFormattedItem* Item) const {
  const int32_t index = Item->GetParagraphIndex();
  if (FTextData && index >= 0 && index < FTextData->ParagraphCount())
    return &FTextData->Paragraph(index).ParagraphAttributes();
  return Item->GetParagraphAttributes();
}

// Measures with the caret attributes, so it has to follow UpdateCaretAttributes, which also clears
// the height again.
void TaeInputManager::UpdateCaretDims() {
  if (!CaretValid()) return;
  const int32_t index = FSelectionInfo.CaretPos.Item->GetParagraphIndex();
  const TaeRawParagraph* paragraph =
      FTextData && index >= 0 && index < FTextData->ParagraphCount() ? &FTextData->Paragraph(index) : nullptr;
  FCaretDims = FTextFormatter->GetCaretDimsForAttributes(*FCaretTextAttributes, paragraph);
}

ThxPointF TaeInputManager::CaretScreenPos() {
  if (!CaretValid()) return {};
  const IaeFormattedItem* item = FSelectionInfo.CaretPos.Item;
  ThxPointF p = FTextFormatter->GetXYFromSelectionPoint(FSelectionInfo.CaretPos);
  // The caret's bottom sits at baseline plus offset, and its height is capped at the line's. With
  // line top 100, baseline 16, offset 4 and height 20, Y is 120 - 20 = 100. CaretScreenHeight
  // applies the same cap, and the two must agree or the bottom edge shifts.
  if (FCaretDims.Height != 0)
    p.Y = item->GetLineBaseline() + item->GetLineTop() + FCaretDims.Offset -
          std::min(FCaretDims.Height, item->GetLinePixelHeight());
  else
    p.Y = item->GetTop();
  return p;
}

float TaeInputManager::CaretScreenHeight() const {
  if (!CaretValid()) return 10;
  const IaeFormattedItem* item = FSelectionInfo.CaretPos.Item;
  if (FCaretDims.Height != 0) return std::min(FCaretDims.Height, item->GetLinePixelHeight());
  return item->GetHeight();
}

// --- selection ----------------------------------------------------------------------------------------

void TaeInputManager::GetSelection(int32_t& StartCharPos, int32_t& Length) {
  // Character positions count from 1, so 1 with length 0 is the answer when there is no caret.
  StartCharPos = 1;
  Length = 0;
  if (!CaretValid()) return;
  StartCharPos = CaretTextPos().TextDataCharIndex();
  if (!SelectionExists()) return;
  const int32_t anchor = SelectionAnchorPos().TextDataCharIndex();
  // The direction of the selection is lost here: anchor 8 with caret 3 gives start 3 and length 5,
  // just as anchor 3 with caret 8 does.
  Length = std::abs(anchor - StartCharPos);
  StartCharPos = std::min(anchor, StartCharPos);
}

void TaeInputManager::SetSelection(int32_t StartCharPos, int32_t Length) {
  // A caret placed by the host starts a new column for vertical moves.
  FNavigatingX = -1.0f;
  SetCaretPoint(PointFromPos(TaeSelectionPos{StartCharPos, false}), false);
  // The end is given as after the last selected character, not before the next one. For start 3
  // and length 5 that is after character 7, which exists even where the text ends there. A length
  // of 0 or less only places the caret.
  if (Length > 0) SetCaretPoint(PointFromPos(TaeSelectionPos{StartCharPos + Length - 1, true}), true);
}

void TaeInputManager::SelectAll() {
  if (!FTextFormatter || !FTextFormatter->Formatted()) return;
  NavTextStart(false);
  NavTextEnd(true);
  SelectionChanged();
}

void TaeInputManager::DeSelect() {
  // Returning early spares hosts a notification when nothing was selected.
  if (!FSelectionInfo.Selecting()) return;
  FSelectionInfo.Deselect();
  SelectionChanged();
}

// Saves text positions rather than layout items, so LoadSelectionPos can look them up in whatever
// layout exists by then.
void TaeInputManager::SaveSelectionPos(TaeSavedSelectionPos& Dest) {
  Dest = TaeSavedSelectionPos{};
  if (!CaretValid()) {
    Dest.Caret = Dest.Anchor = TaeSelectionPos{1, false};
    return;
  }
  Dest.Valid = true;
  Dest.Caret = CaretTextPos();
  Dest.Selecting = SelectionExists();
  Dest.Anchor = Dest.Selecting ? SelectionAnchorPos() : Dest.Caret;
}

// Writes the points directly: no undo step, no normalization, and no SelectionChanged or
// CaretMoved from here.
void TaeInputManager::LoadSelectionPos(const TaeSavedSelectionPos& Source) {
  FSelectionInfo.CaretPos = PointFromPos(Source.Caret);
  if (Source.Selecting) {
    FSelectionInfo.SelectAnchor = PointFromPos(Source.Anchor);
    if (FTextFormatter) FTextFormatter->SetSelectionInfoForRenderer(FSelectionInfo);
    UpdateTextFormatterParaIndex();
  } else {
    FSelectionInfo.Deselect();
  }
}

// Returns the items that hold selected text, in item order whichever way the selection was made.
// Caret and anchor must both have an item.
void TaeInputManager::GetSelectedItemRange(IaeFormattedItem*& First, IaeFormattedItem*& Last) const {
  const TaeSelectionPoint& caret = FSelectionInfo.CaretPos;
  const TaeSelectionPoint& anchor = FSelectionInfo.SelectAnchor;
  const bool caretFirst = caret.Item->GetItemOrder() < anchor.Item->GetItemOrder();
  const TaeSelectionPoint& first = caretFirst ? caret : anchor;
  const TaeSelectionPoint& last = caretFirst ? anchor : caret;
  First = first.Item;
  Last = last.Item;
  if (First == Last) return;
  // A selection that starts at the end of an item takes nothing from it. With items "ab", "cd",
  // "ef", going from offset 2 of "ab" to offset 0 of "ef" yields "cd" as both First and Last.
  if (first.AfterCharPos >= TextLength(First))
    if (IaeFormattedItemPtr next = First->GetNextRealItem()) First = next.get();
  // Checked again because First may have just stepped onto Last. Trimming Last after that would
  // put it before First.
  if (First == Last) return;
  // An item of an empty paragraph has no text to go past, so offset 0 does not exclude it.
  if (last.AfterCharPos == 0 && !Last->GetEmptyParagraph())
    if (IaeFormattedItemPtr prev = Last->GetPrevRealItem()) Last = prev.get();
}

bool TaeInputManager::IsAllSelected() const {
  if (!CaretValid() || !FSelectionInfo.SelectAnchor.Item || !FSelectionInfo.Selecting()) return false;
  const TaeFormattedItemList& items = FTextFormatter->GetMeasuredItems();
  if (items.empty()) return false;
  IaeFormattedItem *first = nullptr, *last = nullptr;
  GetSelectedItemRange(first, last);
  // Compares items, not offsets within them.
  return first == items.front().get() && last == items.back().get();
}

// --- geometry for hosts ---------------------------------------------------------------------------------

ThxPointF TaeInputManager::GetScreenPoint(const TaeSelectionPoint& SelectionPoint) {
  if (!FTextFormatter || !FTextFormatter->Formatted() || !SelectionPoint.Item) return {};
  return FTextFormatter->GetXYFromSelectionPoint(SelectionPoint);
}

ThxPointF TaeInputManager::GetScreenPoint(IaeFormattedItem* Item) {
  return GetScreenPoint(TaeSelectionPoint{Item, 0});
}

ThxPointF TaeInputManager::GetScreenPointAlignText(IaeFormattedItem* Item) {
  // Covers PointAlignText too, where no item may be found at the given coordinates.
  if (!Item) return {};
  ThxPointF p = GetScreenPoint(Item);
  float offset = 0, height = 0;
  Item->GetCaretDims(offset, height);
  p.Y += offset + height;
  return p;
}

ThxPointF TaeInputManager::PointAlignText(const ThxPointF& Point) {
  if (!FTextFormatter || !FTextFormatter->Formatted()) return {};
  return GetScreenPointAlignText(FTextFormatter->GetItemPtrAtXY(Point.X, Point.Y));
}

ThxPointF TaeInputManager::PointAlignSelection() {
  return CaretValid() ? GetScreenPointAlignText(FSelectionInfo.CaretPos.Item) : ThxPointF{};
}

ThxRectF TaeInputManager::GetSelectedItemsLayoutBounds() {
  // A selection takes precedence over the caret's item; with neither, the rectangle is empty.
  if (SelectionExists()) return FTextFormatter->GetSelectedItemsBoundsForRenderer();
  if (CaretValid()) return FSelectionInfo.CaretPos.Item->GetLayoutBounds();
  return {};
}

void TaeInputManager::GetScreenEditorBoundingRect(ThxRectF& ScreenBounds) {
  ScreenBounds = ThxRectF{-1, -1, -1, -1};
  if (OnGetEditorScreenBounds) OnGetEditorScreenBounds(*this, ScreenBounds);
}

void TaeInputManager::GetScreenSelectionRect(ThxRectF& ScreenBounds) {
  // Stays at -1 on all sides when there is no handler to translate the points.
  ScreenBounds = ThxRectF{-1, -1, -1, -1};
  if (!OnTranslateEditorPointToScreen) return;
  const ThxRectF bounds = GetSelectedItemsLayoutBounds();
  ThxPointF topLeft{bounds.Left, bounds.Top}, bottomRight{bounds.Right, bounds.Bottom};
  // The handler changes one point in place, so the two corners are translated separately and the
  // rectangle is rebuilt from them.
  OnTranslateEditorPointToScreen(*this, topLeft);
  OnTranslateEditorPointToScreen(*this, bottomRight);
  ScreenBounds = ThxRectF{topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y};
}

void TaeInputManager::CenterCaretLine() {
  if (OnShouldCenterCaretLine) OnShouldCenterCaretLine(*this);
}

void TaeInputManager::CenterCaretLineForSpellcheck() {
  if (SelectionExists()) CenterCaretLine();
}

void TaeInputManager::UpdateTextFormatterParaIndex() {
  if (!FTextFormatter) return;
  // A paragraph is active only while a bare caret stands in it; a selection or a missing caret
  // gives -1.
  FTextFormatter->SetActiveParaIndex(
      CaretValid() && !SelectionExists() ? FSelectionInfo.CaretPos.Item->GetParagraphIndex() : -1);
}

// --- queries ----------------------------------------------------------------------------------------------

bool TaeInputManager::ItemIsEditable(const IaeFormattedItem* Item) const {
  // Any immutable type blocks editing, not just tags.
  return Item && Item->GetImmutableType() == TaeTextRunImmutableType::itNone;
}

bool TaeInputManager::PositionIsEditable(int32_t TextPos) const {
  if (!FTextData) return false;
  int32_t paragraph = -1, run = -1;
  const PaeTextRunAttributes found = FTextData->GetRunAtPos2(TextPos, paragraph, run);
  if (!found || found->ImmutableType != TaeTextRunImmutableType::itNone) return false;
  // Text in a paragraph marked hidden for WYSIWYG is editable in the other format modes only.
  if (FTextFormatter && FTextFormatter->FormatMode() == TaeFormatMode::fmWYSIWYG && paragraph >= 0 &&
      paragraph < FTextData->ParagraphCount() && FTextData->Paragraph(paragraph).WYSIWYGHidden())
    return false;
  return true;
}

bool TaeInputManager::PositionIsSuperSubNumber(int32_t TextPos) const {
  if (!FTextData) return false;
  int32_t paragraph = -1, run = -1;
  const PaeTextRunAttributes found = FTextData->GetRunAtPos2(TextPos, paragraph, run);
  if (!found || !found->Attributes) return false;
  if (!found->Attributes->IsSuperscript() && !found->Attributes->IsSubscript()) return false;
  // Goes by Unicode category, so "2", a Roman numeral character and "½" count as numbers, while a
  // superscript "a" does not.
  switch (u_charType(FTextData->GetCharAtIndex(TextPos))) {
    case U_DECIMAL_DIGIT_NUMBER:
    case U_LETTER_NUMBER:
    case U_OTHER_NUMBER:
      return true;
    default:
      return false;
  }
}

// The guard for most of this class's caret code: once it holds, both the formatter and the caret's
// item can be used without further null checks.
bool TaeInputManager::CaretValid() const {
  return FTextFormatter && FTextFormatter->Formatted() && FSelectionInfo.CaretPos.Item;
}

bool TaeInputManager::CaretValidEditPos() const {
  return CaretValid() && ItemIsEditable(FSelectionInfo.CaretPos.Item);
}

TaeSelectionPos TaeInputManager::CaretTextPos() const {
  return CaretValid() ? PosFromPoint(FSelectionInfo.CaretPos) : TaeSelectionPos{};
}

// Sets the caret without an undo step or notifications, unlike SetCaretPoint. A position that
// cannot be resolved leaves the caret without an item, so CaretValid turns false.
void TaeInputManager::SetCaretTextPos(const TaeSelectionPos& Value) {
  FSelectionInfo.CaretPos = PointFromPos(Value);
  FSelectionInfo.Deselect();
}

TaeSelectionPos TaeInputManager::SelectionAnchorPos() const {
  return CaretValid() ? PosFromPoint(FSelectionInfo.SelectAnchor) : TaeSelectionPos{};
}

// Selecting alone is not enough: the caret and the anchor must also both have an item in a
// formatted layout.
bool TaeInputManager::SelectionExists() const {
  return CaretValid() && FSelectionInfo.SelectAnchor.Item && FSelectionInfo.Selecting();
}

int32_t TaeInputManager::CaretParagraphIndex() const {
  return CaretValid() ? FSelectionInfo.CaretPos.Item->GetParagraphIndex() : -1;
}

int32_t TaeInputManager::CaretListIndex() const {
  if (!CaretValid()) return 0;
  const int32_t index = CaretParagraphIndex();
  const auto& bullets = FTextFormatter->FormattingBulletList();
  // The bullet list is indexed by paragraph; an index outside it gives level 0, the same answer as
  // without a caret.
  return index >= 0 && index < static_cast<int32_t>(bullets.size())
             ? bullets[static_cast<size_t>(index)].LevelIndex
             : 0;
}

bool TaeInputManager::CaretAtBeginningOfParagraph() const {
  if (!CaretValid()) return false;
  const TaeSelectionPoint& c = FSelectionInfo.CaretPos;
  // An empty paragraph counts as its own beginning and, in CaretAtEndingOfParagraph, can count as
  // its end too.
  return c.Item->GetEmptyParagraph() || (c.Item->GetFirstInParagraph() && c.AfterCharPos == 0);
}

bool TaeInputManager::CaretAtEndingOfParagraph() const {
  if (!CaretValid()) return false;
  const TaeSelectionPoint& c = FSelectionInfo.CaretPos;
  return c.Item->GetLastInParagraph() &&
         (c.Item->GetEmptyParagraph() || c.AfterCharPos >= TextLength(c.Item));
}

// Asks whether a line break comes right after the caret, instead of relying on the
// last-in-paragraph flag. At the end of a text with no break after it the answer is false.
bool TaeInputManager::CaretAtEndingOfParagraph2() const {
  if (!CaretValid()) return false;
  const TaeSelectionPoint& c = FSelectionInfo.CaretPos;
  if (!c.Item->GetEmptyParagraph() && c.AfterCharPos < TextLength(c.Item)) return false;
  IaeFormattedItemPtr next = c.Item->GetNextRealItem();
  return next && next->GetIsLineBreak();
}

bool TaeInputManager::DropPointValid() const {
  return FTextFormatter && FTextFormatter->Formatted() && FDragDroppingSelectionPoint.Item;
}

}  // namespace zv
