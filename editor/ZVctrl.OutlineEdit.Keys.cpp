// The outline's editing rules: the keys that act on title lines, labels and
// slides, the list-level entry points, loading and pasting text as slides,
// the selected texts for the clipboard and dragging, and the hints of empty
// lines.
#include <algorithm>
#include <iterator>
#include <sstream>

#include <QCoreApplication>

#include "HX.AdvEditFormat.h"
#include "HX.AdvEditInputManager.h"
#include "HX.AdvEditTextUtils.h"
#include "HX.Strings.h"
#include "ZV.AdvEditRTFSong.h"
#include "ZV.ShowController.h"
#include "ZV.SongLabels.h"
#include "ZV.SongSelectParser2.h"
#include "ZVctrl.OutlineEdit.VCL.h"

namespace zv {

namespace {

// Turns keystrokes, loaded text and pasted text into edits of the outline, where paragraphs with
// the same uid form a slide and list level -1 marks its title or label line. The key handler notes
// the uids, style and level at the edit point, does the slide-level part itself and either
// consumes the key or hands it on to the base editor. Structural edits run inside an outline
// sequence, so that their parts undo together, and log each paragraph around its change. Loading
// and pasting build a separate styled text first and insert it in one piece. Paragraph indexes
// shift with every insert or delete, so the order of steps matters throughout.
constexpr uint16_t kBack = 8, kTab = 9, kEnter = 13, kDown = 40, kDelete = 46;

bool Has(TShiftState Shift, TShiftState Flag) { return (Shift & Flag) != 0; }

int32_t TextLengthOf(const IaeFormattedItem* Item) { return static_cast<int32_t>(Item->GetText().size()); }

}  // namespace

// ---- list levels and attributes ------------------------------------------------------

bool ThxOutlineEdit::CanListLevelInc() {
  // Everything below reads the caret's paragraph, so an invalid caret has to be ruled out first.
  TaeInputManager& input = InputManager();
  if (!input.CaretValid()) return false;
  // The title line that opens the text keeps its level: with no slide above, there is nothing it
  // could become content of.
  if (input.CaretParagraphIndex() == 0 && IsTitleLevel(0)) return false;
  return input.CanListLevelInc(TaeSetAttributesScope::sasSelected);
}

// Checks for itself whether a raise is allowed, so Tab, Backspace and the attribute setter call it
// without asking first.
void ThxOutlineEdit::ListLevelInc() {
  if (CanListLevelInc()) InputManager().ListLevelInc();
}

// Answers in two stages that ListLevelDec repeats in the same order; the two methods must stay in
// step.
bool ThxOutlineEdit::CanListLevelDec() {
  if (!InputManager().CaretValid()) return false;
  if (InputManager().CanListLevelDec(TaeSetAttributesScope::sasSelected)) return true;
  // The manager answers for its caret attributes without a range; the
  // caret's paragraph is what a decrease changes.
  if (InputManager().SelectionExists()) return false;
  // Level -1 is the title level and the lowest one. A content line at 0 can still go down to -1, a
  // line already at -1 cannot.
  return TextData().Paragraph(InputManager().CaretParagraphIndex()).ReadParagraphAttributes().ListLevel() > -1;
}

void ThxOutlineEdit::ListLevelDec() {
  if (!CanListLevelDec()) return;
  // The flag and the uid are set before the level changes, because the decrease can turn a content
  // line into a title and so alter which slide it belongs to.
  FLastListLevelDec = true;
  int first = -1, last = -1;
  GetSelectionParagraphIndexes(InputManager().SelectionInfo(), first, last);
  // With a selection over several paragraphs, the slide of the first one counts as the edited
  // slide.
  if (first >= 0) FLastEditUID = TextData().Paragraph(first).UID();
  TaeInputManager& input = InputManager();
  // When the manager declines, CanListLevelDec has already made sure that there is no selection
  // and that the caret's paragraph is above -1. The level is then set directly, for example from 0
  // to -1.
  if (input.CanListLevelDec(TaeSetAttributesScope::sasSelected))
    input.ListLevelDec();
  else
    input.SetParaListLevel(TextData().Paragraph(input.CaretParagraphIndex()).ReadParagraphAttributes().ListLevel() - 1);
}

bool ThxOutlineEdit::CanFontSizeDec() { return InputManager().CanFontSizeDec(TaeSetAttributesScope::sasSelected); }

bool ThxOutlineEdit::CanFontSizeInc() { return InputManager().CanFontSizeInc(TaeSetAttributesScope::sasSelected); }

void ThxOutlineEdit::SetSelectionAttribute(TaeAttributeVar Attribute, const ThxVariant& Value,
                                           bool RetainOutlineModeAttributes) {
  // Only the list level adjustment is rerouted, so that a toolbar or menu change passes the same
  // title rules as Tab.
  if (Attribute != TaeAttributeVar::avParaListLevelAdjust) {
    ThxRichEdit::SetSelectionAttribute(Attribute, Value, RetainOutlineModeAttributes);
    return;
  }
  // Only the sign counts: a value of 3 makes a single ListLevelInc call, and zero goes the way of
  // a decrease.
  if (Value.ToInt64() > 0)
    ListLevelInc();
  else
    ListLevelDec();
}

// ---- keys ------------------------------------------------------------------------------

void ThxOutlineEdit::KeyDown(uint16_t& Key, TShiftState Shift) {
  // Key and caret are recorded before anything can move the caret. The Down branch further on
  // compares the bookmark's last line with the end of the text.
  FLastKey = Key;
  SaveCaretBookMark(FLastCaretBookMark);
  // In selector mode the base editor goes first, and SelectorKeyDown sees the key only if the base
  // has not already zeroed it.
  if (SelectorMode()) {
    ThxRichEdit::KeyDown(Key, Shift);
    if (Key != 0 && SelectorKeyDown(Key, Shift)) Key = 0;
    return;
  }
  TaeInputManager& input = InputManager();
  const bool outlineKey = Key == kBack || Key == kTab || Key == kEnter || Key == kDown || Key == kDelete;
  // Past this test there is a presentation, a valid caret and a writable text, and the key is one
  // of the five. The branches below rely on that without testing again.
  if (!FPresentation || !outlineKey || !input.CaretValid() || ReadOnly()) {
    ThxRichEdit::KeyDown(Key, Shift);
    return;
  }
  TaeTextData& data = TextData();
  TaeSelectionInfo& info = input.SelectionInfo();
  const bool selecting = input.SelectionExists();
  // Without a selection both points are the caret, so the code below handles both cases with one
  // pair of paragraph indexes.
  TaeSelectionPoint earlier = info.CaretPos, later = info.CaretPos;
  if (selecting && info.SelectAnchor.Item) {
    earlier = GetSelectionFirstPoint(info);
    later = GetSelectionLastPoint(info);
  }
  const int earlyPara = earlier.Item->GetParagraphIndex();
  const int latePara = later.Item->GetParagraphIndex();
  // The uids are taken from the earlier end of the selection while it still exists; afterwards its
  // paragraph may be merged or gone.
  FLastEditUID = data.Paragraph(earlyPara).UID();
  FLastEditUID2 = data.Paragraph(earlyPara).UID2();
  const int slideStart = GetSlideParaIndexFromUID(data.Paragraph(latePara).UID());
  // The masks look at Shift, Ctrl and Alt alone, so other flags in the shift state do not disturb
  // the comparison. Ctrl+Shift+Enter fails both tests and reaches the base editor.
  const bool onlyShift = (Shift & (platform::ssShift | platform::ssCtrl | platform::ssAlt)) == platform::ssShift;
  const bool noShift = (Shift & (platform::ssShift | platform::ssCtrl | platform::ssAlt)) == 0;

  bool consumed = false;
  int sequences = 0;
  // Declared outside the inner block on purpose: sequences opened in there stay open until the
  // method returns, so the base editor's own deletion or caret move at the end still falls inside
  // them.
  ThxOutlineOnExit closeSequences([&] {
    while (sequences-- > 0) EndOutlineSequence();
  });
  {
    // The earlier value is put back instead of false, so a caller that already holds the refresh
    // lock keeps it.
    const bool lockedRefresh = FLockRefresh;
    FLockRefresh = true;
    ThxOutlineOnExit unlockRefresh([&] { FLockRefresh = lockedRefresh; });
    BeginChange();
    ThxOutlineOnExit endChange([&] { EndChange(); });
    // The local copy makes sure that UnLock reaches the object that was locked, even if
    // FPresentation changes meanwhile. The guards unwind in reverse order before the base editor
    // gets the key.
    ThxPresentation* presentation = FPresentation;
    presentation->Lock();
    ThxOutlineOnExit unlock([&] { presentation->UnLock(); });
    ThxScopedUpdate update(presentation);
    // Style and level as they were before the edit; the branches below may change both.
    FLastTemplateStyle = data.Paragraph(earlyPara).ReadParagraphAttributes().TemplateStyle();
    FLastListLevel = data.Paragraph(earlyPara).ReadParagraphAttributes().ListLevel();

    const int caretPara = input.CaretParagraphIndex();
    // Only in a label or title line and without a selection does Shift+Enter get its own
    // treatment. In a content line it falls through to the base editor.
    if (Key == kEnter && onlyShift && !selecting && IsTitleType(caretPara)) {
      ShiftEnterInLabel();
      consumed = true;
    } else if (Key == kTab) {
      if (Has(Shift, platform::ssShift))
        ListLevelDec();
      else
        ListLevelInc();
      // Tab is used up even when the level cannot change, so the base editor does not act on it.
      consumed = true;
    } else if (Key == kDown && noShift) {
      const auto& items = TextFormatter().FormattedEditItems();
      // Down on the last line of the text adds a slide. The key is not consumed: AppendNewSlide
      // puts the caret back where it was, and the base editor then moves it down into the new
      // slide.
      if (!items.empty() && items.back()->GetLineIndex() == FLastCaretBookMark.MaxLine) {
        BeginOutlineSequence(false, u"oe-new-slide", u"New Slide");
        ++sequences;
        AppendNewSlide();
      }
    } else if (Key == kDelete || (Key == kBack && selecting)) {
      const bool sameSlide = data.Paragraph(earlyPara).UID() == data.Paragraph(latePara).UID();
      // An empty paragraph counts as being at its end whatever the character position says.
      const bool atEnd = later.Item->GetLastInParagraph() &&
                         (later.Item->GetEmptyParagraph() || later.AfterCharPos >= TextLengthOf(later.Item));
      bool keepTitle = true;
      // Deleting at the end of a paragraph pulls up the next one. Where that line has the same
      // slide and style and the slide holds text, a plain join by the base editor is enough;
      // otherwise DeleteAtParagraphEnd decides.
      if (atEnd && sameSlide) {
        IaeFormattedItemPtr next = later.Item->GetNextRealItem();
        const bool joinsWithin =
            next && data.Paragraph(next->GetParagraphIndex()).UID() == data.Paragraph(latePara).UID() &&
            data.Paragraph(next->GetParagraphIndex()).ReadParagraphAttributes().TemplateStyle() ==
                data.Paragraph(latePara).ReadParagraphAttributes().TemplateStyle() &&
            !IsAllEmpty(slideStart);
        if (!joinsWithin) {
          // DeleteAtParagraphEnd can remove paragraphs, which leaves earlyPara and latePara out of
          // date. Clearing keepTitle short-circuits the next condition before it uses them.
          keepTitle = false;
          BeginOutlineSequence(false, u"oe-delete", u"Delete");
          ++sequences;
          consumed = DeleteAtParagraphEnd(info, later);
        }
      }
      // Applies when the deletion starts in the slide's first title line and either that line is
      // empty or the selection runs past it within the slide. With the title in paragraph 0 and
      // the selection ending in 1, paragraph 1 takes over the title's role before the text goes.
      if (keepTitle && earlier.Item->GetFirstInParagraph() && IsTitleLevel(earlyPara) &&
          IsFirstLineOfType(earlyPara) && !(!data.Paragraph(earlyPara).EmptyParagraph() && earlyPara == latePara) &&
          data.Paragraph(latePara).UID() == data.Paragraph(earlyPara).UID() && earlyPara + 1 < data.ParagraphCount() &&
          data.Paragraph(earlyPara + 1).UID() == data.Paragraph(earlyPara).UID() && IsContentLine(earlyPara + 1)) {
        BeginOutlineSequence(false, u"oe-delete", u"Delete");
        ++sequences;
        KeepTitle(earlyPara);
      }
    } else if (Key == kBack && !selecting && input.CaretAtBeginningOfParagraph() && IsTitleLevel(caretPara) &&
               IsFirstLineOfType(caretPara)) {
      // The start of the slide above, found through the uid of the line just before the caret.
      // With the caret in paragraph 4 and an empty slide in 2 and 3, this gives 2.
      const int prevStart = caretPara > 0 ? GetSlideParaIndexFromUID(data.Paragraph(caretPara - 1).UID()) : -1;
      if (caretPara != 0 && prevStart >= 0 && IsAllEmpty(prevStart)) {
        DeleteEmptyPreviousSlide(prevStart);
        // An empty title, or one that follows a content line, becomes content of the slide above
        // instead of being joined to its text. The key is consumed even if ListLevelInc refuses.
        consumed = true;
      } else if (data.Paragraph(caretPara).EmptyParagraph() || IsContentLine(caretPara - 1)) {
        ListLevelInc();
        consumed = true;
      }
    } else if (Key == kEnter && !Has(Shift, platform::ssShift)) {
      TypedEnter(Has(Shift, platform::ssCtrl));
      consumed = true;
    }
  }
  // The locks are released by now. A zeroed key tells the caller that it was dealt with.
  if (consumed)
    Key = 0;
  else
    ThxRichEdit::KeyDown(Key, Shift);
}

// Plain Enter is just a line feed; with Ctrl the text after the break also starts a new slide.
// Everything happens in one sequence, so a single undo takes back both.
void ThxOutlineEdit::TypedEnter(bool Ctrl) {
  TaeInputManager& input = InputManager();
  BeginOutlineSequence(false, u"oe-linefeed", u"Typing");
  ThxOutlineOnExit end([&] { EndOutlineSequence(); });
  input.TypeLinefeed(false);
  const int i = input.CaretValid() ? input.CaretParagraphIndex() : -1;
  if (!Ctrl || i < 0) return;
  ThxPresentation* presentation = FPresentation;
  presentation->Lock();
  ThxOutlineOnExit unlock([&] { presentation->UnLock(); });
  ThxScopedUpdate controllerUpdate(presentation->ShowController());
  ThxScopedUpdate update(presentation);
  TaeTextData& data = TextData();
  // After the line feed the caret is in the second half i, and a is the line it was split from.
  const int a = i - 1;
  int start = i, caretShift = 0;
  // An empty line before the break becomes the start of the new slide, so no further line is
  // inserted.
  if (a >= 0 && data.Paragraph(a).EmptyParagraph()) {
    if (IsTitleLevel(i)) {
      if (IsFirstLineOfType(a))
        ChangeParagraphLogged(a, [](TaeParagraphAttributes& A) { A.SetUID(std::u16string()); });
      else
        LogDeleteParagraph(a);
    }
    start = a;
  } else if (!data.Paragraph(i).EmptyParagraph() && (IsContentLine(i) || !IsFirstLineOfType(a))) {
    // Text that would otherwise open the slide gets an empty line in front. With i = 3 the new
    // line takes index 3 and the text moves to 4, so start stays 3 and caretShift leads the caret
    // to 4.
    const std::u16string uid = data.Paragraph(i).UID();
    TaeRawParagraph& made = LogInsertParagraph(i, &data.Paragraph(i), 0);
    // The new paragraph is modelled on the one at i; its text is replaced by a lone separator so
    // that only the formatting carries over.
    made.DeleteText(1, made.TextLength());
    made.AppendText(std::u16string(1, kParaSeparator), made.GetFirstRunAttribute(), false);
    made.ParagraphAttributes().SetUID(uid);
    caretShift = 1;
  }
  FLastListLevelDec = true;
  NewSlideAtParagraph(start, true);
  EnsureWYSIWYGParagraph();
  Reformat(true);
  // Placed last, since start and caretShift describe the text after all inserts and deletes.
  input.SetCaretParagraphIndex(start + caretShift);
}

// Splits a label so that the part after the caret becomes lyric text. The new line borrows its
// attributes from the first content line of the same slide.
void ThxOutlineEdit::ShiftEnterInLabel() {
  TaeInputManager& input = InputManager();
  BeginOutlineSequence(true, u"oe-shift-enter-in-label", u"Typing");
  ThxOutlineOnExit end([&] { EndOutlineSequence(); });
  const int l = input.CaretParagraphIndex();
  input.TypeLinefeed(false);
  // Goes on only if the line feed made exactly one new paragraph below the label.
  if (!input.CaretValid() || input.CaretParagraphIndex() != l + 1) return;
  TaeTextData& data = TextData();
  // Only the label's own slide run gives the first content line: a line of
  // the next slide would hand its uid to these lines.
  const std::u16string uid = data.Paragraph(l + 1).UID();
  int n = l + 2;
  while (n < data.ParagraphCount() && data.Paragraph(n).UID() == uid && data.Paragraph(n).TitleFlag()) ++n;
  // A slide without a content line offers no pattern to copy, so the new line stays a label line.
  if (n >= data.ParagraphCount() || data.Paragraph(n).UID() != uid) return;
  std::unique_ptr<TaeParagraphAttributes> target = std::make_unique<TaeParagraphAttributes>();
  target->Assign(data.Paragraph(n).ReadParagraphAttributes());
  const TaeTextAttributes* run = data.Paragraph(n).GetFirstRunAttribute();
  // A paragraph may have no run; its own template style then stands in for the run's.
  const int32_t runStyle = run ? run->TemplateStyle() : target->TemplateStyle();
  // The lines become lyric lines as N is one: shown on the slide as it is.
  const bool hidden = data.Paragraph(n).WYSIWYGHidden();
  for (int j = l + 1; j < n; ++j) {
    // The log needs the attributes before and after: the pair of calls brackets the change, and
    // nothing that alters them may stand outside it.
    LogParagraphAttributes(j, true);
    TaeRawParagraph& p = data.Paragraph(j);
    p.ParagraphAttributes().Assign(*target);
    p.ParagraphAttributes().SetTitleFlag(false);
    p.SetWYSIWYGHidden(hidden);
    if (TaeTextAttributes* first = p.GetFirstRunAttribute()) first->SetTemplateStyle(runStyle);
    LogParagraphAttributes(j, false);
  }
  Reformat(true);
  input.SetCaretParagraphIndex(l + 1);
}

// Adds a slide below the caret's paragraph without moving the caret.
void ThxOutlineEdit::AppendNewSlide() {
  TaeInputManager& input = InputManager();
  BeginOutlineSequence(false, u"oe-new-slide", u"New Slide");
  ThxOutlineOnExit end([&] { EndOutlineSequence(); });
  TaeTextData& data = TextData();
  ThxCaretBookMark bookmark;
  SaveCaretBookMark(bookmark);
  const int p = input.CaretParagraphIndex();
  const bool last = p + 1 >= data.ParagraphCount();
  // The last paragraph of the text carries no separator. When the new one goes to the very end,
  // the paragraph before it must gain a separator and the new one does without; anywhere else it
  // is the new one that needs it.
  if (last) {
    LogParagraphState(p);
    TaeRawParagraph& before = data.Paragraph(p);
    before.AppendText(std::u16string(1, kParaSeparator), before.GetLastRunAttribute(), false);
  }
  TaeRawParagraph& made = LogInsertParagraph(p + 1, nullptr, 0);
  if (!last) made.AppendText(std::u16string(1, kParaSeparator), made.GetFirstRunAttribute(), false);
  NewSlideAtParagraph(p + 1, false);
  // The slide's index may differ after the synchronisation, so the uid is kept to find it again
  // for scrolling.
  const std::u16string uid = data.Paragraph(p + 1).UID();
  Reformat(true);
  SyncOutlineToPresentation(false);
  Reformat(true);
  RestoreCaretBookMark(bookmark, true);
  ScrollSlideIntoView(GetSlideIndex(uid));
}

// Returns true when the key is finished with and false when the base editor still has to carry out
// the deletion.
bool ThxOutlineEdit::DeleteAtParagraphEnd(TaeSelectionInfo& Info, const TaeSelectionPoint& Later) {
  (void)Info;
  TaeTextData& data = TextData();
  const int para = Later.Item->GetParagraphIndex();
  if (!data.Paragraph(para).EmptyParagraph()) return false;
  const int start = GetSlideParaIndexFromUID(data.Paragraph(para).UID());
  // An empty slide goes as a whole, not line by line.
  if (start >= 0 && IsAllEmpty(start)) {
    // An all-empty slide that is the whole text has nothing to give up.
    if (start == 0 && LastParaOfSlideRun(start) == data.ParagraphCount() - 1) return true;
    LogForceReformat(true);
    // The index follows the deletions. With the slide in 4 and 5 and the caret in 5, it drops to
    // 4, which is then the first line of the next slide; at the end of the text the clamp takes it
    // back to the last paragraph.
    int caret = para;
    DeleteSlideParagraphs(start, caret);
    Reformat(true);
    DoChange();
    Reformat(true);
    // With the logs off, placing the caret leaves no entry of its own among the logged edits.
    DisableLogs();
    {
      ThxOutlineOnExit enable([&] { EnableLogs(); });
      InputManager().SetCaretParagraphIndex(std::clamp(caret, 0, data.ParagraphCount() - 1));
    }
    LogForceReformat(false);
    return true;
  }
  IaeFormattedItemPtr next = Later.Item->GetNextRealItem();
  // The slide still holds text elsewhere, so the following paragraph is brought into it before the
  // base editor joins the lines. A result of 0 means nothing changed and needs no reformatting.
  if (next) {
    int active = InputManager().CaretParagraphIndex();
    if (JoinParagraphsToPreviousSlide(next->GetParagraphIndex(), active, false, false) != 0)
      ReformatKeepSelection();
  }
  return false;
}

// Deletes the slide's lines from ParaIndex on and keeps Moved pointing to the same paragraph by
// lowering it for each line removed above it.
void ThxOutlineEdit::DeleteSlideParagraphs(int ParaIndex, int& Moved) {
  TaeTextData& data = TextData();
  // Copied, because the paragraph it comes from is the first to be deleted.
  const std::u16string uid = data.Paragraph(ParaIndex).UID();
  // The index does not advance: each deletion brings the next paragraph to the same place.
  while (ParaIndex < data.ParagraphCount() && data.Paragraph(ParaIndex).UID() == uid) {
    if (ParaIndex < Moved) --Moved;
    LogDeleteParagraph(ParaIndex);
  }
  // If the slide was the last one, the line before it now ends the text and has to lose its
  // separator.
  if (data.ParagraphCount() > 0 && data.Paragraph(data.ParagraphCount() - 1).EndsWithParaSeparator()) {
    LogParagraphState(data.ParagraphCount() - 1);
    data.Paragraph(data.ParagraphCount() - 1).RemoveParaSeparator();
  }
}

// Hands the title's role to the line below, so the slide still has a title once the selected text
// is gone.
void ThxOutlineEdit::KeepTitle(int ParaIndex) {
  TaeTextData& data = TextData();
  const std::u16string uid = data.Paragraph(ParaIndex).UID();
  int i = ParaIndex;
  while (i < data.ParagraphCount() && data.Paragraph(i).UID() == uid && IsTypeEmpty(i)) ++i;
  // If the scan leaves the slide without meeting a line whose type has text, there is nothing to
  // preserve and no paragraph is changed.
  if (i >= data.ParagraphCount() || data.Paragraph(i).UID() != uid || ParaIndex + 1 >= data.ParagraphCount()) return;
  const std::u16string element = data.Paragraph(ParaIndex).UID2();
  const int32_t style = data.Paragraph(ParaIndex).ReadParagraphAttributes().TemplateStyle();
  // Element uid, style, level and flag go over together; a line with only some of them would be
  // neither title nor content.
  ChangeParagraphLogged(ParaIndex + 1, [&](TaeParagraphAttributes& A) {
    A.SetUID2(element);
    A.SetTemplateStyle(style);
    A.SetListLevel(-1);
    A.SetTitleFlag(true);
  });
}

void ThxOutlineEdit::DeleteEmptyPreviousSlide(int P) {
  BeginOutlineSequence(false, u"oe-delete", u"Delete");
  ThxOutlineOnExit end([&] { EndOutlineSequence(); });
  LogForceReformat(true);
  // The deletion starts at P itself, so this index does not move: with the empty slide in 2 and 3
  // and the caret's line in 4, that line ends up at 2.
  int moved = P;
  DeleteSlideParagraphs(P, moved);
  Reformat(true);
  DoChange();
  Reformat(true);
  TaeTextData& data = TextData();
  const int p = std::clamp(P, 0, data.ParagraphCount() - 1);
  {
    DisableLogs();
    ThxOutlineOnExit enable([&] { EnableLogs(); });
    const int length = data.Paragraph(p).TextLength() - (data.Paragraph(p).EndsWithParaSeparator() ? 1 : 0);
    InputManager().SetCaretTextPos(TaeSelectionPos{data.GetCharIndexForParagraph(p) - 1 + length, false});
  }
  // Slide numbers of the presentation start at 1, slide indexes of the outline at 0.
  if (FPresentation) FPresentation->SetCurrentSlideNum(SlideIndexOfParagraph(p) + 1);
  LogForceReformat(false);
}

// ---- loading and pasting ---------------------------------------------------------------

void ThxOutlineEdit::LoadFromStream(std::istream& Stream, bool PlainText) {
  // The extra parentheses around the first argument keep the line from being read as a function
  // declaration. The stream is read to its end as UTF-8.
  std::string bytes((std::istreambuf_iterator<char>(Stream)), std::istreambuf_iterator<char>());
  LoadFromText(Utf8ToUtf16(bytes), PlainText ? TaePasteFlag::pfPlain : TaePasteFlag::pfInternal, false, false);
}

// Parses the text into a separate song object, copies its slides with outline styles into a second
// text and inserts that at the caret. Without Appending the old content is cleared first.
void ThxOutlineEdit::LoadFromText(const std::u16string& Text, TaePasteFlag PasteFlag, bool Appending,
                                  bool WantSelection) {
  if (!FPresentation) return;
  ThxPresentation* presentation = FPresentation;
  BeginChange();
  ThxOutlineOnExit endChange([&] { EndChange(); });
  ThxScopedUpdate controllerUpdate(presentation->ShowController());
  presentation->Lock();
  ThxOutlineOnExit unlock([&] { presentation->UnLock(); });
  ThxScopedUpdate update(presentation);
  const bool lockedRefresh = FLockRefresh;
  FLockRefresh = true;
  ThxOutlineOnExit unlockRefresh([&] { FLockRefresh = lockedRefresh; });

  const bool song = presentation->PresentationType() == ptSong;
  TaeRTFSong source;
  source.SetPresentationType(presentation->PresentationType());
  // These two flags mean that the text is RTF. Any other is plain text, which is tried as
  // structured lyrics if the presentation is a song.
  if (PasteFlag == TaePasteFlag::pfInternal || PasteFlag == TaePasteFlag::pfSource) {
    source.SetRTF(Text);
  } else {
    ThxParsedLyricsDataPtr parsed;
    // The binding loads the library on first use; without it nothing parses.
    if (song) parsed = ThxSongSelectParserLib::ParseLyrics(Text);
    if (parsed && parsed->GetValid()) {
      auto text = [](const char16_t* Value) { return Value ? std::u16string(Value) : std::u16string(); };
      // A parsed field replaces the presentation's only when it says something.
      if (!text(parsed->GetSongNumber()).empty()) presentation->SetReferenceNumber(text(parsed->GetSongNumber()));
      if (!text(parsed->GetAuthor()).empty()) presentation->SetAuthor(text(parsed->GetAuthor()));
      if (!text(parsed->GetCopyright()).empty()) presentation->SetCopyright(text(parsed->GetCopyright()));
      if (!text(parsed->GetAdmin()).empty()) presentation->SetAdministrator(text(parsed->GetAdmin()));
      // Unlike the other fields, the title does not replace one that is already there.
      if (presentation->Title().empty() && !text(parsed->GetTitle()).empty()) {
        presentation->SetTitle(text(parsed->GetTitle()));
        if (OnTitleChange) OnTitleChange(this);
      }
      source.SetText(text(parsed->GetWords()));
    } else {
      source.SetText(Text);
    }
  }
  TaeInputManager& input = InputManager();
  bool labelFirst = true;
  if (Appending) {
    // Decides whether the first slide of plain lyrics gets an empty label in front. When
    // appending, it does so only if the caret is in a label line and several slides arrive;
    // otherwise the text continues the slide it is pasted into.
    labelFirst = input.CaretValid() && IsTitleType(input.CaretParagraphIndex()) && source.SlideCount() > 1;
    // A paste from the menu or a drop comes without a key press: the slide
    // the text goes into is the edited one, so the synchronisation writes it.
    if (FLastEditUID.empty() && input.CaretValid()) {
      int first = 0, last = 0;
      GetSelectionParagraphIndexes(input.SelectionInfo(), first, last);
      if (first >= 0 && first < TextData().ParagraphCount()) FLastEditUID = TextData().Paragraph(first).UID();
    }
  } else {
    // Emptying the old text is not logged. The scope ends before the insertion, so that one is
    // logged again.
    DisableLogs();
    ThxOutlineOnExit enable([&] { EnableLogs(); });
    input.DeSelect();
    TextData().Clear();
    // The insertion needs a paragraph to go into, and Clear has just removed them all.
    TextData().NewParagraph(0, TaeNewParagraphUseAttribute::paNew);
    Reformat(true);
  }
  TaeTextData& from = source.TextData();
  const bool plain = from.ExternalFormattedTextSource();
  if (plain && song) {
    TaeParagraphAttributes defaults;
    for (int i = 0; i < from.ParagraphCount(); ++i) from.Paragraph(i).ParagraphAttributes().Assign(defaults);
  }
  TaeTextData inserted;
  inserted.Clear();
  auto style = [](TaeRawParagraph& P, int32_t Style, int32_t Level) {
    P.SetTemplateStyleNo(Style);
    P.ParagraphAttributes().SetTemplateStyle(Style);
    P.ParagraphAttributes().SetListLevel(Level);
  };
  for (int s = 0; s < source.SlideCount(); ++s) {
    int first = 0, count = 0;
    source.GetSlideParagraphRange(s, first, count);
    for (int k = 0; k < count; ++k) {
      inserted.AppendCopyOfParagraph(from.Paragraph(first + k));
      TaeRawParagraph& made = inserted.Paragraph(inserted.ParagraphCount() - 1);
      // RTF paragraphs keep the styles they came with; the roles below are worked out for plain
      // text alone.
      if (!plain) continue;
      made.ClearFontAttributes();
      const int32_t body = song ? kOutlineSongText : kOutlineContent;
      // The first line of a slide decides its head; later lines are body text at level 0.
      if (k > 0) {
        style(made, body, 0);
      } else if (!song) {
        style(made, kOutlineTitle, -1);
      } else if (IsSongLabelText(made.Text(), true)) {
        style(made, kOutlineSongLabel, -1);
      } else {
        // Lyrics without a label of their own get an empty one, so two lines turn into three
        // paragraphs: label, line, line.
        if (s > 0 || labelFirst) {
          TaeTextAttributes text;
          text.SetTemplateStyle(kOutlineSongLabel);
          TaeParagraphAttributes para;
          para.SetTemplateStyle(kOutlineSongLabel);
          para.SetListLevel(-1);
          auto label = std::make_unique<TaeRawParagraph>(&text, &para);
          label->AppendText(std::u16string(1, kParaSeparator), label->GetFirstRunAttribute(), false);
          inserted.InsertParagraph(inserted.ParagraphCount() - 1, std::move(label));
        }
        // Fetched again by position, since the label was inserted before it and moved it down by
        // one.
        style(inserted.Paragraph(inserted.ParagraphCount() - 1), body, 0);
      }
    }
  }
  for (int i = 0; i < inserted.ParagraphCount(); ++i) {
    TaeRawParagraph& p = inserted.Paragraph(i);
    // Every paragraph but the last must end with a separator, or two lines would run together on
    // insertion.
    if (i + 1 < inserted.ParagraphCount() && !p.EndsWithParaSeparator())
      p.AppendText(std::u16string(1, kParaSeparator), p.GetLastRunAttribute(), false);
  }
  inserted.SetExternalFormattedTextSource(false);
  inserted.SetVersion(from.Version());
  // Text pasted into an empty line: its last line runs on into that line
  // (the input manager merges the final paragraph mark with the paragraph
  // at the caret) and would take the line's role: a pasted lyric line
  // became the empty label it was pasted on, hidden on the slide.
  int emptyTarget = -1;
  if (Appending && input.CaretValid() && !input.SelectionExists() && inserted.ParagraphCount() > 1) {
    const int at = input.CaretParagraphIndex();
    if (at >= 0 && at < TextData().ParagraphCount() && TextData().Paragraph(at).EmptyParagraph()) emptyTarget = at;
  }
  if (inserted.ParagraphCount() > 0) input.InsertTextData(inserted, WantSelection);
  const int ranOn = emptyTarget < 0 ? -1 : emptyTarget + inserted.ParagraphCount() - 1;
  if (ranOn >= 0 && ranOn < TextData().ParagraphCount()) {
    // The line keeps the role it was pasted with, in the paste's undo step.
    JoinLastSequence();
    ThxOutlineOnExit endJoin([&] { EndOutlineSequence(); });
    const TaeParagraphAttributes& pasted = inserted.Paragraph(inserted.ParagraphCount() - 1).ReadParagraphAttributes();
    ChangeParagraphLogged(ranOn, [&](TaeParagraphAttributes& A) {
      A.Assign(pasted);
      A.SetTitleFlag(false);
    });
  }
  if (!Appending) SetActiveSlideIndex(0);
}

void ThxOutlineEdit::GetSelectedTexts(std::u16string& RTFText, std::u16string& Unicode, std::u16string& PlainText,
                                      bool ForDragDrop) {
  TaeInputManager& input = InputManager();
  // Without a selection the three output strings stay as the caller passed them.
  if (!input.SelectionExists()) return;
  TaeRTFSong song;
  // The song has to know the type of presentation before it reads the RTF.
  if (FPresentation) song.SetPresentationType(FPresentation->PresentationType());
  song.SetRTF(input.SelectedRTF(ForDragDrop));
  RTFText = song.RTF();
  // The song text's own paragraph separators, not the line ends its Text()
  // adds, become the CR LF breaks of the plain text.
  std::u16string text;
  const TaeTextData& data = song.TextData();
  for (int i = 0; i < data.ParagraphCount(); ++i) text += data.Paragraph(i).TextNoObjs();
  Unicode = PlainText = TextToPlainText(text);
}

// ---- hints -------------------------------------------------------------------------------

std::u16string ThxOutlineEdit::GetHintTextForParagraphIndex(int ParaIndex, bool ShortHint) const {
  const TaeTextData& data = TextData();
  // Only the first line of a run of the same type can show a hint, so a body of several lines has
  // at most one.
  if (ParaIndex < 0 || ParaIndex >= data.ParagraphCount() || !IsFirstLineOfType(ParaIndex)) return u"";
  const TaeRawParagraph& p = data.Paragraph(ParaIndex);
  const int32_t style = p.ReadParagraphAttributes().TemplateStyle();
  if (ShortHint) {
    if (IsTitleLevel(ParaIndex)) return u"";
    // A short hint is given only if the slide has content of more than one style. With the title
    // in 3 and two lines of one style in 4 and 5, the scan reaches the next title at 6 and returns
    // nothing; if 5 has another style, it stops there and the hint shows.
    int t = ParaIndex - 1;
    while (t >= 0 && !IsTitleLevel(t)) --t;
    t = t < 0 ? 1 : t + 1;
    while (t < data.ParagraphCount() && IsContentLine(t) &&
           data.Paragraph(t).ReadParagraphAttributes().TemplateStyle() == style)
      ++t;
    if (t >= data.ParagraphCount() || IsTitleLevel(t)) return u"";
  } else if (!IsTypeEmpty(ParaIndex)) {
    return u"";
  }
  return GetTextHintFromTextStyleOrUID(style, p.UID2(), ShortHint);
}

std::u16string ThxOutlineEdit::GetTextHintFromTextStyleOrUID(int32_t TextStyle, const std::u16string& ElementUID,
                                                             bool Short) {
  auto pick = [&](const char* Long, const char16_t* ShortText) {
    // The long hints are the program's own words and are translated with it.
    return Short ? std::u16string(ShortText) : QCoreApplication::translate("ThxOutlineEdit", Long).toStdU16String();
  };
  // Labels and references are recognised by style before the element uid is looked at. An element
  // that matches nothing gets no hint.
  if (TextStyle == kOutlineSongLabel) return pick("label", u"");
  if (TextStyle == kOutlineScriptureRef) return pick("reference", u"");
  if (ElementUID == u"TITLE") return pick("title", u"");
  if (ElementUID == u"CONTENT_SONG") return pick("song", u"C");
  if (ElementUID == u"CONTENT_SCRIPTURE") return pick("scripture", u"C");
  if (ElementUID == u"CONTENT_PRESENTATION") return pick("content", u"C");
  if (ElementUID == u"SUBTITLE") return pick("subtitle", u"S");
  return u"";
}

}  // namespace zv
