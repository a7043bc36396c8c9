// Creation, destruction, the queries and the predicates of the outline.
#include "ZVctrl.OutlineEdit.VCL.h"

#include <algorithm>
#include <cmath>

#include "HX.AdvEditFormat.h"
#include "HX.AdvEditInputManager.h"
#include "HX.Bitmap.VCL.h"
#include "HX.ControlDrag.h"

namespace zv {

namespace {

// Visits the slide starts in order: Visit(ParaIndex, SlideIndex) returns
// false to stop. With CountFirst, the first shown paragraph starts a slide
// even when its uid is empty.
template <typename F>
void ForEachSlideStart(const TaeTextData& Data, bool CountFirst, F&& Visit) {
  // The walk compares each shown paragraph with the uid before it and starts from this empty one.
  // Being static, the string outlives the pointer taken to it.
  static const std::u16string none;
  const std::u16string* prev = &none;
  int slide = 0;
  for (int i = 0; i < Data.ParagraphCount(); ++i) {
    const TaeRawParagraph& p = Data.Paragraph(i);
    // Skipped before prev is updated, so a hidden paragraph neither starts nor splits a slide:
    // shown A, hidden B, shown A is one slide.
    if (p.OutlineHidden()) continue;
    // For shown uids "", A, A the plain walk reports only paragraph 1, as slide 0. With CountFirst
    // it reports paragraph 0 as slide 0 and paragraph 1 as slide 1.
    if (p.UID() != *prev || (CountFirst && slide == 0)) {
      if (!Visit(i, slide)) return;
      ++slide;
    }
    prev = &p.UID();
  }
}

}  // namespace

ThxOutlineEdit::ThxOutlineEdit(ThxComponent* AOwner)
    : ThxRichEdit(AOwner),
      FTextAttributes(std::make_unique<TaeTextAttributes>()),
      FParaAttributes(std::make_unique<TaeParagraphAttributes>()),
      FOutlineLogState(std::make_unique<ThxUndoLogState>(this)) {
  TaeInputManager& input = InputManager();
  // FAlive is a member, so it is gone while the base class is still being destroyed. A handler
  // that fires then finds the pointer expired and leaves the outline alone.
  std::weak_ptr<bool> alive = FAlive;
  input.OnAfterUndoSeqComplete = [this, alive](TaeInputManager&) {
    if (!alive.expired()) StorePresentationRevision();
  };
  // Paragraphs of an element resolve their style in that element.
  TextData().OnResolveTemplateStyle = [](TaeTextData&, int32_t ListLevel, int32_t ParaStyle,
                                         int32_t TemplateStyle, void* Data) -> int32_t {
    // Data is the element the text belongs to, or null, in which case the style goes through
    // unchanged.
    if (auto* element = static_cast<ThxSlideElement*>(Data))
      return element->ResolveTemplateStyle(ListLevel, ParaStyle, TemplateStyle);
    return TemplateStyle;
  };
  // Two paragraphs of different slides joined by the engine.
  TextData().OnCombineUIDs = [this, alive](TaeTextData&, const std::u16string& First, const std::u16string& Second) {
    if (!alive.expired()) CombineUIDs(First, Second);
  };
  // The paste and selected-text handlers hold a bare this without the alive check, so the
  // destructor has to clear them.
  input.OnPasteRTF = [this](TaeInputManager&, const std::u16string& RTF, TaePasteFlag Flag, bool WantSelection) {
    LoadFromText(RTF, Flag, true, WantSelection);
  };
  input.OnPasteText = [this](TaeInputManager&, bool, const std::u16string& Text, bool WantSelection) {
    LoadFromText(Text, TaePasteFlag::pfPlain, true, WantSelection);
  };
  input.OnGetSelectedTexts = [this](TaeInputManager&, std::u16string& RTFText, std::u16string& Unicode,
                                    std::u16string& PlainText, bool ForDragDrop) {
    GetSelectedTexts(RTFText, Unicode, PlainText, ForDragDrop);
  };
  // Paragraphs hidden on the output (a reference the theme hides) show
  // while the caret is in them, so that they can be edited.
  TextFormatter().SetHiddenParagraphsAtCaret(true);
  // Title-level lines (list level -1) and the selector's hidden titles.
  TextFormatter().SetFormatMode(TaeFormatMode::fmOutline);
  FDragScrollTimer = std::make_unique<QTimer>();
  // The interval is in milliseconds. The timer is only set up here, not started.
  FDragScrollTimer->setInterval(10);
  QObject::connect(FDragScrollTimer.get(), &QTimer::timeout, [this, alive] {
    if (!alive.expired()) DragScrollTimerFired();
  });
  const double scaled = ScaledPercent();
  // The strip is part of the right border, so it is computed first and then added in. With a
  // ScaledPercent of 1.25 the strip is 7.5 rounded to 8 and the border 5 + 8 = 13; halves round to
  // the even number in the default rounding mode.
  FRightLineBorder = static_cast<int32_t>(std::nearbyint(scaled * 6));
  SetRightBorder(static_cast<int>(std::nearbyint(scaled * 4)) + FRightLineBorder);
  // The text starts with one empty paragraph, so paragraph index 0 exists before any presentation
  // is loaded.
  TextData().Clear();
  TextData().NewParagraph(0, TaeNewParagraphUseAttribute::paNew);
}

ThxOutlineEdit::~ThxOutlineEdit() {
  *FAlive = false;
  // A slide drag of this outline ends without a word.
  LeaveControlDrag(this);
  InputManager().OnAfterUndoSeqComplete = nullptr;
  InputManager().OnPasteRTF = nullptr;
  InputManager().OnPasteText = nullptr;
  InputManager().OnGetSelectedTexts = nullptr;
  TextData().OnCombineUIDs = nullptr;
  // Only a presentation the control owns is freed; one that was merely bound stays with its owner.
  if (FOwnPresentation) delete FPresentation;
  FPresentation = nullptr;
  // Ends the ticks before the fields that a drag-scroll step works on are destroyed.
  FDragScrollTimer.reset();
  FElementUndoRefreshList.clear();
}

void ThxOutlineEdit::ChangeScale(int M, int D) {
  ThxRichEdit::ChangeScale(M, D);
  // The base scales RightBorder, of which this strip is a part.
  if (D == 0) return;
  // Computed in floating point so that M / D is not cut to a whole number: a strip of 6 going from
  // 96 to 144 becomes 9.
  FRightLineBorder = static_cast<int32_t>(std::nearbyint(static_cast<double>(FRightLineBorder) * M / D));
}

void ThxOutlineEdit::DestroyWnd() {
  FDragImageList.reset();
  ThxRichEdit::DestroyWnd();
}

// ---- queries -------------------------------------------------------------------

ThxOutlineEdit::TSlideStartScope::TSlideStartScope(const ThxOutlineEdit& Edit) : FEdit(Edit) {
  // An outer scope already serves the queries. This one keeps FOwner false, so its end does not
  // take the outer list away.
  if (FEdit.FSlideStarts) return;
  ForEachSlideStart(FEdit.TextData(), false, [&](int Para, int) { return FStarts.push_back(Para), true; });
  // The control now points into this object's own vector, so the paragraphs must not be added,
  // removed or given other uids while the scope lives: the stored indexes would no longer fit the
  // text.
  FEdit.FSlideStarts = &FStarts;
  FEdit.FSlideScope = this;
  // One entry per slide in both label lists, each with Known false until its colours are filled
  // in.
  for (std::vector<TLabelColors>& labels : FLabels) labels.resize(FStarts.size());
  FOwner = true;
}

ThxOutlineEdit::TSlideStartScope::~TSlideStartScope() {
  if (!FOwner) return;
  FEdit.FSlideStarts = nullptr;
  FEdit.FSlideScope = nullptr;
}

// Inside a TSlideStartScope the count is the size of its list; otherwise each call walks the whole
// text.
int ThxOutlineEdit::SlideCount() const {
  if (FSlideStarts) return static_cast<int>(FSlideStarts->size());
  int count = 0;
  ForEachSlideStart(TextData(), false, [&](int, int) { return ++count, true; });
  return count;
}

// Answers the slide's first shown paragraph; hidden ones above it are passed over. An index below
// 0 or past the last slide gives -1 on both paths.
int ThxOutlineEdit::GetSlideParaIndex(int SlideIndex) const {
  if (FSlideStarts)
    return SlideIndex >= 0 && SlideIndex < static_cast<int>(FSlideStarts->size()) ? (*FSlideStarts)[SlideIndex] : -1;
  int found = -1;
  ForEachSlideStart(TextData(), false, [&](int Para, int Slide) {
    if (Slide != SlideIndex) return true;
    found = Para;
    return false;
  });
  return found;
}

// Walks the text even while a scope lives. If a uid starts more than one run the first one wins,
// and a uid found only on hidden paragraphs gives -1.
int ThxOutlineEdit::GetSlideIndex(const std::u16string& SlideUID) const {
  int found = -1;
  ForEachSlideStart(TextData(), true, [&](int Para, int Slide) {
    if (TextData().Paragraph(Para).UID() != SlideUID) return true;
    found = Slide;
    return false;
  });
  return found;
}

int ThxOutlineEdit::GetSlideParaIndexFromUID(const std::u16string& SlideUID) const {
  const int index = GetSlideIndex(SlideUID);
  return index == -1 ? -1 : GetSlideParaIndex(index);
}

std::u16string ThxOutlineEdit::GetSlideUID(int SlideIndex) const {
  const int para = GetSlideParaIndex(SlideIndex);
  return para == -1 ? std::u16string() : TextData().Paragraph(para).UID();
}

int ThxOutlineEdit::SlideIndexOfParagraph(int ParaIndex) const {
  if (ParaIndex < 0) return -1;
  if (FSlideStarts) {
    // The slide is the last start at or before the paragraph. With starts 0, 3, 7 and paragraph 5,
    // upper_bound lands on the 7 at position 2, so the answer is 1. A paragraph ahead of the first
    // start gives -1.
    const auto after = std::upper_bound(FSlideStarts->begin(), FSlideStarts->end(), ParaIndex);
    return static_cast<int>(after - FSlideStarts->begin()) - 1;
  }
  // This count has to follow the same rule as ForEachSlideStart without CountFirst, or the answers
  // would differ inside and outside a scope. A hidden paragraph ahead of its slide's first shown
  // one counts to the slide before, and an index past the end gives the last slide.
  int count = 0;
  static const std::u16string none;
  const std::u16string* prev = &none;
  for (int i = 0; i <= ParaIndex && i < TextData().ParagraphCount(); ++i) {
    const TaeRawParagraph& p = TextData().Paragraph(i);
    if (p.OutlineHidden()) continue;
    if (p.UID() != *prev) ++count;
    prev = &p.UID();
  }
  return count - 1;
}

int ThxOutlineEdit::SlideIndexAtPoint(int X, int Y) {
  const int para = ParaIndexFromXY(X, Y);
  return para < 0 ? -1 : SlideIndexOfParagraph(para);
}

// Goes forward only and includes hidden paragraphs. ParaIndex must be a valid index, as it is not
// checked here.
int ThxOutlineEdit::LastParaOfSlideRun(int ParaIndex) const {
  const TaeTextData& data = TextData();
  int i = ParaIndex;
  while (i + 1 < data.ParagraphCount() && data.Paragraph(i + 1).UID() == data.Paragraph(ParaIndex).UID()) ++i;
  return i;
}

bool ThxOutlineEdit::GetSlideParaRangeFromParaIndex(int ParaIndex, int& FirstPara, int& LastPara) const {
  if (ParaIndex < 0 || ParaIndex >= TextData().ParagraphCount()) {
    FirstPara = LastPara = -1;
    return false;
  }
  // The range begins at the given paragraph, not at the start of its run: paragraph 4 of a run 2
  // to 6 gives 4 to 6.
  FirstPara = ParaIndex;
  LastPara = LastParaOfSlideRun(ParaIndex);
  return true;
}

bool ThxOutlineEdit::GetSlideParaRange(int SlideIndex, int& FirstPara, int& LastPara) const {
  // For an unknown slide the -1 of the lookup fails the range check, so both ends become -1 and
  // the answer is false.
  return GetSlideParaRangeFromParaIndex(GetSlideParaIndex(SlideIndex), FirstPara, LastPara);
}

// The results are vertical positions, not line numbers: the slide's top, its bottom, and the
// bottom of its title lines.
void ThxOutlineEdit::GetSlideLineRange(int SlideIndex, int& FirstLine, int& LastLine, int& LastParaLine) {
  int first = -1, last = -1;
  if (!GetSlideParaRange(SlideIndex, first, last)) {
    FirstLine = LastLine = 0;
    LastParaLine = -1;
    return;
  }
  FirstLine = GetParaYPos(first);
  LastLine = GetParaYPos(last) + GetParaHeight(last);
  int titles = 0;
  for (int i = first; i <= last; ++i)
    if (IsTitleLevel(i)) ++titles;
  // Without title lines the title band has no height.
  if (titles == 0) {
    LastParaLine = FirstLine;
  } else {
    // Relies on the title lines standing together at the top of the range: with first 4 and two
    // titles, the last title is paragraph 5.
    const int para = first + titles - 1;
    LastParaLine = GetParaYPos(para) + GetParaHeight(para);
  }
}

int ThxOutlineEdit::GetParaHeight(int ParaIndex) {
  // Heights exist only after formatting; before that, and for an index out of range, the height is
  // 0.
  if (!TextFormatter().Formatted() || ParaIndex < 0 || ParaIndex >= TextData().ParagraphCount()) return 0;
  return static_cast<int>(std::nearbyint(TextFormatter().ParagraphHeight(ParaIndex)));
}

int ThxOutlineEdit::GetSlideYPos(int SlideIndex) {
  const int para = GetSlideParaIndex(SlideIndex);
  // An unknown slide asks for the position one past the last paragraph.
  return ParaIndexToYPos(para == -1 ? TextData().ParagraphCount() : para);
}

// Not a plain query: in selector mode it may put a lost caret back into the paragraph that was
// last active. That needs a formatted text with at least one paragraph.
int ThxOutlineEdit::ActiveParaIndex() {
  TaeInputManager& input = InputManager();
  if (SelectorMode() && !input.CaretValid() && TextData().ParagraphCount() > 0 &&
      TextFormatter().Formatted()) {
    // Placing the caret for a query must not leave an undo entry, so both logs are off meanwhile
    // and come back on even when the call throws.
    DisableLogs();
    try {
      // The text may have become shorter since the index was remembered; then the first paragraph
      // is used.
      input.SetCaretParagraphIndex(FLastActiveParaIndex < TextData().ParagraphCount() ? FLastActiveParaIndex
                                                                                      : 0);
    } catch (...) {
      EnableLogs();
      throw;
    }
    EnableLogs();
  }
  if (!input.CaretValid()) return -1;
  FLastActiveParaIndex = input.CaretParagraphIndex();
  return FLastActiveParaIndex;
}

void ThxOutlineEdit::GetSelectionParagraphIndexes(const TaeSelectionInfo& SelectionInfo, int& FirstPar,
                                                  int& LastPar) {
  const TaeSelectionPoint& a = SelectionInfo.SelectAnchor;
  const TaeSelectionPoint& c = SelectionInfo.CaretPos;
  if (!c.Item) {
    FirstPar = LastPar = -1;
    return;
  }
  // Without a range, both ends are the caret's paragraph.
  if (!SelectionInfo.Selecting() || !a.Item) {
    FirstPar = LastPar = c.Item->GetParagraphIndex();
    return;
  }
  // The anchor may lie after the caret when the selection was made upwards: anchor 7 and caret 3
  // give 3 to 7.
  FirstPar = std::min(a.Item->GetParagraphIndex(), c.Item->GetParagraphIndex());
  LastPar = std::max(a.Item->GetParagraphIndex(), c.Item->GetParagraphIndex());
}

// ---- predicates ----------------------------------------------------------------

bool ThxOutlineEdit::IsTitleLevel(const TaeRawParagraph& Paragraph) {
  return Paragraph.ReadParagraphAttributes().ListLevel() == -1;
}

// Reads the title flag, whereas IsTitleLevel reads the list level; the two are stored separately.
// Both answer false for a negative index, but an index past the end is not checked.
bool ThxOutlineEdit::IsTitleType(int ParaIndex) const {
  return ParaIndex >= 0 && TextData().Paragraph(ParaIndex).TitleFlag();
}

bool ThxOutlineEdit::IsTitleLevel(int ParaIndex) const {
  return ParaIndex >= 0 && IsTitleLevel(TextData().Paragraph(ParaIndex));
}

bool ThxOutlineEdit::IsFirstLineOfType(int ParaIndex) const {
  if (ParaIndex == 0) return true;
  const TaeRawParagraph& p = TextData().Paragraph(ParaIndex);
  const TaeRawParagraph& before = TextData().Paragraph(ParaIndex - 1);
  // A new type begins where the slide or the template style changes, so a song's first lyric line
  // (101) after its labels (102) is one too.
  return p.UID() != before.UID() ||
         p.ReadParagraphAttributes().TemplateStyle() != before.ReadParagraphAttributes().TemplateStyle();
}

// Looks from ParaIndex down to the end of its type; lines of the same type above it are not
// considered.
bool ThxOutlineEdit::IsTypeEmpty(int ParaIndex) const {
  const TaeTextData& data = TextData();
  const TaeRawParagraph& start = data.Paragraph(ParaIndex);
  const int32_t style = start.ReadParagraphAttributes().TemplateStyle();
  for (int i = ParaIndex; i < data.ParagraphCount(); ++i) {
    const TaeRawParagraph& p = data.Paragraph(i);
    if (p.UID() != start.UID() || p.ReadParagraphAttributes().TemplateStyle() != style) break;
    if (!p.EmptyParagraph()) return false;
  }
  return true;
}

// Like IsTypeEmpty, but runs across all styles to the end of the slide's run.
bool ThxOutlineEdit::IsAllEmpty(int ParaIndex) const {
  if (ParaIndex < 0) return false;
  const TaeTextData& data = TextData();
  const std::u16string& uid = data.Paragraph(ParaIndex).UID();
  for (int i = ParaIndex; i < data.ParagraphCount() && data.Paragraph(i).UID() == uid; ++i)
    if (!data.Paragraph(i).EmptyParagraph()) return false;
  return true;
}

// True when each earlier paragraph of the run is hidden. Whether ParaIndex itself is hidden is not
// tested.
bool ThxOutlineEdit::IsFirstLineofSlide(int ParaIndex) const {
  const TaeTextData& data = TextData();
  const std::u16string& uid = data.Paragraph(ParaIndex).UID();
  for (int i = ParaIndex - 1; i >= 0 && data.Paragraph(i).UID() == uid; --i)
    if (!data.Paragraph(i).OutlineHidden()) return false;
  return true;
}

bool ThxOutlineEdit::IsEmptyTitle(int ParaIndex) const {
  // No paragraph, or one that is not at title level, counts as an empty title.
  if (ParaIndex < 0 || !IsTitleLevel(ParaIndex)) return true;
  return IsTypeEmpty(ParaIndex);
}

bool ThxOutlineEdit::CanHideTitle(int ParaIndex) const {
  const TaeTextData& data = TextData();
  if (!SelectorMode() || ParaIndex < 0 || ParaIndex + 1 >= data.ParagraphCount()) return false;
  if (!IsTitleLevel(ParaIndex) || !IsFirstLineOfType(ParaIndex) ||
      !data.Paragraph(ParaIndex).EmptyParagraph())
    return false;
  const std::u16string& uid = data.Paragraph(ParaIndex).UID();
  // The title may go only if a later paragraph of the slide has text, so a wholly empty slide
  // keeps its title line.
  for (int i = ParaIndex + 1; i < data.ParagraphCount() && data.Paragraph(i).UID() == uid; ++i)
    if (!data.Paragraph(i).EmptyParagraph()) return true;
  return false;
}

bool ThxOutlineEdit::IsLabelContinued(int SlideIndex) const {
  // The first slide has no label above it to continue.
  if (SlideIndex < 1) return false;
  const int para = GetSlideParaIndex(SlideIndex);
  if (para == -1 || IsAllEmpty(para)) return false;
  // The slide's first paragraph, hidden ones included.
  int first = para;
  while (first > 0 && TextData().Paragraph(first - 1).UID() == TextData().Paragraph(para).UID()) --first;
  // The label carries on from the slide above when this slide opens with a content line, or with
  // title lines that are all empty.
  return !IsTitleLevel(first) || IsTypeEmpty(first);
}

// For songs and scriptures this is the style of the text lines (101, 201), not of the labels or
// references. An unknown uid gives 0.
int32_t ThxOutlineEdit::DefaultStyleOfElement(const std::u16string& ElementUID) {
  if (ElementUID == u"CONTENT_SONG") return kOutlineSongText;
  if (ElementUID == u"CONTENT_SCRIPTURE") return kOutlineScriptureText;
  if (ElementUID == u"TITLE") return kOutlineTitle;
  if (ElementUID == u"SUBTITLE") return kOutlineSubtitle;
  if (ElementUID == u"CONTENT_PRESENTATION") return kOutlineContent;
  return 0;
}

int32_t ThxOutlineEdit::FirstRunStyle(const TaeRawParagraph& Paragraph) const {
  const TaeTextAttributes* first = Paragraph.GetFirstRunAttribute();
  return first ? first->TemplateStyle() : 0;
}

// Each call needs a matching EnableLogs, also when the work between them throws. EnableLogs
// releases the two logs in the reverse order.
void ThxOutlineEdit::DisableLogs() {
  FOutlineLogState->DisableUndoLog();
  InputManager().DisableUndoLog();
}

void ThxOutlineEdit::EnableLogs() {
  InputManager().EnableUndoLog();
  FOutlineLogState->EnableUndoLog();
}

}  // namespace zv
