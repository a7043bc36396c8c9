// The input manager's insertions: typed characters (with overwrite mode),
// plain text, whole documents and RTF from elsewhere, tags and other
// immutable objects, and the split of a paragraph by Enter. Each replaces
// the selection, is one undo sequence and leaves the caret after what it
// put in.
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <memory>

#include "HX.AdvEditInputManager.h"
#include "HX.AdvEditRTF.h"
#include "HX.AdvEditTextUtils.h"
#include "HX.PropertySet.h"

namespace zv {

namespace {

bool ContainsLetterOrDigit(const std::u16string& Text) {
  for (size_t i = 0; i < Text.size();) {
    UChar32 c;
    U16_NEXT(Text.data(), i, Text.size(), c);
    if (u_isalnum(c)) return true;
  }
  return false;
}

// A single character that attaches to the one before it: overwrite mode
// does not let it replace the next character.
bool JoinsThePreviousCharacter(const std::u16string& Text) {
  if (Text.size() != 1) return false;
  switch (u_charType(Text[0])) {
    case U_SURROGATE:
    case U_MODIFIER_LETTER:
    case U_COMBINING_SPACING_MARK:
    case U_NON_SPACING_MARK:
      return true;
    default:
      return false;
  }
}

void SetInt(IhxUndoActionPropSet& Action, const char16_t* Name, int32_t Value) {
  Action.PropSet().SetPropertyValue(Name, dtInt, ThxVariant::Int(Value));
}
void SetBool(IhxUndoActionPropSet& Action, const char16_t* Name, bool Value) {
  Action.PropSet().SetPropertyValue(Name, dtBoolean, ThxVariant::Bool(Value));
}
void SetText(IhxUndoActionPropSet& Action, const char16_t* Name, const std::u16string& Value) {
  Action.PropSet().SetPropertyValue(Name, dtStr, ThxVariant::Text(Value));
}

}  // namespace

// --- shared steps -----------------------------------------------------------------------------------

void TaeInputManager::PullBackSelectionEndFromLineBreak(bool OnlyLastParagraphMark) {
  if (!SelectionExists()) return;
  TaeSelectionPoint& last = GetSelectionLastPoint(FSelectionInfo);
  if (!last.Item->GetIsLineBreak()) return;
  if (OnlyLastParagraphMark && last.Item->GetNextRealItem()) return;
  last.AfterCharPos = 0;
}

void TaeInputManager::DeleteSelectionForInsert() {
  TaeSelectionPos start;
  if (!SelectionExists() || !DeleteSelectionLow(start, false)) return;
  CheckParagraph(false);
  FSelectionInfo.CaretPos = PointFromPos(start);
  FSelectionInfo.Deselect();
}

bool TaeInputManager::PrepareInsert(TaeSelectionPos& Pos, bool& InEmptyParagraph, bool DeleteLineBreak) {
  if (!CaretValid()) CaretMoveToEnd();
  if (!CaretValid()) return false;
  FNavigatingX = -1.0f;
  LogCaret(true);
  // The paragraph mark at the selection's end survives unless the new
  // text brings its own.
  if (!DeleteLineBreak) PullBackSelectionEndFromLineBreak(false);
  if (SelectionExists()) {
    DeleteSelectionForInsert();
    LogCaret(true);
  }
  if (!CaretValid()) return false;
  const IaeFormattedItem* item = FSelectionInfo.CaretPos.Item;
  InEmptyParagraph = !item || item->GetEmptyParagraph();
  Pos = CaretTextPos();
  ResumeSpellingAtCaret();
  return true;
}

void TaeInputManager::PlaceCaretAfterInsert(TaeSelectionPos Pos, bool InEmptyParagraph, bool WantSelection,
                                            int32_t Length) {
  if (Pos.TextPos == 0) Pos = TaeSelectionPos{1, false};
  const TaeSelectionPos start = Pos;
  TaeSelectionPos end;
  if (InEmptyParagraph) {
    end = TaeSelectionPos{Pos.TextPos + Length - 1, true};
  } else {
    end = TaeSelectionPos{Pos.TextPos + Length, Pos.AfterChar};
    if (!Pos.AfterChar && end.TextPos > 1) end = TaeSelectionPos{end.TextPos - 1, true};
  }
  CheckParagraph(false);
  FSelectionInfo.CaretPos = PointFromPos(end);
  // After an inserted line break the caret is on the next line, so that
  // typing goes on after the break.
  NormalizeCaretPoint(FSelectionInfo.CaretPos, true, true);
  if (WantSelection)
    FSelectionInfo.SelectAnchor = PointFromPos(start);
  else
    FSelectionInfo.Deselect();
  LogCaret(false);
  if (ApplyingUndoAction()) return;
  TextChanged();
  CaretMoved(true);
}

void TaeInputManager::ResumeSpellingAtCaret() {
  if (!CaretValid() || !FTextData) return;
  const TaeTextAttributes* attributes = FSelectionInfo.CaretPos.Item->GetAttributes();
  if (!attributes || !attributes->SpellingIgnored()) return;
  FCaretTextAttributes->SetMisspelled(-1);
  int32_t paragraph = -1, run = -1;
  const int32_t at = std::max(CaretTextPos().TextPos, 1);
  if (!FTextData->GetRunAtPos2(at, paragraph, run) || paragraph < 0 || run < 0) return;
  TaeTextRunAttributeList& runs = FTextData->Paragraph(paragraph).RunAttributeList();
  auto resume = [&](int32_t index) {
    if (index < 0 || index >= runs.RunCount() || !runs.ReadRunAttributes(index).SpellingIgnored())
      return false;
    runs.GetRunAttributes(index)->SetMisspelled(-1);
    return true;
  };
  if (!resume(run)) return;
  for (int32_t i = run - 1; resume(i); --i) {
  }
  for (int32_t i = run + 1; resume(i); ++i) {
  }
}

// --- typing and plain text --------------------------------------------------------------------------

namespace {

// Text whose breaks split paragraphs: U+2029, and CR, LF or CR LF, which
// the document turns into paragraph marks.
bool BringsParagraphMark(const std::u16string& Text) {
  return Text.find_first_of(u"\u2029\r\n") != std::u16string::npos;
}

}  // namespace

// Typed text made whole: a pending first half of a surrogate pair goes in
// front, a first half at the end waits for its second, and a second half
// with nothing before it is dropped.
std::u16string TaeInputManager::JoinTypedSurrogates(const std::u16string& Text) {
  std::u16string text = Text;
  if (FPendingLeadSurrogate && !text.empty() && U16_IS_TRAIL(text.front())) text.insert(text.begin(), FPendingLeadSurrogate);
  FPendingLeadSurrogate = 0;
  if (!text.empty() && U16_IS_TRAIL(text.front())) text.erase(text.begin());
  if (!text.empty() && U16_IS_LEAD(text.back())) {
    FPendingLeadSurrogate = text.back();
    text.pop_back();
  }
  return text;
}

void TaeInputManager::InsertText(bool UserTyped, const std::u16string& Typed, bool WantSelection) {
  // Each half of a pair typed on its own would be a character of its own
  // in the log, and come back as two broken halves on redo.
  const std::u16string Text = UserTyped && !ApplyingUndoAction() ? JoinTypedSurrogates(Typed) : Typed;
  if (UserTyped && Text.empty() && !Typed.empty()) return;
  TaeUndoSeqScope seq(*this, UserTyped, u"im-typing", u"Typing");
  // Overwrite mode selects the next character so that the typed one
  // replaces it. A replayed insertion finds that character already gone.
  bool overwriting = false;
  if (UserTyped && FOverwriteMode && !ApplyingUndoAction() && CaretValid() && !SelectionExists() &&
      !CaretAtEndingOfParagraph() && !FSelectionInfo.CaretPos.Item->GetIsLineBreak() && !Text.empty() &&
      !JoinsThePreviousCharacter(Text)) {
    NavAdvance(true, false);
    overwriting = SelectionExists();
  }
  TaeSelectionPos pos;
  bool inEmptyParagraph = false;
  if (!PrepareInsert(pos, inEmptyParagraph, BringsParagraphMark(Text))) return;
  FTypingWord = UserTyped && ContainsLetterOrDigit(Text);
  const int32_t at = pos.TextDataCharIndex();
  auto action = LogAction(u"im-typing", u"Typing");
  if (action) {
    SetText(*action, u"text", Text);
    SetBool(*action, u"user-typed", UserTyped);
    SetBool(*action, u"want-selection", WantSelection);
    SetInt(*action, u"pos", at);
  }
  // The document folds CR LF into one mark: what is logged, undone and
  // selected is what it gained.
  const int32_t before = FTextData->TextDataLength();
  // The text's last paragraph carries no mark; typed into it, the
  // document's insertion would give it one (a character more than was
  // typed, which a replay of the typing would not give again).
  const bool lastUnmarked = LastParagraphUnmarked();
  FTextData->InsertText(Text, at, pos.AfterChar && !overwriting, FCaretTextAttributes.get());
  KeepLastParagraphUnmarked(lastUnmarked, Text.find(kParaSeparator) != std::u16string::npos);
  const int32_t length = FTextData->TextDataLength() - before;
  if (action) {
    SetInt(*action, u"len", length);
    NoteDocumentLengths(action.get(), before);
  }
  PlaceCaretAfterInsert(pos, inEmptyParagraph, WantSelection, length);
}

void TaeInputManager::PasteText(bool UserTyped, const std::u16string& Text, bool WantSelection) {
  if (OnPasteText)
    OnPasteText(*this, UserTyped, Text, WantSelection);
  else
    InsertText(UserTyped, Text, WantSelection);
}

// --- documents and RTF ------------------------------------------------------------------------------

void TaeInputManager::ScrubInsertedRuns(const TaeTextData& Source, int32_t At, int32_t Length) {
  if (Length <= 0) return;
  TaeTextData& text = *FTextData;
  const TaeTextAttributes& caret = *FCaretTextAttributes;
  if (Source.ExternalFormattedTextSource() && FScrubExternalParagraphAttributes) {
    const int32_t first = text.GetParagraphAtCharIndex(At);
    const int32_t last = text.GetParagraphAtCharIndex(At + Length);
    if (first >= 0)
      for (int32_t i = first + 1; i <= last && i < text.ParagraphCount(); ++i)
        text.Paragraph(i).ParagraphAttributes().Assign(text.Paragraph(first).ReadParagraphAttributes());
  }
  for (TaeTextAttributes* run : text.AttributeModificationRunArray(At, Length)) {
    if (Source.ExternalFormattedTextSource()) {
      if (FScrubExternalFonts) {
        run->SetSizeDefault();
        run->SetFontDefault();
        run->SetColorDefault();
        run->AssignForPaste(caret);
        run->FontSizeReset();
      }
      run->SetTemplateStyle(caret.TemplateStyle());
      continue;
    }
    if (run->TemplateStyle() == caret.TemplateStyle() || !OnIsValidTemplateStyleMix) continue;
    bool valid = true;
    OnIsValidTemplateStyleMix(*this, caret.TemplateStyle(), run->TemplateStyle(), valid);
    if (valid) continue;
    run->SetSizeDefault();
    run->SetFontDefault();
    run->AssignForPaste(caret);
    run->SetTemplateStyle(caret.TemplateStyle());
  }
}

// The source's final paragraph mark joins its last paragraph with the text
// after the insert point, so that a pasted whole paragraph adds no empty one.
// The paragraph at the insert point keeps its attributes, so that deleting
// what went in gives it back.
void TaeInputManager::MergeInsertedParagraphMark(int32_t At, int32_t Gained, bool KeepLastParagraph,
                                                 bool AtParagraphStart) {
  if (!KeepLastParagraph || Gained <= 0) return;
  const int32_t mark = At + Gained - 1;
  if (FTextData->GetCharAtIndex(mark) != kParaSeparator) return;
  const int32_t paragraph = FTextData->GetParagraphAtCharIndex(mark);
  if (paragraph < 0 || paragraph + 1 >= FTextData->ParagraphCount()) return;
  // The paragraph the source went into keeps its attributes: the one after
  // the source when it went in at a paragraph's start, else the one before.
  if (AtParagraphStart)
    FTextData->ConcatenateIntoFollowingParagraph(paragraph);
  else
    FTextData->ConcatenateFollowingParagraph(paragraph, false);
}

void TaeInputManager::InsertTextData(const TaeTextData& SourceTextData, bool WantSelection) {
  int32_t length = SourceTextData.TextDataLength();
  // A final separator merges with the paragraph at the insert point.
  const bool keepLastParagraph = SourceTextData.EndsWithParaSeparator();
  if (keepLastParagraph) --length;
  TaeUndoSeqScope seq(*this, false, u"im-inserttextdata", u"Insert Text Data (low)");
  TaeSelectionPos pos;
  bool inEmptyParagraph = false;
  if (!PrepareInsert(pos, inEmptyParagraph, SourceTextData.StartsWithParaSeparator())) return;
  const int32_t at = pos.TextDataCharIndex();
  auto logged = LogAction(u"im-inserttextdata", u"Insert Text Data (low)");
  if (auto* action = logged.get()) {
    action->ObjectDictionary()[u"textdata-object"] = std::shared_ptr<TaeTextData>(SourceTextData.Clone());
    SetInt(*action, u"pos", at);
    SetInt(*action, u"len", length);
    SetBool(*action, u"want-selection", WantSelection);
  }
  // The length logged and selected is what the document gained, whether
  // or not its insertion merged the source's final paragraph mark.
  const int32_t before = FTextData->TextDataLength();
  const bool atParagraphStart = FTextData->GetIndexInParagraph(at) <= 1;
  FTextData->InsertTextData(SourceTextData, at, keepLastParagraph, false, nullptr, false);
  MergeInsertedParagraphMark(at, FTextData->TextDataLength() - before, keepLastParagraph, atParagraphStart);
  length = FTextData->TextDataLength() - before;
  if (logged) {
    logged->PropSet().SetPropertyValue(u"len", dtInt, ThxVariant::Int(length));
    NoteDocumentLengths(logged.get(), before);
  }
  ScrubInsertedRuns(SourceTextData, at, length);
  if (OnBeforeCompleteTextDataInsert) OnBeforeCompleteTextDataInsert(*this);
  PlaceCaretAfterInsert(pos, inEmptyParagraph, WantSelection, length);
}

void TaeInputManager::InsertRTF(const std::u16string& RTF, bool WantSelection) {
  auto parsed = std::make_unique<TaeTextData>();
  TaeRTFParser parser;
  // Text the reader refuses (it raises an error for nesting it will not
  // follow) inserts nothing, as text it cannot read.
  try {
    if (!parser.RTFToTextData(RTF, parsed.get(), nullptr, nullptr)) return;
  } catch (const Exception&) {
    return;
  }
  InsertTextData(*parsed, WantSelection);
}

void TaeInputManager::PasteRTF(const std::u16string& RTF, TaePasteFlag PasteFlag, bool WantSelection) {
  if (OnPasteRTF)
    OnPasteRTF(*this, RTF, PasteFlag, WantSelection);
  else
    InsertRTF(RTF, WantSelection);
}

// --- tags ---------------------------------------------------------------------------------------------

void TaeInputManager::InsertImmutable(TaeTextRunImmutableType ImmutableType, const std::u16string& TagCaption,
                                      const std::u16string& TagGUID) {
  TaeUndoSeqScope seq(*this, false, u"im-ins-immutable", u"Insert Tag");
  TaeSelectionPos pos;
  bool inEmptyParagraph = false;
  if (!PrepareInsert(pos, inEmptyParagraph, false)) return;
  const int32_t at = pos.TextDataCharIndex();
  int32_t length = 0;
  const int32_t before = FTextData->TextDataLength();
  FTextData->InsertImmutable(ImmutableType, TagCaption, TagGUID, at, length, pos.AfterChar,
                             FCaretTextAttributes.get());
  if (auto action = LogAction(u"im-ins-immutable", u"Insert Tag")) {
    NoteDocumentLengths(action.get(), before);
    SetInt(*action, u"pos", at);
    SetInt(*action, u"len", length);
    SetText(*action, u"caption", TagCaption);
    SetText(*action, u"guid", TagGUID);
    SetInt(*action, u"type-ord", static_cast<int32_t>(ImmutableType));
  }
  PlaceCaretAfterInsert(pos, inEmptyParagraph, false, length);
}

void TaeInputManager::InsertTag(const std::u16string& TagCaption, const std::u16string& TagGUID) {
  InsertImmutable(TaeTextRunImmutableType::itTagText, TagCaption, TagGUID);
}

// --- paragraph split ---------------------------------------------------------------------------------

void TaeInputManager::TypeLinefeed(bool Shift) {
  if (!CaretValid()) CaretMoveToEnd();
  if (!CaretValid()) return;
  FNavigatingX = -1.0f;
  TaeUndoSeqScope seq(*this, false, u"im-typing", u"Typing");
  LogCaret(true);
  PullBackSelectionEndFromLineBreak(true);
  DeleteSelectionForInsert();
  if (!CaretValid()) return;
  ResumeSpellingAtCaret();
  const int32_t index = CaretTextPos().TextDataCharIndex();
  const int32_t paragraph = FTextData->GetParagraphAtCharIndex(index);
  const int32_t before = FTextData->TextDataLength();
  auto action = LogAction(u"im-split-par", u"New Paragraph");
  if (action) {
    SetInt(*action, u"charpos", index);
    SetInt(*action, u"par-index", paragraph);
    SetBool(*action, u"shift", Shift);
    // What the paragraph was, flags included: joined again on undo, its
    // halves take the new one's (a split at the start puts the new
    // paragraph first).
    if (paragraph >= 0 && paragraph < FTextData->ParagraphCount())
      action->ObjectDictionary()[u"par-object"] = std::shared_ptr<TaeRawParagraph>(FTextData->Paragraph(paragraph).Clone());
  }
  const int32_t start = SplitParagraphKeepingFlags(index, Shift);
  NoteDocumentLengths(action.get(), before);
  CheckParagraph(false);
  FSelectionInfo.CaretPos = PointFromPos(TaeSelectionPos{start, false});
  FSelectionInfo.Deselect();
  LogCaret(false);
  TextChanged();
  CaretMoved(false);
}

bool TaeInputManager::LastParagraphUnmarked() const {
  return FTextData->ParagraphCount() > 0 &&
         !FTextData->Paragraph(FTextData->ParagraphCount() - 1).EndsWithParaSeparator();
}

void TaeInputManager::KeepLastParagraphUnmarked(bool WasUnmarked, bool Brought) {
  if (!WasUnmarked || Brought || FTextData->ParagraphCount() == 0) return;
  TaeRawParagraph& last = FTextData->Paragraph(FTextData->ParagraphCount() - 1);
  if (last.EndsWithParaSeparator()) last.RemoveParaSeparator();
}

int32_t TaeInputManager::SplitParagraphKeepingFlags(int32_t CharIndex, bool Shift) {
  const int32_t count = FTextData->ParagraphCount();
  const int32_t paragraph = count == 0 ? -1 : FTextData->GetParagraphAtCharIndex(CharIndex);
  const bool hidden = paragraph >= 0 && paragraph < count && FTextData->Paragraph(paragraph).WYSIWYGHidden();
  const bool lastUnmarked = LastParagraphUnmarked();
  const int32_t start = FTextData->SplitParagraphAtCharIndex(CharIndex, Shift);
  if (paragraph >= 0 && FTextData->ParagraphCount() == count + 1) {
    // Both halves are what the paragraph was.
    FTextData->Paragraph(paragraph).SetWYSIWYGHidden(hidden);
    FTextData->Paragraph(paragraph + 1).SetWYSIWYGHidden(hidden);
    // Only the text's last paragraph goes without a mark: a split at the
    // end of an empty unmarked last one put the new paragraph after it.
    TaeRawParagraph& first = FTextData->Paragraph(paragraph);
    if (!first.EndsWithParaSeparator()) {
      first.AppendText(std::u16string(1, kParaSeparator), first.GetLastRunAttribute(), false);
      KeepLastParagraphUnmarked(lastUnmarked, false);
      // The second half starts one later now.
      return FTextData->GetCharIndexForParagraph(paragraph + 1);
    }
    KeepLastParagraphUnmarked(lastUnmarked, false);
  }
  return start;
}

// --- key-binding commands -----------------------------------------------------------------------------

void TaeInputManager::InsertNewline() {
  if (!FDisallowUserEdit) TypeLinefeed(false);
}

void TaeInputManager::InsertLineBreak() {
  if (!FDisallowUserEdit) InsertText(true, std::u16string(1, kLineSeparator), false);
}

}  // namespace zv
