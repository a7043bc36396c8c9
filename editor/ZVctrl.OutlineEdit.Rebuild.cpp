// Binding the outline to a presentation, rebuilding its paragraphs from the
// slides, writing paragraphs back into a slide, and the caret bookmark.
#include <algorithm>
#include <set>

#include "HX.AdvEditFormat.h"
#include "HX.AdvEditInputManager.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.PresentationsShared.h"
#include "ZV.ShowController.h"
#include "ZV.SlideElementText.h"
#include "ZVctrl.OutlineEdit.VCL.h"

namespace zv {

namespace {

// The paragraph's own template style wins, and 0 counts as no style. In that case the first text
// run decides, and a paragraph without runs yields 0. The filters in RunPass and the content check
// in CopySlideToParagraphIndex rest on this result.
int32_t ParagraphStyle(const TaeRawParagraph& Paragraph) {
  const int32_t style = Paragraph.ReadParagraphAttributes().TemplateStyle();
  if (style != 0) return style;
  const TaeTextAttributes* first = Paragraph.GetFirstRunAttribute();
  return first ? first->TemplateStyle() : 0;
}

// Every paragraph but the last ends with its separator; the last has none.
void FixSeparators(TaeTextData& Data) {
  // The paragraph count stays fixed here, because separators are edited inside the paragraphs.
  // With three paragraphs, 0 and 1 gain a separator if they lack one and 2 loses its own. Empty
  // data passes through untouched.
  const int count = Data.ParagraphCount();
  for (int i = 0; i < count; ++i) {
    TaeRawParagraph& p = Data.Paragraph(i);
    if (i + 1 < count) {
      if (!p.EndsWithParaSeparator())
        p.AppendText(std::u16string(1, kParaSeparator), p.GetLastRunAttribute(), false);
    } else if (p.EndsWithParaSeparator()) {
      p.RemoveParaSeparator();
    }
  }
}

}  // namespace

// ---- binding -------------------------------------------------------------------

void ThxOutlineEdit::SetPresentation(ThxPresentation* Value) {
  // In selector mode the control works on a private copy made by LoadFromPresentation, so binding
  // from outside is ignored.
  if (SelectorMode()) return;
  if (FOwnPresentation) {
    // Both fields are cleared before the delete, so anything that looks at the control while the
    // old copy is destroyed finds no presentation instead of a dying one.
    ThxPresentation* own = FPresentation;
    FPresentation = nullptr;
    FOwnPresentation = false;
    // A caller may hand in the very object the control owns. It is then not freed: the control
    // gives up ownership, and because FPresentation is already null the object is bound again
    // below as a foreign one.
    if (own != Value) delete own;
  }
  if (Value == FPresentation) return;
  FPresentation = Value;
  // A revision of -1 marks the outline as not built yet, so that Rebuild does not take its early
  // return for an unchanged presentation.
  FLastPresRevision = -1;
  RefreshData(true);
}

// Replaces the private copy with a fresh one of APresentation and rebuilds the outline from it.
// Outside selector mode, or without a source, it returns null and leaves everything as it was. The
// returned pointer stays owned by the control and lasts until the next load or binding.
ThxPresentation* ThxOutlineEdit::LoadFromPresentation(ThxPresentation* APresentation, bool WantSelected) {
  if (!SelectorMode() || !APresentation) return nullptr;
  auto copy = std::make_unique<ThxPresentation>(APresentation->PresentationType());
  copy->BeginLoad();
  {
    ThxOutlineOnExit end([&] { copy->EndLoad(); });
    copy->Assign(APresentation, true, false);
  }
  // The new copy is bound before the old one goes, so nothing ever sees a
  // freed presentation.
  ThxPresentation* old = FOwnPresentation ? FPresentation : nullptr;
  FPresentation = copy.release();
  FOwnPresentation = true;
  FLastPresRevision = -1;
  delete old;
  {
    // The guards unwind in reverse order, so the change bracket closes while the presentation is
    // still in its loading state.
    FPresentation->BeginLoad();
    ThxOutlineOnExit endLoad([&] { FPresentation->EndLoad(); });
    BeginChange();
    ThxOutlineOnExit endChange([&] { EndChange(); });
    RefreshData(false);
  }
  if (WantSelected || !FLiveWindow) {
    FPresentation->SetCurrentSlideNumLow(APresentation->CurrentSlideNum());
    if (FLiveWindow) FPresentation->UnSelectSlides();
  }
  // The condition covers the whole choice: slide number if a selection is required or wanted,
  // otherwise 0, which stands for no selection. With FNoSelectionValid set and WantSelected false
  // the result is 0.
  SetSelectedIndexLow(!FNoSelectionValid || WantSelected ? FPresentation->CurrentSlideNum() : 0);
  return FPresentation;
}

// Brings the private copy up to date in place where it can, which keeps the paragraphs of
// unchanged slides. Without an owned copy, or when the UIDs show a different presentation, it
// falls back to a full load, which yields null outside selector mode.
ThxPresentation* ThxOutlineEdit::UpdatePresentation(ThxPresentation* APresentation, bool WantSelected) {
  if (FLockUpdate || !APresentation) return nullptr;
  if (!FOwnPresentation || !FPresentation || FPresentation->UID() != APresentation->UID())
    return LoadFromPresentation(APresentation, WantSelected);
  // Taken before the refresh, since the decision at the end needs to know whether anything was
  // selected before this update.
  const int selected = FSelectedIndex;
  bool changed = false;
  {
    const bool load = SelectorMode();
    if (load) FPresentation->BeginLoad();
    ThxOutlineOnExit endLoad([&] {
      if (load) FPresentation->EndLoad();
    });
    BeginChange();
    ThxOutlineOnExit endChange([&] { EndChange(); });
    FPresentation->Lock();
    ThxOutlineOnExit unlock([&] { FPresentation->UnLock(); });
    changed = ThxPresentationsLoader::UpdatePresentation(FPresentation, APresentation);
    // Only a real difference costs a rebuild. Otherwise the slides are left alone and just their
    // row ids and selection are carried over.
    if (changed) {
      FLastPresRevision = -1;
      RefreshData(false);
    } else {
      FPresentation->UpdateRowIDsAndSelected(APresentation, WantSelected && !FLiveWindow);
    }
  }
  if (WantSelected || !FLiveWindow) {
    FPresentation->SetCurrentSlideNumLow(APresentation->CurrentSlideNum());
    if (FLiveWindow) FPresentation->UnSelectSlides();
  }
  // Where an empty selection is allowed and none is wanted, 0 is set if the content changed or
  // nothing was selected before. If slide 3 was selected and nothing changed, neither branch runs
  // and slide 3 stays selected.
  if (FNoSelectionValid && !WantSelected && (changed || selected == 0))
    SetSelectedIndexLow(0);
  else if (WantSelected)
    SetSelectedIndexLow(FPresentation->CurrentSlideNum());
  Invalidate();
  return FPresentation;
}

// ---- rebuilding ------------------------------------------------------------------

void ThxOutlineEdit::RefreshData(bool UpdateSelectedIndex) {
  // The paragraphs must not be replaced under a running modal spell check, which works on them.
  // The stored revision stays old, so a later refresh still sees the difference.
  if (DoingModalSpellCheck()) return;
  if (!FPresentation) {
    // Without a presentation the text is cut down to one empty paragraph, the least the input
    // manager can work with. Logging is off so that this does not become an undo step.
    DisableLogs();
    ThxOutlineOnExit enable([&] { EnableLogs(); });
    TextData().Clear();
    TextData().NewParagraph(0, TaeNewParagraphUseAttribute::paNew);
    Reformat(true);
    return;
  }
  const int64_t before = FLastPresRevision;
  Rebuild(UpdateSelectedIndex);
  // Rebuild stores a new revision only when it got through to its end, so a changed value here
  // means that the text was really rebuilt and needs checking again.
  if (before != FLastPresRevision && LiveSpeller()) DoDelayedSpellCheck(true);
}

// Marks the outline as current. After the outline itself has written to a slide, this keeps the
// next refresh from rebuilding paragraphs that already hold that text.
void ThxOutlineEdit::StorePresentationRevision() {
  if (FPresentation) FLastPresRevision = FPresentation->ThumbDesiredRev();
}

// Syncs the paragraphs with the slide list while touching as few as possible: runs of vanished
// slides go, runs with an unchanged place and revision stay, and the others are made anew from
// their slide. Callers must have checked that FPresentation is set.
void ThxOutlineEdit::Rebuild(bool UpdateSelectedIndex) {
  if (FLockRefresh) return;
  if (FPresentation->ThumbDesiredRev() == FLastPresRevision) {
    if (UpdateSelectedIndex) SetSelectedIndex(FPresentation->CurrentSlideNum());
    return;
  }
  // Blocks nested rebuilds. This guard is declared first and so released last, which means that a
  // refresh set off by EndChange or by the presentation's unlock still returns at once.
  FLockRefresh = true;
  ThxOutlineOnExit unlockRefresh([&] { FLockRefresh = false; });
  BeginChange();
  ThxOutlineOnExit endChange([&] { EndChange(); });
  DisableLogs();
  ThxOutlineOnExit enable([&] { EnableLogs(); });
  // A rebuild records nothing, also not the elements it makes in the model,
  // which shares the stack.
  std::shared_ptr<IhxUndoStack> stack = UndoStack();
  if (stack) stack->BeginBlockNewActions();
  ThxOutlineOnExit unblock([&] {
    if (stack) stack->EndBlockNewActions();
  });
  ThxPresentation* presentation = FPresentation;
  presentation->Lock();
  ThxOutlineOnExit unlock([&] { presentation->UnLock(); });

  // The caret is saved before the first paragraph is deleted, since the bookmark reads the slide
  // UID and offsets from the old paragraphs. The selection is dropped next, before the text it
  // spans can go.
  ThxCaretBookMark bookmark;
  SaveCaretBookMark(bookmark);
  if (TextFormatter().Formatted()) InputManager().DeSelect();
  // Only a counter to satisfy the calls below. In a rebuild the caret comes back through the
  // bookmark, not through this index.
  int active = 0;
  TaeTextData& data = TextData();

  ThxSlideList& slides = presentation->SlideList();
  std::set<std::u16string> uids;
  for (int i = 0; i < slides.Count(); ++i) uids.insert(slides.Items(i)->UID());
  // Runs backwards so that a deletion does not shift the indexes still to be visited.
  for (int i = data.ParagraphCount() - 1; i >= 0; --i)
    if (!uids.count(data.Paragraph(i).UID())) data.DeleteParagraph(i);
  // Hidden flags are cleared on kept paragraphs too, because CanHideTitle decides them afresh once
  // all runs are in place.
  for (int i = 0; i < data.ParagraphCount(); ++i) data.Paragraph(i).SetOutlineHidden(false);

  // Slides 0..i-1 hold paragraphs [0, pos) in order, so slide i keeps its
  // place exactly when its run starts at pos; a run found further on
  // belongs to a slide that moved.
  int pos = 0;
  for (int i = 0; i < slides.Count(); ++i) {
    ThxSlide* slide = slides.Items(i);
    const std::u16string& uid = slide->UID();
    // Take runs A A B C and the new slide order A, C, B. A is kept and pos becomes 2. C is found
    // at 3, so it is deleted there and rebuilt at 2. With one paragraph for C, pos becomes 3, and
    // B now starts there and is kept without any work.
    int p = pos;
    while (p < data.ParagraphCount() && data.Paragraph(p).UID() != uid) ++p;
    if (p == data.ParagraphCount()) p = -1;
    // A missing run has p at -1, which cannot equal pos, so the revision is not read from an
    // invalid index. The paragraph's revision is the slide's layout revision that EnsureParagraph
    // stamped on it.
    const bool keep = p == pos && data.Paragraph(p).Rev() == slide->LayoutRev();
    if (!keep) {
      if (p != -1)
        for (int k = LastParaOfSlideRun(p); k >= p; --k) data.DeleteParagraph(k);
      // A run found further on belongs to a slide that moved. A move leaves
      // the slide's layout revision as it was, so the slide takes a new one
      // here: its rebuilt paragraphs then carry a revision of their own, and
      // later rebuilds keep them while the slide stays where it is.
      if (p != -1 && p != pos) slide->SetLayoutRev(NewRevisionNumber());
      {
        // Auto sizing runs before the copy, because ApplyElementStyles takes the scale factor of
        // the text resource over into the paragraph. The nested update brackets close before any
        // paragraph is made.
        ThxScopedUpdate controllerUpdate(presentation->ShowController());
        ThxScopedUpdate presentationUpdate(presentation);
        ThxScopedUpdate slideUpdate(slide);
        slide->AutoSizeTextElements();
      }
      CopySlideToParagraphIndex(slide, pos, true, active);
    }
    // Steps over the whole run of this slide, kept or new. If the slide left no paragraph at pos,
    // pos stays and the next slide starts there.
    if (pos < data.ParagraphCount() && data.Paragraph(pos).UID() == uid) pos = LastParaOfSlideRun(pos) + 1;
  }
  for (int i = 0; i < data.ParagraphCount(); ++i)
    if (CanHideTitle(i)) data.Paragraph(i).SetOutlineHidden(true);
  if (SelectorMode()) {
    // A slide start that is its run's only paragraph gets an empty content
    // line after it.
    for (int i = 0; i < data.ParagraphCount(); ++i) {
      const TaeRawParagraph& start = data.Paragraph(i);
      const bool first = i == 0 || data.Paragraph(i - 1).UID() != start.UID();
      // After an insertion the loop meets the new line next. It shares its slide's UID with the
      // line before it, so it does not count as a slide start and gets no line of its own.
      if (!first || start.OutlineHidden() || LastParaOfSlideRun(i) != i) continue;
      if (EnsureParagraph(i + 1, start.UID(), std::u16string(), 0, TRole::Content, nullptr, nullptr, false,
                          start.Rev()))
        AdjustCaretIndex(i + 1, active);
    }
  }
  // An input manager cannot hold a text without a paragraph.
  if (data.ParagraphCount() == 0) data.NewParagraph(0, TaeNewParagraphUseAttribute::paNew);
  FixSeparators(data);

  // The text must be formatted before the caret is restored, as RestoreCaretBookMark does nothing
  // on unformatted text.
  Reformat(true);
  if (OnGutterUpdate) OnGutterUpdate(this);
  // Read again here and not taken from the start, because the rebuild can itself change slides
  // through new layout revisions, auto sizing and created elements. An older value would make the
  // next refresh rebuild once more.
  FLastPresRevision = presentation->ThumbDesiredRev();
  if (UpdateSelectedIndex && FSelectedIndex != presentation->CurrentSlideNum())
    SetSelectedIndex(presentation->CurrentSlideNum());
  else
    RestoreCaretBookMark(bookmark, true);
}

// ---- one slide into the outline ------------------------------------------------

bool ThxOutlineEdit::CopySlideToParagraphIndex(ThxSlide* Slide, int ParaIndex, bool UpdateText,
                                               int& AActiveParaIndex) {
  // Runs one pass for each kind of line, in outline order, all sharing pos, so each pass starts
  // where the one before stopped. With UpdateText the text comes from the slide's elements.
  // Without it the existing paragraphs are assigned to elements. The result tells whether a pass
  // reported a change.
  if (!Slide) return false;
  ThxScopedUpdate update(Slide);
  ThxSlideElement* main = Slide->GetMainTextElement(true);
  const std::u16string mainUID = main ? main->UID() : std::u16string();
  ThxPresentation* presentation = Slide->Presentation();
  const ThxPresentationType type = presentation ? presentation->PresentationType() : ptPresentation;
  int pos = ParaIndex;
  bool changed = false;
  auto pass = [&](const char16_t* E, int32_t S, TFilter F, int32_t FS, TRole R, bool A, bool Forced) {
    changed |= RunPass(Slide, E, S, F, FS, R, A, Forced, UpdateText, pos, AActiveParaIndex);
  };
  // Without a main text element the presentation type picks the layout, so an empty song slide
  // still gets its song lines.
  if (mainUID == u"CONTENT_SONG" || (!main && type == ptSong)) {
    // Label and lyrics live in one element and are told apart by style. An element holding a label
    // and two lyric lines fills pos with the label in this pass, and pos + 1 and pos + 2 in the
    // next. Both passes are forced, so a missing part still gets an empty line.
    pass(u"CONTENT_SONG", kOutlineSongLabel, TFilter::Only, kOutlineSongLabel, TRole::Title, false, true);
    pass(u"CONTENT_SONG", kOutlineSongText, TFilter::Except, kOutlineSongLabel, TRole::Content, true, true);
  } else if (mainUID == u"CONTENT_SCRIPTURE" || (!main && type == ptScripture)) {
    pass(u"CONTENT_SCRIPTURE", kOutlineScriptureRef, TFilter::Only, kOutlineScriptureRef, TRole::Title, false,
         true);
    pass(u"CONTENT_SCRIPTURE", kOutlineScriptureText, TFilter::Except, kOutlineScriptureRef, TRole::Content,
         true, true);
  } else {
    pass(u"TITLE", kOutlineTitle, TFilter::All, 0, TRole::Title, false, true);
    pass(u"SUBTITLE", kOutlineSubtitle, TFilter::All, 0, TRole::Content, true, false);
    const TaeTextData& data = TextData();
    // A slide made from new lines has only the elements its lines name, and
    // a split without copy names none: a waiting content line of the content
    // style makes its element here, or the leftover pass would take it, and
    // every line after it, into the title.
    if (!UpdateText && pos < data.ParagraphCount() && data.Paragraph(pos).UID() == Slide->UID() &&
        data.Paragraph(pos).UID2().empty() && !IsTitleLevel(pos) &&
        ParagraphStyle(data.Paragraph(pos)) == kOutlineContent)
      FindOrCreateSyncElement(Slide, u"CONTENT_PRESENTATION");
    pass(u"CONTENT_PRESENTATION", kOutlineContent, TFilter::All, 0, TRole::Content, true, false);
    // Reached by lines that no earlier pass assigned to an element. The title accepts them, so
    // they do not stay without a target, which would get them deleted when the run is written back
    // to the slide.
    if (pos < data.ParagraphCount() && data.Paragraph(pos).UID() == Slide->UID() &&
        data.Paragraph(pos).UID2().empty())
      pass(u"TITLE", kOutlineTitle, TFilter::All, 0, TRole::Title, true, true);
  }
  return changed;
}

// Handles the lines of one element from Pos on and leaves Pos behind the last of them. Accept lets
// the pass take lines that belong to no element yet. Forced demands at least one line, even if the
// element has to be made for it.
bool ThxOutlineEdit::RunPass(ThxSlide* Slide, const std::u16string& ElementUID, int32_t Style, TFilter Filter,
                             int32_t FilterStyle, TRole Role, bool Accept, bool Forced, bool UpdateText,
                             int& Pos, int& AActiveParaIndex) {
  auto passes = [&](const TaeRawParagraph& p) {
    if (Filter == TFilter::All) return true;
    const bool same = ParagraphStyle(p) == FilterStyle;
    return Filter == TFilter::Only ? same : !same;
  };
  ThxSlideElement* element = TextElementOf(Slide, ElementUID, false);
  const std::u16string& uid = Slide->UID();
  const int64_t rev = Slide->LayoutRev();
  bool changed = false, found = false;
  if (UpdateText) {
    if (element && element->TextResource()) {
      ThxTextResource* resource = element->TextResource();
      // The element's paragraphs are copied out first: ensuring formats
      // nothing, but the element's lock is held no longer than needed.
      std::vector<std::unique_ptr<TaeRawParagraph>> taken;
      {
        TaeTextData& source = resource->LockTextData();
        ThxOutlineOnExit unlock([&] { resource->UnLockTextData(); });
        for (int i = 0; i < source.ParagraphCount(); ++i)
          if (passes(source.Paragraph(i)))
            taken.push_back(std::make_unique<TaeRawParagraph>(&source.Paragraph(i), false));
      }
      for (const auto& p : taken) {
        changed |= EnsureParagraph(Pos, uid, ElementUID, Style, Role, p.get(), element, true, rev);
        ++Pos;
        found = true;
      }
    }
  } else if (element) {
    // Takes lines until the slide ends or a line belongs elsewhere. A line already tied to this
    // element must also pass the style filter, while an unassigned one needs only Accept. This is
    // how the song label pass stops at the first lyric line.
    TaeTextData& data = TextData();
    while (Pos < data.ParagraphCount()) {
      const TaeRawParagraph& p = data.Paragraph(Pos);
      if (p.UID() != uid) break;
      if (!((p.UID2().empty() && Accept) || (p.UID2() == ElementUID && passes(p)))) break;
      bool inserted = false;
      if (EnsureParagraph(Pos, uid, ElementUID, Style, Role, nullptr, element, false, rev, &inserted)) {
        changed = true;
        if (inserted) AdjustCaretIndex(Pos, AActiveParaIndex);
      }
      ++Pos;
      found = true;
    }
    // An element that exists on the slide must have a line in the outline, so a pass that was
    // optional becomes forced once its element is found.
    Forced = true;
  }
  if (Forced && !found) {
    // A placeholder of that uid without text is taken before one is made.
    if (!element) element = TextElementOf(Slide, ElementUID, true);
    if (!element) {
      const ThxSlideElementStyleType styleType = ElementUID == u"CONTENT_SONG"        ? estSong
                                                 : ElementUID == u"CONTENT_SCRIPTURE" ? estScripture
                                                                                      : estTitle;
      element = CreateOutlineElement(Slide, ElementUID, styleType);
    }
    bool inserted = false;
    // With UpdateText off, a line of this slide waiting at Pos is turned into the wanted one in
    // place. A new paragraph is put in only if the text ends here or the next slide begins.
    if (EnsureParagraph(Pos, uid, ElementUID, Style, Role, nullptr, element, UpdateText, rev, &inserted)) {
      changed = true;
      // Only a paragraph put in before the caret moves it: one changed in
      // place leaves the caret's line where it is.
      if (inserted) AdjustCaretIndex(Pos, AActiveParaIndex);
    }
    ++Pos;
  }
  return changed;
}

// Makes a hidden text element of minimal size that gives outline lines a place to be stored. It
// may return null, and the callers then go on without an element, which leaves the line without
// element styles.
ThxSlideElement* ThxOutlineEdit::CreateOutlineElement(ThxSlide* Slide, const std::u16string& ElementUID,
                                                      ThxSlideElementStyleType StyleType) {
  ThxSlideElement* element = Slide->CreateElement(etText, -1);
  if (!element) return nullptr;
  {
    ThxScopedUpdate update(element);
    element->SetUID(ElementUID);
    element->SetElementStyleType(StyleType);
    element->SetPositionLow(0, 0, 1, 1);
    // TextElementOf finds an element only by its text resource, so without this one the element
    // would not count as a target for text.
    element->ForegroundPainter()->SetResource(new ThxTextResource(CreateUID()));
    element->SetHidden(true);
  }
  Slide->FixThemeConnection(false);
  // Looked up again after the theme connection was fixed, so the caller gets an element that
  // really carries text at this point, or null.
  return TextElementOf(Slide, ElementUID, false);
}

// An element with text wins over any placeholder, even one placed before it. Only if none has
// text, and Adopt is set, does the first empty placeholder get a fresh resource. Plain lookups
// with Adopt off change nothing on the slide.
ThxSlideElement* ThxOutlineEdit::TextElementOf(ThxSlide* Slide, const std::u16string& ElementUID, bool Adopt) {
  ThxSlideElement* placeholder = nullptr;
  for (int i = 0; i < Slide->ElementCount(); ++i) {
    ThxSlideElement* element = Slide->Elements(i);
    if (element->UID() != ElementUID) continue;
    if (element->TextResource()) return element;
    ThxElementPainter* painter = element->ForegroundPainter();
    if (!placeholder && element->ElementType() == etText && painter && !painter->OwnResource()) placeholder = element;
  }
  if (!Adopt || !placeholder) return nullptr;
  ThxScopedUpdate update(placeholder);
  placeholder->ForegroundPainter()->SetResource(new ThxTextResource(CreateUID()));
  return placeholder->TextResource() ? placeholder : nullptr;
}

// With the caret in paragraph 5, an insertion at 3 moves it to 6 and an insertion at 5 leaves it
// at 5. While FLastListLevelDec is set, an insertion at 5 moves it as well, so the caret stays
// with the line that was pushed down.
void ThxOutlineEdit::AdjustCaretIndex(int ParaIndex, int& AActiveParaIndex) const {
  if (ParaIndex < AActiveParaIndex || (FLastListLevelDec && ParaIndex <= AActiveParaIndex))
    ++AActiveParaIndex;
}

// Makes paragraph P the line for slide U, element E, style S and the given role, by adopting,
// converting or inserting. It returns true if the line did not match after adoption, so a line
// that was merely adopted yields false. Inserted tells a new paragraph from one converted in
// place, which matters for the caret.
bool ThxOutlineEdit::EnsureParagraph(int P, const std::u16string& U, const std::u16string& E, int32_t S,
                                     TRole Role, const TaeRawParagraph* Source, ThxSlideElement* Element,
                                     bool InsertMode, int64_t Rev, bool* Inserted) {
  if (Inserted) *Inserted = false;
  TaeTextData& data = TextData();
  const bool title = Role == TRole::Title;
  bool foundUnassigned = false, insertedEmpty = false, adopted = false;
  if (P < data.ParagraphCount() && data.Paragraph(P).UID() == U) {
    TaeRawParagraph& p = data.Paragraph(P);
    foundUnassigned = p.UID2().empty();
    const bool level = IsTitleLevel(p);
    // The list level decides the role, and the title flag and UID2 are brought in line with it. A
    // title line that was indented to a content level still has its flag set, so a content call
    // adopts it and clears the flag.
    const bool adopt =
        title ? level && (!p.TitleFlag() || p.UID2().empty()) : !level && (p.TitleFlag() || p.UID2().empty());
    if (adopt) {
      adopted = true;
      LogParagraphAttributes(P, true);
      TaeParagraphAttributes& attributes = p.ParagraphAttributes();
      attributes.SetTitleFlag(title);
      attributes.SetUID2(E);
      attributes.SetTemplateStyle(S);
      LogParagraphAttributes(P, false);
    }
  }
  const bool match = P < data.ParagraphCount() && data.Paragraph(P).UID() == U &&
                     data.Paragraph(P).UID2() == E &&
                     data.Paragraph(P).ReadParagraphAttributes().TemplateStyle() == S;
  bool logged = false;
  // One state record covers all edits made below. An insertion sets logged itself, since undoing
  // it removes the paragraph together with its later changes.
  auto logOnce = [&] {
    if (!logged) LogParagraphState(P);
    logged = true;
  };
  if (!match) {
    // In insert mode a line that does not match is pushed down, not overwritten, because it may
    // belong to the next slide or element.
    if (InsertMode) {
      LogInsertParagraph(P, Source, S);
      insertedEmpty = !Source;
      logged = true;
      if (Inserted) *Inserted = true;
    } else if (P >= data.ParagraphCount() || data.Paragraph(P).UID() != U) {
      LogInsertParagraph(P, nullptr, S);
      insertedEmpty = true;
      logged = true;
      if (Inserted) *Inserted = true;
    } else if (FirstRunStyle(data.Paragraph(P)) != S) {
      logOnce();
      data.Paragraph(P).SetTemplateStyleNo(S);
    }
    // Fetched only now, because after an insertion P names the new paragraph. From here on the new
    // and the converted line are treated alike.
    TaeRawParagraph& p = data.Paragraph(P);
    const int32_t level = p.ReadParagraphAttributes().ListLevel();
    if (title && level != -1) {
      logOnce();
      p.ParagraphAttributes().SetListLevel(-1);
    } else if (!title && level < 0) {
      logOnce();
      p.ParagraphAttributes().SetListLevel(0);
    }
    logOnce();
    TaeParagraphAttributes& attributes = p.ParagraphAttributes();
    attributes.SetUID(U);
    attributes.SetUID2(E);
    attributes.SetTemplateStyle(S);
    attributes.SetTitleFlag(title);
  } else if (InsertMode && Source) {
    // The line is already there, so the source text is joined to it instead of making a second
    // paragraph.
    logOnce();
    data.Paragraph(P).AppendTextFromParagraph(*Source);
  }
  // Rebuild compares this stamp with the slide's layout revision to decide whether the run can
  // stay. It is set on matching lines too, or they would look outdated next time.
  if (data.Paragraph(P).Rev() != Rev) data.Paragraph(P).SetRev(Rev);
  if (Element && (adopted || foundUnassigned || insertedEmpty || (!InsertMode && !match))) {
    // The element's styles set the paragraph's hidden flag, which undo and
    // redo must give back too. A line adopted into another role takes that
    // role's styles: a label turned into a lyric line stayed hidden on the
    // slide.
    LogParagraphAttributes(P, true);
    ApplyElementStyles(data.Paragraph(P), *Element);
    LogParagraphAttributes(P, false);
  }
  return !match;
}

// Gives an outline line the look its element has on the slide: visibility, the defaults of the
// template styles and the auto size factor. The text itself is not changed.
void ThxOutlineEdit::ApplyElementStyles(TaeRawParagraph& Paragraph, ThxSlideElement& Element) {
  const TaeParagraphAttributes& attributes = Paragraph.ReadParagraphAttributes();
  const int32_t style = Element.ResolveTemplateStyle(attributes.ListLevel(), attributes.TemplateStyle(),
                                                     attributes.TemplateStyle());
  // The two properties have opposite senses: a reference is hidden when Show_Reference is false,
  // other styles when Hidden is true. A property that is empty or null leaves the line visible in
  // both cases.
  bool hidden = false;
  if (style == kOutlineScriptureRef) {
    const ThxVariant show = Element.GetStylePropertyValue(u"Scripture_Attributes", u"Show_Reference");
    hidden = !show.IsEmpty() && !show.IsNull() && !show.ToBoolean();
  } else {
    const ThxVariant value = Element.GetTextStylePropertyValue(TextStyleName(style), u"Hidden");
    hidden = !value.IsEmpty() && !value.IsNull() && value.ToBoolean();
  }
  Paragraph.SetWYSIWYGHidden(hidden);
  if (Paragraph.ReadParagraphAttributes().HiddenWYSIWYG() != hidden)
    Paragraph.ParagraphAttributes().SetHiddenWYSIWYG(hidden);
  // Defaults are set for every template style and not just the current one. Styles for which the
  // element gives no complete pair of text and paragraph defaults are skipped.
  for (int row = 0; row < kTemplateStyleCount; ++row) {
    const int styleNo = TemplateStyleRow(row).StyleNo;
    std::unique_ptr<TaeTextAttributes> text;
    std::unique_ptr<TaeParagraphAttributes> para;
    if (Element.GetTextStyleDefaults(styleNo, text, para, 0) && text && para)
      TextData().SetDefaultAttributesForParagraph(Paragraph, *para, *text, styleNo, &Element);
  }
  ThxTextResource* resource = Element.TextResource();
  Paragraph.SetScaleFactor(resource ? resource->AutoSizeScaleFactor() : 1.0f);
}

// ---- one slide from the outline ------------------------------------------------

bool ThxOutlineEdit::CopyParagraphIndexToSlide(int ParaIndex, ThxSlide* Slide, int& AActiveParaIndex) {
  TaeTextData& data = TextData();
  // Writes the run starting at ParaIndex into the slide's elements. The result says whether lines
  // were deleted from the outline, not whether the slide changed. ParaIndex should be the first
  // line of the run, as lines before it are not visited although the elements are emptied.
  if (!Slide || ParaIndex >= data.ParagraphCount() || ParaIndex < 0) return false;
  bool removed = false;
  std::vector<ThxSlideElement*> touched;
  {
    ThxScopedUpdate update(Slide);
    // A copy, because the paragraph it comes from may be deleted inside the loop that compares
    // against it.
    const std::u16string uid = data.Paragraph(ParaIndex).UID();
    int i = ParaIndex;
    while (i < data.ParagraphCount() && data.Paragraph(i).UID() == uid) {
      ThxSlideElement* element = TextElementOf(Slide, data.Paragraph(i).UID2(), false);
      ThxTextResource* resource = element ? element->TextResource() : nullptr;
      // A line whose element cannot hold text has nowhere to go and is removed. The index i stays,
      // since the next line has moved into its place, and a caret further down moves up by one.
      if (!resource) {
        LogDeleteParagraph(i);
        if (i < AActiveParaIndex) --AActiveParaIndex;
        removed = true;
        continue;
      }
      // An element is emptied at its first line and then only appended to. A label and two lyric
      // lines of one song element cause one clearing and three appends.
      const bool firstTime = std::find(touched.begin(), touched.end(), element) == touched.end();
      // A pointer and not a reference, since the undo branch below swaps the text data for a new
      // object.
      TaeTextData* target = &resource->LockTextData();
      {
        ThxOutlineOnExit unlock([&] {
          resource->UnLockTextData();
          resource->InvalidateFormatting();
        });
        if (firstTime) {
          std::shared_ptr<IhxUndoActionPropSet> action;
          // Without logging the old text is simply cleared. If the resource's undo flag is set, a
          // full clone is stored with the action before the data is replaced. If the flag is not
          // set, the action records just the element and slide, without a copy of the text.
          if (!OutlineLogState().CanLogAction()) {
            target->Clear();
          } else if (resource->TextDataInputChangeUndoFlag()) {
            if (LogOutlineAction(u"oe-update-element-textdata", u"save element textdata for outline editor",
                                 action)) {
              action->ObjectRefDictionary()[u"element-ref"] = element;
              action->PropSet().SetPropertyValue(u"element-uid", dtStr, ThxVariant::Text(element->UID()));
              action->PropSet().SetPropertyValue(u"slide-uid", dtStr, ThxVariant::Text(Slide->UID()));
              action->PropSet().SetPropertyValue(u"ready-for-undo", dtBoolean, ThxVariant::Bool(true));
              std::shared_ptr<TaeTextData> saved(target->Clone());
              action->ObjectDictionary()[u"textdata"] = saved;
            }
            resource->ReplaceTextData(std::make_unique<TaeTextData>());
            // Locked again only to get the address of the new data, and this extra lock is
            // released at once. The first lock remains for the guard, so locks and unlocks stay
            // balanced.
            target = &resource->LockTextData();
            resource->UnLockTextData();
            resource->ResetTextDataInputChangeUndoFlag();
          } else {
            if (LogOutlineAction(u"oe-elemet-textdata-refresh", u"refresh element textdata from outline",
                                 action)) {
              action->ObjectRefDictionary()[u"element-ref"] = element;
              action->PropSet().SetPropertyValue(u"element-uid", dtStr, ThxVariant::Text(element->UID()));
              action->PropSet().SetPropertyValue(u"slide-uid", dtStr, ThxVariant::Text(Slide->UID()));
            }
            target->Clear();
          }
          touched.push_back(element);
        }
        // An empty title part is left out of the element instead of being stored as a blank line.
        // The inner loop passes at least the current line, so the outer one moves on. For a song
        // with an empty label the lyric lines are still appended, as their style differs and the
        // element is already in touched.
        if (firstTime && data.Paragraph(i).TitleFlag() && IsTypeEmpty(i)) {
          const int32_t style = data.Paragraph(i).ReadParagraphAttributes().TemplateStyle();
          while (i < data.ParagraphCount() && data.Paragraph(i).UID() == uid &&
                 data.Paragraph(i).ReadParagraphAttributes().TemplateStyle() == style)
            ++i;
          continue;
        }
        target->AppendCopyOfParagraph(data.Paragraph(i));
      }
      ++i;
    }
  }
  // Elements are finished after all lines are in, because only then is it known which paragraph is
  // the last and which elements stayed empty.
  for (ThxSlideElement* element : touched) {
    ThxScopedUpdate update(element);
    ThxTextResource* resource = element->TextResource();
    {
      TaeTextData& target = resource->LockTextData();
      ThxOutlineOnExit unlock([&] {
        resource->UnLockTextData();
        resource->InvalidateFormatting();
      });
      FinishElementText(target, element->UID());
    }
    element->InvalidateTextStyles();
    element->SetMasterOverridesLow(element->MasterOverrides() | mofText);
    element->AddMasterOverride(mofText, false);
    if (ThxElementPainter* painter = element->ForegroundPainter())
      if (ThxShowResourceData* resourceData = painter->ResourceData()) resourceData->Changed();
    element->Changed();
    // A change of the element's text alone repaints no view: the designer
    // kept the words (or the placeholder) it showed before.
    element->Invalidate1();
  }
  // Comes last so that the changes announced by the elements above are part of the stored
  // revision.
  StorePresentationRevision();
  return removed;
}

void ThxOutlineEdit::FinishElementText(TaeTextData& Text, const std::u16string& ElementUID) {
  // A text resource must keep at least one paragraph. The style is set on both the run and the
  // paragraph, so the empty text still shows which kind of line belongs there.
  if (Text.ParagraphCount() == 0) {
    const int32_t style = DefaultStyleOfElement(ElementUID);
    TaeTextAttributes text;
    text.SetTemplateStyle(style);
    TaeParagraphAttributes para;
    para.SetTemplateStyle(style);
    Text.InsertParagraph(0, std::make_unique<TaeRawParagraph>(&text, &para));
  }
  // Lines copied from the middle of the outline bring their separator along, and the last one of
  // the element has to lose it.
  FixSeparators(Text);
}

// ---- caret bookmark ----------------------------------------------------------------

void ThxOutlineEdit::SaveCaretBookMark(ThxCaretBookMark& BookMark) {
  // Reset first, so that an invalid caret leaves a bookmark with its default values and not those
  // of an earlier use.
  BookMark = ThxCaretBookMark();
  TaeInputManager& input = InputManager();
  if (!input.CaretValid()) return;
  TaeSelectionInfo& info = input.SelectionInfo();
  const TaeSelectionPoint& caret = info.CaretPos;
  // Without a selection anchor the caret serves as both ends, which makes the smallest and largest
  // line equal.
  const TaeSelectionPoint& anchor = info.SelectAnchor.Item ? info.SelectAnchor : caret;
  BookMark.MinLine = std::min(caret.Item->GetLineIndex(), anchor.Item->GetLineIndex());
  BookMark.MaxLine = std::max(caret.Item->GetLineIndex(), anchor.Item->GetLineIndex());
  if (input.SelectionExists()) input.SaveSelectionPos(BookMark.SaveSelPos);
  BookMark.LastInParagraph = input.CaretAtEndingOfParagraph();
  BookMark.LineIndex = caret.Item->GetLineIndex();
  BookMark.LeftIndex = input.CaretScreenPos().X;
  // Both indexes start equal. If ActiveParaIndex is moved afterwards, RestoreCaretBookMark sees
  // the difference and goes by paragraph and line instead of by slide.
  BookMark.OrgParaIndex = BookMark.ActiveParaIndex = caret.Item->GetParagraphIndex();
  BookMark.SlideIndex = FSelectedIndex - 1;
  const int para = BookMark.ActiveParaIndex;
  BookMark.SlideUID = TextData().Paragraph(para).UID();
  const int start = GetSlideParaIndexFromUID(BookMark.SlideUID);
  if (BookMark.SlideUID.empty() || start == -1) {
    BookMark.SlideUID.clear();
  } else {
    // The place is kept relative to the slide, so it survives changes in the slides before it. A
    // caret in paragraph 7 of a run starting at 5 gives an offset of 2.
    BookMark.SlideLineOffset = para - start;
    BookMark.SlideOffset = TextData().GetCharIndexForParagraph(para) - 1;
  }
  BookMark.RawTextDataCharIndex = input.CaretTextPos().TextPos;
}

void ThxOutlineEdit::RestoreCaretBookMark(const ThxCaretBookMark& BookMark, bool UseSelection) {
  TaeInputManager& input = InputManager();
  TaeTextData& data = TextData();
  if (!TextFormatter().Formatted() || data.ParagraphCount() == 0) return;
  DisableLogs();
  ThxOutlineOnExit enable([&] { EnableLogs(); });
  const int last = data.ParagraphCount() - 1;
  const int active = std::clamp(BookMark.ActiveParaIndex, 0, last);
  // If the caret already stands in the wanted paragraph it is left alone, including its position
  // within the line.
  if (input.CaretValid() && input.CaretParagraphIndex() == active) return;
  const int textEnd = data.TextLength();
  // The rebuilt text may be shorter than the saved one, so saved positions are limited to the
  // range from 0 to the text length.
  auto clampPos = [&](TaeSelectionPos Pos) {
    Pos.TextPos = std::clamp(Pos.TextPos, 0, std::max(0, textEnd));
    return Pos;
  };
  const int p = GetSlideParaIndexFromUID(BookMark.SlideUID);
  // Goes by absolute position when the slide is gone, was never known, or the caller moved the
  // paragraph index on purpose.
  if (BookMark.SlideUID.empty() || p == -1 || BookMark.ActiveParaIndex != BookMark.OrgParaIndex) {
    if (UseSelection && BookMark.SaveSelPos.Valid) {
      TaeSavedSelectionPos pos = BookMark.SaveSelPos;
      pos.Caret = clampPos(pos.Caret);
      pos.Anchor = clampPos(pos.Anchor);
      input.LoadSelectionPos(pos);
    } else if (BookMark.LineIndex == -1) {
      input.SetCaretParagraphIndex(active);
    } else {
      input.SetCaretParagraphIndex(active);
      const int line = BookMark.ActiveParaIndex + BookMark.LineIndex - BookMark.OrgParaIndex;
      if (line >= 0) input.CaretMoveToLine(line, BookMark.LeftIndex);
    }
    return;
  }
  const int target = p + BookMark.SlideLineOffset;
  const int runEnd = LastParaOfSlideRun(p);
  // The slide has fewer lines than before. With a run from 5 to 6 and a target of 7 the caret goes
  // to 6, and does not slip into the next slide.
  if (runEnd < target) {
    input.SetCaretParagraphIndex(runEnd);
  } else if (UseSelection && BookMark.SaveSelPos.Valid) {
    // Moves both ends of the selection by the distance the paragraph travelled. If its character
    // index was 120 when saved, SlideOffset is 119. At 150 now, the shift is 150 - 1 - 119 = 30.
    const int shift = data.GetCharIndexForParagraph(target) - 1 - BookMark.SlideOffset;
    TaeSavedSelectionPos pos = BookMark.SaveSelPos;
    pos.Caret.TextPos += shift;
    pos.Anchor.TextPos += shift;
    pos.Caret = clampPos(pos.Caret);
    pos.Anchor = clampPos(pos.Anchor);
    input.LoadSelectionPos(pos);
  } else if (BookMark.RawTextDataCharIndex == -1) {
    input.SetCaretParagraphIndex(target);
  } else {
    input.SetCaretTextPos(clampPos(TaeSelectionPos{BookMark.RawTextDataCharIndex, false}));
  }
}

}  // namespace zv
