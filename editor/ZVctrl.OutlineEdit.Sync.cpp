// Keeping the presentation in step with the outline's text: the
// normalisation of the paragraphs after an edit, the split and join of
// slide runs, the slide synchronisation and the paragraph joins of the
// text engine.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "HX.AdvEditFormat.h"
#include "HX.AdvEditInputManager.h"
#include "HX.Strings.h"
#include "ZV.PresentationsShared.h"
#include "ZV.SlideElementText.h"
#include "ZV.ShowController.h"
#include "ZVctrl.OutlineEdit.VCL.h"

namespace zv {

namespace {

// Hashing for the uid sets of one synchronisation.
struct TU16Hash {
  size_t operator()(const std::u16string& S) const { return std::hash<std::u16string>()(S); }
};

}  // namespace

// Logs the attributes before and after Change, which gives the history both states. Code here that
// changes uids, levels or title flags goes through this method.
void ThxOutlineEdit::ChangeParagraphLogged(int Index, const std::function<void(TaeParagraphAttributes&)>& Change) {
  LogParagraphAttributes(Index, true);
  Change(TextData().Paragraph(Index).ParagraphAttributes());
  LogParagraphAttributes(Index, false);
}

// An index below 0 is neither title nor content, so callers may step back past the first
// paragraph.
bool ThxOutlineEdit::IsContentLine(int ParaIndex) const { return ParaIndex >= 0 && !IsTitleLevel(ParaIndex); }

// ---- change notification -------------------------------------------------------

void ThxOutlineEdit::DoChange() {
  std::shared_ptr<IhxUndoStack> stack = UndoStack();
  if (stack && stack->ProcessingActions()) {
    // The joins an undo replays are part of the replayed state already.
    FPendingCombines.clear();
    return;
  }
  if (SelectorMode()) return;
  // The earlier value is put back rather than false, so a nested call leaves the outer lock
  // standing.
  const bool locked = FLockRefresh;
  FLockRefresh = true;
  ThxOutlineOnExit unlock([&] { FLockRefresh = locked; });
  SyncOutlineToPresentation(true);
}

void ThxOutlineEdit::CombineUIDs(const std::u16string& FirstUID, const std::u16string& SecondUID) {
  // Called inside the input manager's delete, which may join several
  // paragraphs in a row: the join runs at the next synchronisation, when
  // the engine no longer holds paragraph indexes.
  if (FirstUID == SecondUID) return;
  std::shared_ptr<IhxUndoStack> stack = UndoStack();
  if ((stack && stack->ProcessingActions()) || FOutlineLogState->ProcessingUndoAction()) return;
  FPendingCombines.push_back({FirstUID, SecondUID});
}

void ThxOutlineEdit::RunPendingCombines() {
  std::vector<std::pair<std::u16string, std::u16string>> pending;
  // Swapped into a local list, so that pairs queued while the joins run wait for the next
  // synchronisation and do not disturb this loop.
  pending.swap(FPendingCombines);
  TaeTextData& data = TextData();
  for (const auto& [first, second] : pending) {
    int i = 0;
    while (i < data.ParagraphCount() && data.Paragraph(i).UID() != second) ++i;
    // A pair may be out of date by now. It is joined only if the first paragraph of the second
    // slide still directly follows one of the first slide.
    if (i <= 0 || i >= data.ParagraphCount() || data.Paragraph(i - 1).UID() != first) continue;
    ThxCaretBookMark bookmark;
    SaveCaretBookMark(bookmark);
    // ClearElement is false here: the joined lines take over the element of the line before them,
    // as in a delete across the border of two slides.
    JoinParagraphsToPreviousSlide(i, bookmark.ActiveParaIndex, false, true);
    Reformat(true);
    RestoreCaretBookMark(bookmark, false);
  }
}

void ThxOutlineEdit::EnsureWYSIWYGParagraph() {
  if (FOutlineLogState->ProcessingUndoAction()) return;
  TaeTextData& data = TextData();
  if (!data.AddWYSIWYGParagraphIfNeeded()) return;
  std::shared_ptr<IhxUndoActionPropSet> action;
  // The count is read after the paragraph was added, so count - 1 is the last paragraph: going
  // from 4 to 5 paragraphs logs index 4.
  if (LogOutlineAction(u"oe-insert-new-para", u"New Paragraph", action))
    action->PropSet().SetPropertyValue(u"paraindex", dtInt, ThxVariant::Int(data.ParagraphCount() - 1));
}

// ---- split and join ------------------------------------------------------------

int ThxOutlineEdit::NewSlideAtParagraph(int ParaIndex, bool CopySlide) {
  return SplitSlideAtParagraph(ParaIndex, CreateUID(), CopySlide);
}

// Gives the slide's lines from ParaIndex on a new uid and returns how many got it, or 0 if the
// index is out of range or there is no presentation. The caller's walk uses the count to skip
// those lines.
int ThxOutlineEdit::SplitSlideAtParagraph(int ParaIndex, const std::u16string& NewUID, bool CopySlide) {
  TaeTextData& data = TextData();
  if (!FPresentation || ParaIndex < 0 || ParaIndex >= data.ParagraphCount()) return 0;
  ThxPresentation* presentation = FPresentation;
  presentation->Lock();
  ThxOutlineOnExit unlock([&] { presentation->UnLock(); });
  ThxScopedUpdate controllerUpdate(presentation->ShowController());
  ThxScopedUpdate presentationUpdate(presentation);

  const std::u16string oldUID = data.Paragraph(ParaIndex).UID();
  const int index = GetSlideIndex(oldUID);
  // Only a copy is made here: the synchronisation after every split makes
  // the slide of a new uid itself, so a slide made for a split without copy
  // would carry a uid no paragraph has and be deleted again.
  ThxSlide* copy = nullptr;
  if (CopySlide && index >= 0 && index < presentation->SlideList().Count()) {
    ThxSlide* source = presentation->FindSlideByUID(oldUID);
    if (!source) source = presentation->SlideList().Items(index);
    // The place need not be final, since SynchronizeSlides moves each slide to the position of its
    // run.
    copy = presentation->CreateSlideAtIndex(index, false);
    if (copy) {
      ThxScopedUpdate slideUpdate(copy);
      copy->Assign(source, copy->RowID(), NewUID, patWantTheme);
    }
  }

  // A list level of -1 marks a title. The first line must have it before the loop, which reads the
  // level to set the title flag and to let further title lines follow.
  if (!IsTitleLevel(ParaIndex)) ChangeParagraphLogged(ParaIndex, [](TaeParagraphAttributes& A) { A.SetListLevel(-1); });
  int count = 0;
  bool prevTitle = false;
  for (int i = ParaIndex; i < data.ParagraphCount() && data.Paragraph(i).UID() == oldUID; ++i) {
    // Title lines directly behind a title and all content lines go along; a title after content
    // stops the walk. With levels -1, -1, 0, 1, -1 the first four lines move and the fifth keeps
    // the old uid.
    if (!(i == ParaIndex || prevTitle || IsContentLine(i))) break;
    prevTitle = IsTitleLevel(i);
    const std::u16string element = data.Paragraph(i).UID2();
    if (copy && !element.empty()) FindOrCreateSyncElement(copy, element);
    ChangeParagraphLogged(i, [&](TaeParagraphAttributes& A) {
      A.SetUID(NewUID);
      // With a copy the element uids stay, as the copy has been given elements of the same uids.
      // Without one they are cleared.
      if (!copy) A.SetUID2(std::u16string());
      A.SetTitleFlag(A.ListLevel() == -1);
    });
    ++count;
  }
  if (copy) {
    copy->FixThemeConnection(false);
    copy->UpdateCopyrightInfo();
  }
  return count;
}

// Moves the run at ParaIndex into the slide before it and drops what is empty. The result is 0 or
// negative, to be added to the caller's index; AActiveParaIndex is corrected for paragraphs
// removed in front of it.
int ThxOutlineEdit::JoinParagraphsToPreviousSlide(int ParaIndex, int& AActiveParaIndex, bool ClearElement,
                                                  bool Cleanup) {
  TaeTextData& data = TextData();
  if (ParaIndex <= 0 || ParaIndex >= data.ParagraphCount()) return 0;
  const std::u16string uid = data.Paragraph(ParaIndex).UID();
  const std::u16string prevUID = data.Paragraph(ParaIndex - 1).UID();
  const std::u16string prevElement = data.Paragraph(ParaIndex - 1).UID2();
  auto levelOf = [&](int I) { return data.Paragraph(I).ReadParagraphAttributes().ListLevel(); };
  // level holds the level of the line before the one being tested. A title line moves only behind
  // another title, so for the run title, content, title the first two lines move and the third
  // stays.
  int level = ClearElement ? levelOf(ParaIndex) : levelOf(ParaIndex - 1);
  bool allEmpty = true;
  for (int i = ParaIndex; i < data.ParagraphCount() && data.Paragraph(i).UID() == uid; ++i) {
    if (!(level == -1 || IsContentLine(i))) break;
    ChangeParagraphLogged(i, [&](TaeParagraphAttributes& A) {
      A.SetUID(prevUID);
      A.SetUID2(ClearElement ? std::u16string() : prevElement);
      level = A.ListLevel();
      A.SetTitleFlag(level == -1);
    });
    if (!IsTypeEmpty(i)) allEmpty = false;
  }
  int result = 0;
  if (allEmpty) {
    level = levelOf(ParaIndex);
    while (ParaIndex < data.ParagraphCount() && data.Paragraph(ParaIndex).UID() == prevUID &&
           (level == -1 || IsContentLine(ParaIndex))) {
      // A caret inside a deleted paragraph keeps its index, which then names the paragraph that
      // moved up.
      if (ParaIndex < AActiveParaIndex) --AActiveParaIndex;
      // Read before the deletion, after which ParaIndex names the next paragraph.
      level = levelOf(ParaIndex);
      --result;
      LogDeleteParagraph(ParaIndex);
    }
  } else if (Cleanup) {
    // Empty content lines directly in front of the joined text go too. Each one shifts the text
    // up, so ParaIndex and the result step down together.
    while (ParaIndex - 1 >= 0 && IsContentLine(ParaIndex - 1) && IsFirstLineOfType(ParaIndex - 1) &&
           IsTypeEmpty(ParaIndex - 1)) {
      LogDeleteParagraph(ParaIndex - 1);
      if (ParaIndex - 1 < AActiveParaIndex) --AActiveParaIndex;
      --result;
      --ParaIndex;
    }
    const int next = ParaIndex + 1;
    if (next < data.ParagraphCount() && data.Paragraph(next).UID() == data.Paragraph(ParaIndex).UID() &&
        IsTypeEmpty(next) && LastParaOfSlideRun(next) == next) {
      // Not counted in the result, because this paragraph lies behind the caller's index.
      LogDeleteParagraph(next);
      if (next < AActiveParaIndex) --AActiveParaIndex;
    }
  }
  return result;
}

ThxSlideElement* ThxOutlineEdit::FindOrCreateSyncElement(ThxSlide* Slide, const std::u16string& ElementUID) {
  const TThemeElementInfo info = GetThemeElementInfo(ElementUID);
  // A uid that names no theme element with a style gets no slide element; the callers go on
  // without one.
  if (info.UID.empty() || info.ElementStyleType == estNone) return nullptr;
  if (ThxSlideElement* found = TextElementOf(Slide, ElementUID, true)) return found;
  ThxSlideElement* element = Slide->CreateElement(etText, -1);
  if (!element) return nullptr;
  ThxScopedUpdate update(element);
  element->SetUID(ElementUID);
  element->SetElementStyleType(info.ElementStyleType);
  element->SetPositionLow(0, 0, 1, 1);
  element->ForegroundPainter()->SetResource(new ThxTextResource(CreateUID()));
  return element;
}

// ---- the synchronisation ---------------------------------------------------------

void ThxOutlineEdit::SyncOutlineToPresentation(bool OnlyChangedSlides) {
  // The order matters: waiting joins first, then the empty lines at the top, then a title in
  // front, then a walk that puts every line under the right uid. SynchronizeSlides comes last
  // because it trusts those uids.
  if (!FPresentation) return;
  ThxPresentation* presentation = FPresentation;
  TaeTextData& data = TextData();
  presentation->Lock();
  ThxOutlineOnExit unlock([&] { presentation->UnLock(); });
  ThxScopedUpdate controllerUpdate(presentation->ShowController());
  JoinLastSequence();
  // Runs after the inner block has closed its update, but before the presentation is unlocked.
  ThxOutlineOnExit endSequence([&] {
    EndOutlineSequence();
    NotifyGutterUpdate();
  });
  bool changed = false;
  {
    ThxScopedUpdate presentationUpdate(presentation);
    RunPendingCombines();

    // Logged ahead of the first change. At the end it is either matched by a second entry or, when
    // nothing changed, taken out of the history again.
    std::shared_ptr<IhxUndoActionPropSet> first = LogForceReformat(true);
    ThxCaretBookMark bookmark;
    SaveCaretBookMark(bookmark);
    // A reference into the bookmark, so that each insertion or deletion below corrects the caret
    // directly.
    int& active = bookmark.ActiveParaIndex;

    // Empty content lines at the top go when a title-level line (or
    // nothing) follows them.
    int f = 0;
    while (f < data.ParagraphCount() && !IsTitleLevel(f) && data.Paragraph(f).EmptyParagraph()) ++f;
    if (f != 0 && (f >= data.ParagraphCount() || IsTitleLevel(f))) {
      // Goes backwards so that the indexes still to be deleted stay valid.
      for (int i = f - 1; i >= 0; --i) {
        if (i < active) --active;
        LogDeleteParagraph(i);
      }
      changed = true;
    }
    if (data.ParagraphCount() == 0 || !IsTitleLevel(0)) {
      TaeRawParagraph& made = LogInsertParagraph(0, nullptr, 0);
      // A separator is needed only if another paragraph follows; a lone paragraph gets none.
      if (data.ParagraphCount() > 1) made.AppendText(std::u16string(1, kParaSeparator), made.GetFirstRunAttribute(), false);
      // The caret stays with its old line, which has moved down by one.
      if (0 <= active && data.ParagraphCount() > 1) ++active;
      NewSlideAtParagraph(0, false);
      changed = true;
    }

    std::u16string prevUID;
    bool prevTitle = false;
    // Holds the uids whose run has already begun. If the runs read A, B, A, the second A starts
    // again behind another slide and gets a uid of its own.
    std::unordered_set<std::u16string, TU16Hash> started;
    for (int b = 0; b < data.ParagraphCount(); ++b) {
      if (IsContentLine(b)) {
        prevTitle = false;
        // A content line has to belong to the slide of the line before it and must not sit in a
        // title element; otherwise it is joined to that slide with its element cleared.
        if (IsTitleType(b) || data.Paragraph(b).UID() != prevUID) {
          b += JoinParagraphsToPreviousSlide(b, active, true, true);
          changed = true;
        }
        continue;
      }
      const std::u16string& uid = data.Paragraph(b).UID();
      // A title line starts a new slide if its element is no title, or if it follows content
      // within the same slide. Several title lines in a row remain one title.
      bool needNew = !IsTitleType(b) || (!prevTitle && uid == prevUID);
      if (!needNew && uid != prevUID && started.count(uid)) needNew = true;
      if (needNew) {
        b += NewSlideAtParagraph(b, false) - 1;
        changed = true;
      } else if (!data.Paragraph(b).TitleFlag()) {
        ChangeParagraphLogged(b, [](TaeParagraphAttributes& A) { A.SetTitleFlag(true); });
      }
      prevUID = data.Paragraph(b).UID();
      prevTitle = data.Paragraph(b).TitleFlag();
      started.insert(prevUID);
    }

    SynchronizeSlides(OnlyChangedSlides, bookmark, changed);
    StorePresentationRevision();

    if (changed) {
      if (FLastKey == 46 && bookmark.LineIndex + 1 == FLastCaretBookMark.MinLine &&
          bookmark.ActiveParaIndex + 1 < data.ParagraphCount())
        ++bookmark.ActiveParaIndex;
      // SynchronizeSlides sets FWantFullReformat when something changed but it had no reason to
      // reformat itself.
      if (!TextFormatter().Formatted() || FWantFullReformat) Reformat(true);
      FWantFullReformat = false;
      RestoreCaretBookMark(bookmark, false);
      if (first) LogForceReformat(false);
    } else if (first) {
      if (std::shared_ptr<IhxUndoStack> stack = UndoStack()) stack->ForceRemoveUndoActionFromSeq(first);
    }
  }
  FLastListLevelDec = false;
}

// The outline decides here: slides are created, moved and deleted until slide s of the list
// belongs to run s of the text. Text is then copied for the marked slides only, first from slide
// to paragraphs, then from paragraphs to slide.
void ThxOutlineEdit::SynchronizeSlides(bool OnlyChangedSlides, ThxCaretBookMark& BookMark, bool& Changed) {
  ThxPresentation* presentation = FPresentation;
  TaeTextData& data = TextData();
  ThxSlideList& slides = presentation->SlideList();
  // The slide starts of the outline, in one walk.
  std::vector<int> starts;
  const std::u16string* prev = nullptr;
  for (int i = 0; i < data.ParagraphCount(); ++i) {
    const TaeRawParagraph& p = data.Paragraph(i);
    if (p.OutlineHidden()) continue;
    if (!prev || p.UID() != *prev) starts.push_back(i);
    prev = &p.UID();
  }
  const int caretSlide = SlideIndexOfParagraph(BookMark.ActiveParaIndex);
  std::vector<int> marked;
  std::vector<bool> isMarked(starts.size(), false);
  auto mark = [&](int S) {
    if (S < 0 || S >= static_cast<int>(starts.size()) || isMarked[S]) return;
    isMarked[S] = true;
    marked.push_back(S);
  };
  std::unordered_set<std::u16string, TU16Hash> outlineUIDs;
  for (int s = 0; s < static_cast<int>(starts.size()); ++s) {
    const int p = starts[s];
    const std::u16string uid = data.Paragraph(p).UID();
    outlineUIDs.insert(uid);
    int index = presentation->IndexOfSlideByUID(uid);
    if (index == -1) {
      ThxSlide* slide = presentation->CreateSlideAtIndex(std::min(s, slides.Count()), true);
      if (!slide) continue;
      {
        ThxScopedUpdate slideUpdate(slide);
        slide->SetUID(uid);
        for (int i = p; i < data.ParagraphCount() && data.Paragraph(i).UID() == uid; ++i)
          if (!data.Paragraph(i).UID2().empty()) FindOrCreateSyncElement(slide, data.Paragraph(i).UID2());
        slide->FixThemeConnection(false);
        slide->UpdateCopyrightInfo();
      }
      mark(s);
      index = slides.IndexOf(slide);
    } else if (!OnlyChangedSlides) {
      mark(s);
    } else {
      ThxSlide* slide = slides.Items(index);
      // For an ordinary edit the slide edited last, the selected slides and the one with the caret
      // are enough.
      if ((!FLastEditUID.empty() && FLastEditUID == uid) || slide->Selected() || s == caretSlide) mark(s);
    }
    // Positions before s are settled already, so each move leaves them in place. For slides A, B,
    // C and runs C, A, B, moving C to the front is the only move.
    if (index != s && index >= 0 && s < slides.Count()) presentation->MoveSlide(index, s);
  }
  bool deleted = false;
  for (int i = slides.Count() - 1; i >= 0; --i) {
    if (outlineUIDs.count(slides.Items(i)->UID())) continue;
    presentation->DeleteSlide(i);
    deleted = true;
  }
  if (deleted) {
    // Also marks the slide in front of the active position, since a join puts the text of a
    // deleted slide there.
    const int a = std::min(ActiveSlideIndex(), static_cast<int>(starts.size())) - 1;
    if (a >= 0) mark(a);
  }
  // The notes about the last edit have been used for marking above and must not affect the next
  // synchronisation.
  FLastEditUID.clear();
  FLastEditUID2.clear();
  FLastTemplateStyle = 0;
  FLastListLevel = 0;

  bool rebuilt = false;
  for (int s : marked) {
    ThxSlide* slide = s < slides.Count() ? slides.Items(s) : nullptr;
    // The paragraph index is asked for anew on each round, because copying may add or remove
    // paragraphs of earlier slides.
    if (slide && CopySlideToParagraphIndex(slide, GetSlideParaIndex(s), false, BookMark.ActiveParaIndex))
      rebuilt = true;
  }
  if (rebuilt) {
    Changed = true;
    EnsureWYSIWYGParagraph();
    Reformat(true);
  }
  bool removed = false;
  for (int s : marked) {
    ThxSlide* slide = s < slides.Count() ? slides.Items(s) : nullptr;
    if (slide && CopyParagraphIndexToSlide(GetSlideParaIndex(s), slide, BookMark.ActiveParaIndex)) removed = true;
  }
  if (removed) {
    Changed = true;
    EnsureWYSIWYGParagraph();
    Reformat(true);
  }
  if (Changed && !rebuilt && !removed) FWantFullReformat = true;

  if (data.ParagraphCount() == 0) return;
  BookMark.ActiveParaIndex = std::clamp(BookMark.ActiveParaIndex, 0, data.ParagraphCount() - 1);
  // Taken before the uid is overwritten. Without an earlier slide the old offset says nothing
  // about the column, and 0 is used.
  const bool hadSlide = !BookMark.SlideUID.empty();
  BookMark.SlideUID = data.Paragraph(BookMark.ActiveParaIndex).UID();
  BookMark.SlideIndex = presentation->IndexOfSlideByUID(BookMark.SlideUID);
  const int start = data.GetCharIndexForParagraph(BookMark.ActiveParaIndex) - 1;
  // The caret's character index goes with its paragraph, at the same
  // column: paragraphs inserted or deleted before it moved the paragraph,
  // and the old index would now name another line.
  // (The character index counts from 1, the offsets from 0.)
  if (BookMark.RawTextDataCharIndex >= 0) {
    // With character index 58 and offset 50 the column is 7. If the paragraph now starts at 40
    // with a TextLength of 5, the column is cut to 4 and the new index is 45. SlideOffset must
    // still hold the old value here.
    const int column = hadSlide ? BookMark.RawTextDataCharIndex - BookMark.SlideOffset - 1 : 0;
    const int length = std::max(0, data.Paragraph(BookMark.ActiveParaIndex).TextLength() - 1);
    BookMark.RawTextDataCharIndex = start + 1 + std::clamp(column, 0, length);
  }
  BookMark.SlideOffset = start;
  BookMark.SlideLineOffset = BookMark.ActiveParaIndex - GetSlideParaIndex(BookMark.SlideIndex);
  // The caret restore after a change looks at where the caret was before
  // it; this bookmark describes the text as it is now.
  BookMark.OrgParaIndex = BookMark.ActiveParaIndex;
  presentation->SetCurrentSlideNum(BookMark.SlideIndex + 1);
}

}  // namespace zv
