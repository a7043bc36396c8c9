// The input manager's live spelling: the suspect words of the live speller
// marked in the document for the renderer's underline, the word being
// typed left alone, ignore-once and ignore-all, and the operations of the
// spelling popup menu.
#include <algorithm>

#include "HX.AdvEditInputManager.h"
#include "HX.Strings.h"

namespace zv {

// A new speller leaves the present marks until the next DoLiveSpellcheck; removing the speller
// clears them at once if the text is formatted.
void TaeInputManager::SetLiveSpeller(IaeSpellerPtr Value) {
  if (Value == FLiveSpeller) return;
  FLiveSpeller = std::move(Value);
  // ClearLiveSpelling stands last in the test because it acts: it runs only once the speller is
  // gone and the text is formatted, and its answer decides whether a refresh is needed.
  if (FLiveSpeller || !FTextFormatter || !FTextFormatter->Formatted() || !ClearLiveSpelling()) return;
  if (SelectionExists())
    RefreshKeepSelection(false);
  else
    RefreshKeepCaret(false);
}

std::u16string TaeInputManager::GetMisspelledWord(int32_t WordIndex) const {
  // A negative index is refused as one past the end: neither names a word.
  if (WordIndex < 0 || WordIndex >= MisspelledWordCount())
    throw Exception("WordIndex out of range on call to GetMisspelledWord");
  return FMisspelledWords[static_cast<size_t>(WordIndex)].Word;
}

// Mark is an index into FMisspelledWords, or -2 for an ignored word. Positions count from 1, so a
// smaller one is refused along with an empty range.
void TaeInputManager::MarkSpelling(int32_t Position, int32_t Length, int32_t Mark) {
  if (!FTextData || Length <= 0 || Position < 1) return;
  for (TaeTextAttributes* run : FTextData->AttributeModificationRunArray(Position, Length))
    run->SetMisspelled(Mark);
}

// The marks in the text index the word list, so both are emptied together. The result lets callers
// skip a refresh when nothing was there.
bool TaeInputManager::ClearLiveSpelling() {
  bool changed = !FMisspelledWords.empty();
  FMisspelledWords.clear();
  if (FTextData && FTextData->ClearMisspellings()) changed = true;
  return changed;
}

// Pulls suspect words from the speller until it returns an empty one. DoLiveSpellcheck has checked
// the speller and the text and has cleared the old list, so indexes start at 0. Ignored words do
// not count in the result.
bool TaeInputManager::MarkMisspelledWords() {
  IaeSpellerParserPtr parser = FLiveSpeller->ParsingEngine_New(*this);
  if (!parser) return false;
  FLiveSpeller->ParsingEngine_InitializeForLiveSpelling(*parser);
  bool marked = false;
  for (;;) {
    int32_t position = 0;
    const std::u16string word = FLiveSpeller->ParsingEngine_NextSuspectWord(*parser, position);
    if (word.empty()) break;
    const int32_t length = static_cast<int32_t>(word.size());
    if (UserIsTypingWordInPosition(position, length)) continue;
    // Both the first and the last character must be ignored: for a word of 5 at 10, positions 10
    // and 14.
    bool ignored = SpellingIgnoredByPosition(position) && SpellingIgnoredByPosition(position + length - 1);
    if (!ignored && FTextData->SpellIgnoreAllWords().IndexOf(word) >= 0) {
      MarkSpelling(position, length, -2);
      ignored = true;
    }
    if (ignored) continue;
    marked = true;
    FMisspelledWords.push_back(TMisspelledWord{word, position});
    // The push comes first, so the new entry's index is the size less 1: the third word found gets
    // mark 2.
    MarkSpelling(position, length, static_cast<int32_t>(FMisspelledWords.size()) - 1);
  }
  return marked;
}

void TaeInputManager::DoLiveSpellcheck() {
  if (!FLiveSpeller || !FTextData || !FTextFormatter || !FTextFormatter->Formatted() ||
      FTextData->ParagraphCount() == 0)
    return;
  const bool cleared = ClearLiveSpelling();
  const bool marked = FLiveSpeller->WantLiveSpelling() && MarkMisspelledWords();
  if (!cleared && !marked) return;
  // Refreshing the marks is no user edit, so its caret moves stay out of the undo log. The catch
  // block keeps the disable and enable calls paired when a refresh throws.
  DisableUndoLog();
  try {
    if (!CaretValid()) CaretMoveToStart();
    if (SelectionExists())
      RefreshKeepSelection(true);
    else
      RefreshKeepCaret(true);
  } catch (...) {
    EnableUndoLog();
    throw;
  }
  EnableUndoLog();
  if (OnForceInvalidate) OnForceInvalidate(*this);
}

// Compares the caret's item with the word; the item may run one character past it. For a word of 5
// at 10 and an item of 6 at 10, 15 >= 15 holds; with an item of 7 it does not.
bool TaeInputManager::UserIsTypingWordInPosition(int32_t StartPos, int32_t Len) const {
  if (!FTypingWord || !CaretValid()) return false;
  const IaeFormattedItem* item = FSelectionInfo.CaretPos.Item;
  const int32_t offset = item->GetOffsetInText();
  return offset >= StartPos && StartPos + Len >= offset + static_cast<int32_t>(item->GetText().size()) - 1;
}

// Gives the raw mark, so an ignored word answers -2 and anything below 0 names no listed word.
int32_t TaeInputManager::MisspelledWordIndexAtCaret() const {
  if (!CaretValid()) return -1;
  const TaeTextAttributes* attributes = FSelectionInfo.CaretPos.Item->GetAttributes();
  return attributes ? attributes->Misspelled() : -1;
}

void TaeInputManager::ReplaceMisspelledWord(int32_t WordIndex, const std::u16string& NewWord) {
  if (WordIndex < 0 || WordIndex >= MisspelledWordCount())
    throw Exception("WordIndex out of bounds on call to ReplaceMisspelledWord");
  const TMisspelledWord& found = FMisspelledWords[static_cast<size_t>(WordIndex)];
  const int32_t start = found.Position;
  const int32_t length = static_cast<int32_t>(found.Word.size());
  // The word must fit in the text: with a text length of 14, 5 characters at 10 just fit, as 15
  // equals 14 + 1.
  if (!FTextData || start < 1 || start + length > FTextData->TextLength() + 1) return;
  // The text may have changed since the check: only the word itself is replaced.
  if (FTextData->TextSpan(start, start + length - 1, false) != found.Word) return;
  TaeUndoSeqScope seq(*this, false, u"im-replaceword", u"Replace Word");
  SetSelection(start, length);
  InsertText(false, NewWord, false);
  // The caret goes after the last new character: 6 characters at 10 give position 15.
  FSelectionInfo.CaretPos =
      PointFromPos(TaeSelectionPos{start + static_cast<int32_t>(NewWord.size()) - 1, true});
  FSelectionInfo.Deselect();
}

// An index out of range is passed over here, where ReplaceMisspelledWord throws. The list entry
// stays, so the other words' indexes still match their marks.
void TaeInputManager::IgnoreMisspelledWordOnce(int32_t WordIndex) {
  if (WordIndex < 0 || WordIndex >= MisspelledWordCount()) return;
  const TMisspelledWord& found = FMisspelledWords[static_cast<size_t>(WordIndex)];
  MarkSpelling(found.Position, static_cast<int32_t>(found.Word.size()), -2);
}

void TaeInputManager::IgnoreMisspelledWordAll(const std::u16string& IgnoreWord) {
  if (FTextData) FTextData->SpellIgnoreAllWords().Add(IgnoreWord);
}

void TaeInputManager::IgnoreSpellingSelected(bool All) {
  int32_t first = 0, last = 0;
  if (!FTextData || !SelectedChars(first, last)) return;
  // The range includes both ends, so 4 to 8 is a length of 5. With All, the trimmed selection is
  // stored as one entry.
  if (All)
    FTextData->SpellIgnoreAllWords().Add(Trim(FTextData->TextSpan(first, last, false)));
  else
    MarkSpelling(first, last - first + 1, -2);
}

bool TaeInputManager::SpellingIgnoredByPosition(int32_t CharPos) const {
  const TaeTextAttributes* attributes = FTextData ? FTextData->GetAttributesAtPos(CharPos) : nullptr;
  return attributes && attributes->SpellingIgnored();
}

bool TaeInputManager::SpellingIgnoredByWord(const std::u16string& Text) const {
  return FTextData && FTextData->SpellIgnoreAllWords().IndexOf(Trim(Text)) >= 0;
}

void TaeInputManager::WordAround(const TaeSelectionPoint& Point, std::u16string& Text,
                                 ThxPointF& BottomLeft) {
  TaeSelectionPoint left, right;
  FTextFormatter->SelectionPointExpandToWord(Point, left, right);
  if (!left.Item || !right.Item) return;
  int32_t first = 0, last = 0;
  bool reversed = false;
  // A temporary selection turns the two points into a character range and leaves the user's
  // selection alone. On failure the outputs are not written, which is why the callers clear them
  // first.
  if (!FTextFormatter->GetSelectionCharsFromSelectionInfo(TaeSelectionInfo{left, right}, first, last,
                                                          reversed))
    return;
  Text = Trim(FTextData->TextSpanPlain(first, last, false));
  BottomLeft = left.Item->GetBottomLeftMenuPos();
}

void TaeInputManager::GetWordAtCaret(std::u16string& Text, ThxPointF& BottomLeft) {
  Text.clear();
  BottomLeft = ThxPointF{};
  if (CaretValid()) WordAround(FSelectionInfo.CaretPos, Text, BottomLeft);
}

void TaeInputManager::GetWordAtPoint(float X, float Y, bool RequireHit, std::u16string& Text,
                                     ThxPointF& BottomLeft) {
  Text.clear();
  BottomLeft = ThxPointF{};
  if (!FTextData || !FTextFormatter || !FTextFormatter->Formatted()) return;
  IaeFormattedItem* item = FTextFormatter->GetItemPtrAtXY(X, Y);
  if (!item) return;
  if (item->GetIsLineBreak())
    if (IaeFormattedItemPtr prev = item->GetPrevVisibleItem()) item = prev.get();
  if (RequireHit) {
    const ThxRectF bounds = item->GetLayoutBounds();
    const float grow = item->GetLinePixelHeight() / 2;
    if (X < bounds.Left - grow || X > bounds.Right + grow || Y < bounds.Top - grow ||
        Y > bounds.Bottom + grow)
      return;
  }
  WordAround(TaeSelectionPoint{item, 0}, Text, BottomLeft);
}

void TaeInputManager::SpellDialogEnsureVisible() {
  if (OnSpellDialogEnsureVisible) OnSpellDialogEnsureVisible(*this);
}

}  // namespace zv
