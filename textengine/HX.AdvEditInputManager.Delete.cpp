// The input manager's deletions: Backspace by code unit or by character
// cluster, forward Delete, the selection, to the start of the visual line,
// to the end of the paragraph and by words. A tag next to the caret goes
// whole; the document's last paragraph mark is never deleted. Every
// removal is logged with what it took out.
#include <unicode/utf16.h>

#include <algorithm>
#include <memory>

#include "HX.AdvEditInputManager.h"
#include "HX.PropertySet.h"

namespace zv {

namespace {

bool IsTag(const IaeFormattedItem* Item) {
  return Item && Item->GetImmutableType() == TaeTextRunImmutableType::itTagText;
}

int32_t TextLength(const IaeFormattedItem* Item) { return static_cast<int32_t>(Item->GetText().size()); }

void SetInt(IhxUndoActionPropSet& Action, const char16_t* Name, int32_t Value) {
  Action.PropSet().SetPropertyValue(Name, dtInt, ThxVariant::Int(Value));
}

template <class T>
void Keep(IhxUndoActionPropSet& Action, const char16_t* Name, std::unique_ptr<T> Object) {
  Action.ObjectDictionary()[Name] = std::shared_ptr<T>(std::move(Object));
}

}  // namespace

// --- logged document changes ----------------------------------------------------------------------------

void TaeInputManager::DeleteCharsLogged(int32_t First, int32_t Last, bool KeepEndOfParagraph) {
  const int32_t before = FTextData->TextDataLength();
  // The document's last paragraph mark is never deleted, also not as the
  // end of a selection: the paragraph it ends stays, with its attributes,
  // and inserting the deleted characters again gives the text back.
  if (Last >= before && FTextData->GetCharAtIndex(before) == kParaSeparator) Last = before - 1;
  // A range to the end of the text's unmarked last paragraph ends at its
  // last character: past it there is nothing, and a logged length past it
  // was undone as characters that were never there.
  Last = std::min(Last, before);
  if (Last < First) return;
  if (KeepEndOfParagraph && FTextData->IsParaSeparatorInSelection(First, Last)) {
    // One step that keeps the marks it names would log their removal too:
    // undo gave them back a second time.
    DeleteKeepingParagraphEnds(First, Last);
    return;
  }
  auto action = LogAction(u"im-deleteselection", u"Delete Selection");
  if (action) {
    std::unique_ptr<TaeTextData> taken = FTextData->NewTextDataFromSection(First, Last, false);
    // What is put back is what went: a range that ends inside a paragraph
    // (the text's unmarked last one too) takes no paragraph mark with it.
    if (taken->ParagraphCount() > 0 && FTextData->GetCharAtIndex(Last) != kParaSeparator) {
      TaeRawParagraph& end = taken->Paragraph(taken->ParagraphCount() - 1);
      if (end.EndsWithParaSeparator()) end.RemoveParaSeparator();
    }
    Keep(*action, u"textdata-object", std::move(taken));
    // A range from inside a paragraph through a later mark joins what
    // follows that mark to the paragraph it began in: the following
    // paragraph's own attributes are kept for the undo.
    if (!KeepEndOfParagraph && FTextData->GetCharAtIndex(Last) == kParaSeparator &&
        FTextData->GetIndexInParagraph(First) > 1) {
      const int32_t following = FTextData->GetParagraphAtCharIndex(Last) + 1;
      if (following < FTextData->ParagraphCount())
        Keep(*action, u"following-paragraph-object", FTextData->Paragraph(following).Clone());
    }
    SetInt(*action, u"pos", First);
    SetInt(*action, u"len", Last - First + 1);
    action->PropSet().SetPropertyValue(u"keep-end-par", dtBoolean, ThxVariant::Bool(KeepEndOfParagraph));
  }
  DeleteTextKeepingLastParagraph(First, Last - First + 1, KeepEndOfParagraph);
  NoteDocumentLengths(action.get(), before);
}

void TaeInputManager::DeleteTextKeepingLastParagraph(int32_t Index, int32_t Count, bool KeepEndOfParagraph) {
  const int32_t last = FTextData->ParagraphCount() - 1;
  const TaeRawParagraph* p = last >= 1 ? &FTextData->Paragraph(last) : nullptr;
  // The whole text of the unmarked last paragraph: the document would take
  // the paragraph away with it (the one before it then ends the text), and
  // putting the characters back would run them into that one.
  if (p && !p->EndsWithParaSeparator() && Index == FTextData->GetCharIndexForParagraph(last) &&
      Count == p->TextLength()) {
    TaeRawParagraph& emptied = FTextData->Paragraph(last);
    emptied.DeleteText(1, Count);
    if (emptied.EndsWithParaSeparator()) emptied.RemoveParaSeparator();
    return;
  }
  FTextData->DeleteText(Index, Count, KeepEndOfParagraph);
}

void TaeInputManager::DeleteKeepingParagraphEnds(int32_t First, int32_t Last) {
  const int32_t a = FTextData->GetParagraphAtCharIndex(First), b = FTextData->GetParagraphAtCharIndex(Last);
  if (a < 0 || b < a) return;
  const int32_t s = FTextData->GetIndexInParagraph(First), e = FTextData->GetIndexInParagraph(Last);
  auto start = [&](int32_t P) { return FTextData->GetCharIndexForParagraph(P); };
  auto length = [&](int32_t P) { return FTextData->Paragraph(P).TextLength(); };
  // From the end back, so that the positions before stay what they were.
  if (b > a) {
    if (e >= length(b))
      RemoveParagraphLogged(b);
    else if (e >= 1)
      DeleteCharsLogged(start(b), start(b) + e - 1, false);
    for (int32_t p = b - 1; p > a; --p) RemoveParagraphLogged(p);
  }
  // Paragraph a from s to the character before its mark; a whole one goes
  // when another paragraph stays.
  const int32_t beforeMark = start(a) + length(a) - 2;
  if (s == 1 && (b > a || FTextData->ParagraphCount() > 1))
    RemoveParagraphLogged(a);
  else if (beforeMark >= First)
    DeleteCharsLogged(First, beforeMark, false);
}

void TaeInputManager::RemoveParagraphLogged(int32_t Index) {
  const int32_t before = FTextData->TextDataLength();
  auto action = LogAction(u"im-delete-par", u"Delete Text");
  if (action) {
    Keep(*action, u"paragraph-object", ExactParagraphCopy(FTextData->Paragraph(Index)));
    SetInt(*action, u"paragraph-index", Index);
  }
  FTextData->DeleteParagraph(Index);
  NoteDocumentLengths(action.get(), before);
}

void TaeInputManager::JoinParagraphsLogged(int32_t Index) {
  const int32_t before = FTextData->TextDataLength();
  auto action = LogAction(u"im-combine-pars", u"Delete Text");
  if (action) {
    SetInt(*action, u"par1-index", Index);
    Keep(*action, u"par1-object", ExactParagraphCopy(FTextData->Paragraph(Index)));
    Keep(*action, u"par2-object", ExactParagraphCopy(FTextData->Paragraph(Index + 1)));
  }
  JoinParagraphsKeepingEnd(Index);
  NoteDocumentLengths(action.get(), before);
}

void TaeInputManager::JoinParagraphsKeepingEnd(int32_t Index) {
  if (Index < 0 || Index + 1 >= FTextData->ParagraphCount()) return;
  const bool unmarked = !FTextData->Paragraph(Index + 1).EndsWithParaSeparator();
  FTextData->ConcatenateFollowingParagraph(Index, false);
  TaeRawParagraph& joined = FTextData->Paragraph(Index);
  if (unmarked && joined.EndsWithParaSeparator()) joined.RemoveParaSeparator();
}

bool TaeInputManager::DeleteSelectionLow(TaeSelectionPos& Pos, bool KeepEndOfParagraph) {
  int32_t first = 0, last = 0;
  bool reversed = false;
  if (!CaretValid() ||
      !FTextFormatter->GetSelectionCharsFromSelectionInfo(FSelectionInfo, first, last, reversed)) {
    Pos = CaretTextPos();
    return false;
  }
  TaeUndoSeqScope seq(*this, true, u"im-deleteselection", u"Delete Selection");
  Pos = PosFromPoint(GetSelectionFirstPoint(FSelectionInfo));
  DeleteCharsLogged(first, last, KeepEndOfParagraph);
  FTextFormatter->ClearSelectionInfoForRenderer();
  return true;
}

// The characters between the anchor and the caret, when there are any in
// the text and the anchor's item may be edited.
bool TaeInputManager::DeleteStepRange() {
  int32_t first = 0, last = 0;
  bool reversed = false;
  if (FTextFormatter->GetSelectionCharsFromSelectionInfo(FSelectionInfo, first, last, reversed) &&
      first <= FTextData->TextDataLength() && ItemIsEditable(FSelectionInfo.SelectAnchor.Item)) {
    DeleteCharsLogged(first, std::min(last, FTextData->TextDataLength()), false);
    return true;
  }
  return false;
}

bool TaeInputManager::DeleteTagAtCaret(bool Backspace, TaeSelectionPos& Pos) {
  const TaeSelectionPoint old = FSelectionInfo.CaretPos;
  TaeSelectionPoint p = old;
  if (Backspace) {
    IaeFormattedItemPtr prev = p.AfterCharPos == 0 ? p.Item->GetPrevVisibleItem() : nullptr;
    if (IsTag(prev.get())) p = TaeSelectionPoint{prev.get(), 0};
    if (IsTag(p.Item)) SnapPointToTag(p, 0);
  } else {
    IaeFormattedItemPtr next = p.AfterCharPos >= TextLength(p.Item) ? p.Item->GetNextVisibleItem() : nullptr;
    if (IsTag(next.get())) p = TaeSelectionPoint{next.get(), 0};
    if (IsTag(p.Item)) SnapPointToTag(p, 1);
  }
  if (p.Equivalent(old)) return false;
  FSelectionInfo.SelectAnchor = old;
  FSelectionInfo.CaretPos = p;
  return DeleteSelectionLow(Pos, false);
}

// --- Backspace and Delete ----------------------------------------------------------------------------------

void TaeInputManager::Delete(bool Backspace, bool ForceClusterSelection) {
  if (!CaretValid()) return;
  TaeUndoSeqScope seq(*this, true, u"im-delete", u"Delete Text");
  LogCaret(true);
  if (Backspace) {
    PullBackSelectionEndFromLineBreak(true);
    // Typing on continues with the attributes of the character deleted.
    UpdateCaretAttributes(false);
  }
  TaeSelectionPos pos;
  const bool selectionDeleted = DeleteSelectionLow(pos, false);
  if (!selectionDeleted && !DeleteTagAtCaret(Backspace, pos)) {
    const TaeSelectionPoint caret = FSelectionInfo.CaretPos;
    const TaeSelectionPos caretPos = CaretTextPos();
    const int32_t paragraph = caret.Item->GetParagraphIndex();
    if (!Backspace) {
      if (!SelectionExists() && caret.Item->GetEmptyParagraph()) {
        if (paragraph >= FTextData->ParagraphCount() - 1) return;
        pos = caretPos;
        RemoveParagraphLogged(paragraph);
      } else {
        pos = caretPos;
        FSelectionInfo.SelectAnchor =
            FTextFormatter->SelectionPointAdvance(FSelectionInfo, false, true, true);
        if (!FSelectionInfo.SelectAnchor.Item || !DeleteStepRange()) {
          FSelectionInfo.Deselect();
          return;
        }
      }
    } else if (CaretAtBeginningOfParagraph()) {
      const int32_t before = caretPos.TextDataCharIndex() - 1;
      if ((before >= 1 && !PositionIsEditable(before)) || paragraph <= 0) return;
      const int32_t previousLast = FTextData->GetCharIndexForParagraph(paragraph) - 1;
      if (caret.Item->GetEmptyParagraph()) {
        pos = TaeSelectionPos{previousLast, true};
        RemoveParagraphLogged(paragraph);
      } else {
        pos = TaeSelectionPos{previousLast, false};
        JoinParagraphsLogged(paragraph - 1);
      }
    } else {
      const int32_t p = caretPos.AfterChar ? caretPos.TextPos : caretPos.TextPos - 1;
      if (p < 1 || p > FTextData->TextDataLength() || !PositionIsEditable(p)) return;
      if (ForceClusterSelection) {
        FSelectionInfo.CaretPos = FTextFormatter->SelectionPointRetire(FSelectionInfo, false, true);
        pos = CaretTextPos();
        if (!FSelectionInfo.CaretPos.Item || !DeleteStepRange()) {
          FSelectionInfo.CaretPos = caret;
          FSelectionInfo.Deselect();
          return;
        }
      } else {
        // One code unit, except that the two halves of a surrogate pair
        // go together: half a character is not text.
        int32_t first = p;
        if (p > 1 && U16_IS_TRAIL(FTextData->GetCharAtIndex(p)) &&
            U16_IS_LEAD(FTextData->GetCharAtIndex(p - 1)))
          first = p - 1;
        const int32_t count = p - first + 1;
        DeleteCharsLogged(first, p, false);
        pos = caretPos;
        if (TextLength(caret.Item) == count && caret.Item->GetFirstInParagraph() && pos.AfterChar)
          pos = TaeSelectionPos{pos.TextPos - (count - 1), false};
        else
          pos.TextPos -= count;
        if (pos.TextPos < 0) pos.TextPos = 0;
      }
    }
  }
  CheckParagraph(false);
  FSelectionInfo.CaretPos = PointFromPos(pos);
  if (FSelectionInfo.CaretPos.Item && FSelectionInfo.CaretPos.Item->GetIsLineBreak() &&
      FSelectionInfo.CaretPos.AfterCharPos >= 1)
    FSelectionInfo.CaretPos.AfterCharPos = 0;
  FSelectionInfo.Deselect();
  LogCaret(true);
  if (ApplyingUndoAction()) return;
  TextChanged();
  CaretMoved(Backspace);
  if (Backspace) UpdateCaretDims();
  if (selectionDeleted) SelectionChanged();
}

void TaeInputManager::BackspaceByDecomposing() {
  if (!FDisallowUserEdit) Delete(true, false);
}

void TaeInputManager::BackspaceWholeCharacter() {
  if (!FDisallowUserEdit) Delete(true, true);
}

void TaeInputManager::Delete() {
  if (!FDisallowUserEdit) Delete(false, true);
}

// --- larger deletions
// ---------------------------------------------------------------------------------------

void TaeInputManager::DeleteToPoint(const TaeSelectionPoint& Point, const std::u16string& Tag,
                                    const std::u16string& Name) {
  EndWordTyping();
  FNavigatingX = -1.0f;
  TaeUndoSeqScope seq(*this, false, Tag, Name);
  LogCaret(true);
  FSelectionInfo.SelectAnchor = FSelectionInfo.CaretPos;
  FSelectionInfo.CaretPos = Point;
  Delete(true, false);
}

void TaeInputManager::DeleteToBeginningOfLine() {
  if (!CaretValid() || FDisallowUserEdit) return;
  const TaeSelectionPoint p = FTextFormatter->SelectionPointVisualLineStart(FSelectionInfo.CaretPos);
  if (!p.Item || p.Equivalent(FSelectionInfo.CaretPos)) return;
  TaeUndoSeqScope seq(*this, false, u"del-to-beginning-of-line", u"Delete to Beginning of Line");
  LogCaret(true);
  FSelectionInfo.Deselect();
  NavLineStart(true);
  Delete(true, false);
}

void TaeInputManager::DeleteToEndOfParagraph() {
  if (!CaretValid() || FDisallowUserEdit) return;
  TaeSelectionPoint p = FTextFormatter->SelectionPointParaEnd(FSelectionInfo.CaretPos, false);
  if (!p.Item || p.Equivalent(FSelectionInfo.CaretPos)) return;
  if (p.Item->GetIsLineBreak()) p.AfterCharPos = 0;
  if (p.Equivalent(FSelectionInfo.CaretPos)) return;
  DeleteToPoint(p, u"del-to-end-of-paragraph", u"Delete to End of Paragraph");
}

void TaeInputManager::DeleteWord(bool Forward) {
  if (!CaretValid() || FDisallowUserEdit) return;
  const TaeSelectionInfo fromCaret{FSelectionInfo.CaretPos, FSelectionInfo.CaretPos};
  const TaeSelectionPoint p = Forward ? FTextFormatter->SelectionPointAdvance(fromCaret, true, true, false)
                                      : FTextFormatter->SelectionPointRetire(fromCaret, true, false);
  // Nothing lies ahead (behind) of the caret at the end (start) of the
  // text: the point found there is not past it, and deleting towards it
  // took the text's last letter.
  if (!p.Item || p.Equivalent(FSelectionInfo.CaretPos)) return;
  const int32_t end = FTextData->TextDataLength() + 1;
  const int32_t to = std::min(PosFromPoint(p).TextDataCharIndex(), end);
  const int32_t from = CaretTextPos().TextDataCharIndex();
  if (Forward ? to <= from : to >= from) return;
  DeleteToPoint(p, u"del-word", u"Delete Word");
}

void TaeInputManager::DeleteWordBackward() { DeleteWord(false); }

void TaeInputManager::DeleteWordForward() { DeleteWord(true); }

}  // namespace zv
