// The input manager's exchange of text with the rest of the desktop: the
// selected texts, copy, cut and paste through the editor's clipboard
// access, starting a drag of the selection, the drop point shown while
// something is dragged over the text, dropping, and moving the selection.
#include "HX.AdvEditClipboard.h"
#include "HX.AdvEditInputManager.h"

namespace zv {

// --- selected texts ------------------------------------------------------------------------------------

std::u16string TaeInputManager::SelectedRTF(bool ForDragDrop) const {
  int32_t first = 0, last = 0;
  // With nothing selected the result is the RTF of an empty document, not an empty string, unlike
  // the two plain getters below.
  if (!FTextData || !SelectedChars(first, last)) return TaeTextData().RTF();
  return FTextData->NewTextDataFromSection(first, last, ForDragDrop)->RTF();
}

std::u16string TaeInputManager::SelectedText(bool ForDragDrop) const {
  int32_t first = 0, last = 0;
  // The span includes both ends: a selection of one character has first equal to last.
  return FTextData && SelectedChars(first, last) ? FTextData->TextSpan(first, last, ForDragDrop) : u"";
}

std::u16string TaeInputManager::SelectedTextPlain(bool ForDragDrop) const {
  int32_t first = 0, last = 0;
  return FTextData && SelectedChars(first, last) ? FTextData->TextSpanPlain(first, last, ForDragDrop) : u"";
}

// A handler replaces the default entirely: whatever it leaves in the three strings is what gets
// copied or dragged. Without one, the Unicode and plain forms are the same SelectedTextPlain
// result.
void TaeInputManager::GetSelectedTexts(bool ForDragDrop, std::u16string& RTFText, std::u16string& Unicode,
                                       std::u16string& PlainText) {
  if (OnGetSelectedTexts) {
    OnGetSelectedTexts(*this, RTFText, Unicode, PlainText, ForDragDrop);
    return;
  }
  PlainText = Unicode = SelectedTextPlain(ForDragDrop);
  RTFText = SelectedRTF(ForDragDrop);
}

// --- clipboard ------------------------------------------------------------------------------------------

bool TaeInputManager::CanCopy() const { return SelectionExists(); }

bool TaeInputManager::CanCut() const { return !FReadOnly && !FDisallowUserEdit && SelectionExists(); }

bool TaeInputManager::CanPaste() const {
  return !FReadOnly && !FDisallowUserEdit && CaretValid() &&
         TaeAdvEditClipboard::ValidTextEditorClipboardData();
}

void TaeInputManager::Copy() {
  if (!CanCopy()) return;
  std::u16string rtf, unicode, plain;
  GetSelectedTexts(false, rtf, unicode, plain);
  TaeAdvEditClipboard::SetClipboardText(plain, rtf, unicode);
}

// Copy has to run before Delete, since it reads the selection that Delete removes. The scope
// groups the deletion under the one name "Cut".
void TaeInputManager::Cut() {
  if (!CanCut()) return;
  TaeUndoSeqScope seq(*this, false, u"im-clipboard-seq-begin", u"Cut");
  Copy();
  Delete(false, false);
}

void TaeInputManager::Paste() { Paste(TaePasteFlag::pfInternal); }

void TaeInputManager::Paste(TaePasteFlag PasteFlag) {
  if (!CanPaste()) return;
  bool isRTF = false;
  const std::u16string text =
      TaeAdvEditClipboard::GetClipboardText(PasteFlag == TaePasteFlag::pfPlain, isRTF);
  if (text.empty()) return;
  // Opened only once there is text to insert, so an empty clipboard returns before any undo
  // sequence begins.
  TaeUndoSeqScope seq(*this, false, u"im-clipboard-seq-begin", u"Paste");
  if (isRTF)
    PasteRTF(text, PasteFlag, false);
  else
    PasteText(false, text, false);
}

void TaeInputManager::DumpRTFSourceToClipboard() {
  if (!FTextData) return;
  const std::u16string rtf = FTextData->RTF();
  // The RTF source also goes in as the plain text, so that pasting as plain shows the markup
  // itself.
  TaeAdvEditClipboard::SetClipboardText(rtf, u"", rtf);
}

// --- drag and drop ----------------------------------------------------------------------------------------

void TaeInputManager::DoDrag() {
  if (!FDragBeginner) return;
  std::u16string rtf, unicode, plain;
  GetSelectedTexts(true, rtf, unicode, plain);
  FDragBeginner->BeginAdvEditTextDrag(plain, rtf, SourceID());
}

void TaeInputManager::UpdateDropPoint(const ThxPointF& DropPoint) {
  if (!FTextFormatter || !FTextFormatter->Formatted()) return;
  TaeSelectionPoint p = FTextFormatter->GetSelectionPointFromXY(DropPoint.X, DropPoint.Y, false);
  // Where no item is hit, the previous drop point stays as it was.
  if (!p.Item) return;
  SnapPointToTag(p, 2);
  NormalizeCaretPoint(p, true, false);
  // Compared after snapping and normalizing, so a drag that moves within the same text position
  // sends no further notice.
  if (p == FDragDroppingSelectionPoint) return;
  FDragDroppingSelectionPoint = p;
  DropPointMoved();
}

ThxPointF TaeInputManager::DropPointScreenPos() {
  // Without a valid drop point this gives the zero point, which alone can't be told from a real
  // position there; the height below is 0 then too.
  return DropPointValid() ? GetScreenPoint(FDragDroppingSelectionPoint) : ThxPointF{};
}

float TaeInputManager::DropPointScreenHeight() const {
  return DropPointValid() ? FDragDroppingSelectionPoint.Item->GetHeight() : 0;
}

void TaeInputManager::DropData(const std::u16string& Data, bool IsRTF, bool WantSelection) {
  if (!DropPointValid()) return;
  TaeUndoSeqScope seq(*this, false, u"im-droptext", u"Insert Text");
  LogCaret(true);
  // The caret takes the drop point before ClearDropPoint discards it. Deselecting matters as well:
  // the insertion replaces any selection, and would otherwise delete the text selected before the
  // drop.
  FSelectionInfo.CaretPos = FDragDroppingSelectionPoint;
  FSelectionInfo.Deselect();
  CaretMoved(false);
  ClearDropPoint();
  if (IsRTF)
    PasteRTF(Data, TaePasteFlag::pfInternal, WantSelection);
  else
    PasteText(false, Data, WantSelection);
  SelectionChanged();
}

void TaeInputManager::MoveSelectionToDropPoint() {
  if (!DropPointValid()) return;
  // A copy, because the drop point is cleared before the target is used, even when the move then
  // turns out to do nothing.
  const TaeSelectionPoint target = FDragDroppingSelectionPoint;
  ClearDropPoint();
  int32_t first = 0, last = 0;
  if (!SelectedChars(first, last)) return;
  // An index into the text as it is before the deletion; both branches below correct it for what
  // is removed in front of it.
  const int32_t at = PosFromPoint(target).TextDataCharIndex();
  if (at >= first && at <= last) return;  // onto itself
  TaeUndoSeqScope seq(*this, false, u"im-moveselection", u"Move Selection");
  LogCaret(false);
  if (first == last && FTextData->GetCharAtIndex(first) == kParaSeparator) {
    // A lone paragraph mark moves as the break it is: its paragraph joins
    // the next, and the break goes in at the drop point (as a drag of its
    // section it came out as a space, and the mark stayed).
    DeleteCharsLogged(first, last, false);
    // With the mark at 5, a drop at 12 becomes 11 once the mark is gone, while a drop at 3 stays
    // 3.
    FSelectionInfo.CaretPos = PointFromPos(TaeSelectionPos{at > last ? at - 1 : at, false});
    FSelectionInfo.Deselect();
    TypeLinefeed(false);
    if (ApplyingUndoAction()) return;
    SelectionChanged();
    CaretMoved(false);
    return;
  }
  // Taken before the deletion, since the section is read from the document itself.
  std::unique_ptr<TaeTextData> source = FTextData->NewTextDataFromSection(first, last, true);
  // How far the drop point moves back when the selection before it goes.
  int32_t shift = 0;
  // Drops inside the selection have returned already, so this means behind it. Selecting 5 to 9
  // and dropping at 20 gives a shift of 5 without paragraph marks, so the text goes in at 15. With
  // marks and a partial paragraph the shift is 4, and the text goes in at 16.
  if (at >= first) {
    if (FTextData->IsParaSeparatorInSelection(first, last))
      shift = last - first + (FTextData->IsPartialParagraph(first, last) ? 0 : 1);
    else
      shift = last - first + 1;
  }
  TaeSelectionPos deleted;
  DeleteSelectionLow(deleted, true);
  FSelectionInfo.Deselect();
  CheckParagraph(false);
  FSelectionInfo.CaretPos = PointFromPos(TaeSelectionPos{at - shift, false});
  // Collapses the selection onto the new caret, as InsertTextData would replace whatever was still
  // selected.
  FSelectionInfo.Deselect();
  // Passing true leaves the moved text selected at its new place.
  InsertTextData(*source, true);
  if (ApplyingUndoAction()) return;
  SelectionChanged();
  CaretMoved(false);
}

}  // namespace zv
