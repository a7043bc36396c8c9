// ThxSlide while a show controller has it on an output: showing and hiding,
// the play-back commands passed to the elements with their reasons, the
// slide-advance timer, duration and progress, bookmarks and the start
// position, builds, the three-phase preparation with the fold-back tokens,
// and the text sizing shared by the slides that follow one theme slide.
// Also the slide play-back service the controller's transport calls.
#include <algorithm>
#include <memory>
#include <vector>

#include "HX.AdvEditFormat.h"
#include "HX.AdvEditTextBuilder.h"
#include "HX.DPIHelper.h"
#include "ZV.Presentations.GarbageCollector.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.RendererView.h"
#include "ZV.SlideElementText.h"
#include "ZV.SlideElementVideo.h"

namespace zv {
namespace {

// Style values in milliseconds become 100-ns units.
constexpr int64_t kTicksPerMs = 10000;

ThxSlideAdvanceType AdvanceAction(ThxSlide& Slide) {
  return ThxSlideAdvanceType(Slide.GetStylePropertyValue(u"SlideAdvance", u"Action").ToInt64());
}

int64_t StyleMs(ThxSlide& Slide, const char16_t* Section, const char16_t* Field) {
  return Slide.GetStylePropertyValue(Section, Field).ToInt64() * kTicksPerMs;
}

// The transition into the slide, 0 without one.
int64_t TransitionInTicks(ThxSlide& Slide) {
  if (Slide.GetStylePropertyValue(u"TransitionIn", u"UID").ToString().empty()) return 0;
  return StyleMs(Slide, u"TransitionIn", u"Duration");
}

template <class Visit>
void ForEachElement(ThxSlide& Slide, Visit&& Each) {
  for (int i = 0; i < Slide.ElementCount(); ++i) Each(*Slide.Elements(i));
}

ThxTextResource* TextOf(ThxSlideElement& Element) {
  ThxElementPainter* painter = Element.ForegroundPainter();
  return painter ? dynamic_cast<ThxTextResource*>(painter->Resource()) : nullptr;
}

IhxLivePowerPointShow* LiveShowOf(ThxSlide& Slide) {
  return dynamic_cast<IhxLivePowerPointShow*>(Slide.GetLivePowerPointResourceData());
}

// Holds a token store's own lock for a scope; nothing for no store.
class ThxTokenLock {
 public:
  explicit ThxTokenLock(IhxTokenData* Tokens) : FTokens(Tokens) {
    if (FTokens) FTokens->Lock();
  }
  ~ThxTokenLock() {
    if (FTokens) FTokens->UnLock();
  }
  ThxTokenLock(const ThxTokenLock&) = delete;
  ThxTokenLock& operator=(const ThxTokenLock&) = delete;

 private:
  IhxTokenData* FTokens;
};

// Lets go of the controller's lock the prepare thread holds for a scope
// (as a painter does while its media load) and takes it again at the end,
// also when the work raises.
class ThxControllerUnlock {
 public:
  explicit ThxControllerUnlock(ThxShowController* Controller) : FController(Controller) {
    if (FController) FController->UnLock();
  }
  ~ThxControllerUnlock() {
    if (FController) FController->Lock();
  }
  ThxControllerUnlock(const ThxControllerUnlock&) = delete;
  ThxControllerUnlock& operator=(const ThxControllerUnlock&) = delete;

 private:
  ThxShowController* FController;
};

// A fold-back time token shown by an element: its uid, the fields of its
// display format and overrun, its template style, token uid and caption.
struct TFoldBackToken {
  const char16_t* ElementUID;
  const char16_t* FormatField;
  const char16_t* OverRunField;  // null: never runs over
  const char16_t* LocationField;
  int32_t TemplateStyle;
  const char16_t* TokenUID;
  ThxResourceString Caption;
  const char16_t* DefaultFormat;
};

constexpr TFoldBackToken kFoldBackTokens[] = {
    {u"FOLDBACK_CLOCK", u"Clock_Format", nullptr, u"Clock_Location", 401, u"CLOCK", rsClock, u"hh:nn"},
    {u"FOLDBACK_SI", u"SI_Format", u"SI_Allow_Overrun", u"SI_Location", 402, u"SERVICE_INTERVAL", rsServiceInterval,
     u"hh:nn{ss}"},
};

const char16_t kGroupP[] = u"P";
const char16_t kFoldBackSection[] = u"FoldBack_Attributes";

bool TextIsEmpty(ThxTextResource& Text) {
  TaeTextData& data = Text.LockTextData();
  const bool empty = data.ParagraphCount() == 0 || data.Paragraph(0).EmptyParagraph();
  Text.UnLockTextData();
  return empty;
}

// The token's format and overrun go to the store; an element without text
// gets one tag of the token in the token's template style.
void ApplyFoldBackToken(ThxPresentation& Presentation, IhxTokenData* Tokens, ThxSlideElement& Element,
                        const TFoldBackToken& Token) {
  ThxTextResource* text = TextOf(Element);
  if (Element.UID() != Token.ElementUID || Element.Hidden() || !text) return;
  std::u16string format = Presentation.GetGlobalStylePropertyValue(kGroupP, kFoldBackSection, Token.FormatField)
                              .ToString();
  if (format.empty()) format = Token.DefaultFormat;
  const bool overRun =
      Token.OverRunField &&
      Presentation.GetGlobalStylePropertyValue(kGroupP, kFoldBackSection, Token.OverRunField).ToBoolean();
  if (IhxTokenItem* item = Tokens ? Tokens->FindTokenItem(Token.TokenUID) : nullptr) {
    item->SetFormat(format);
    item->SetAllowOverRun(overRun);
  }
  if (!TextIsEmpty(*text)) return;
  TaeTextBuilder builder;
  builder.TemplateStyleNo(Token.TemplateStyle);
  builder.AddTag(ResourceString(Token.Caption), Token.TokenUID);
  text->SetTextFromBuilder(builder);
  text->InvalidateTextStyles();
  Element.UnPrepared();
}

// The current token values go into the text when it was parsed now and
// holds tokens, or when the store says they changed.
void MergeElementTokens(IhxTokenData* Tokens, ThxTextResource& Text) {
  bool found = false;
  if (!(Text.Prepared() && Text.TokensInited())) found = Text.ParseTokens();
  if (found || (Tokens && Tokens->CheckResourceChanged(Text.UID()))) Text.MergeTokens();
}

// An unprepared clock or service-interval element is fitted to its text
// (without the closing paragraph separator) at the corner the fold-back
// options name.
void PlaceFoldBackToken(ThxPresentation& Presentation, ThxSlideElement& Element, const TFoldBackToken& Token) {
  ThxTextResource* text = TextOf(Element);
  if (Element.UID() != Token.ElementUID || Element.Hidden() || !text || text->Prepared()) return;
  std::u16string plain = text->PlainText();
  while (!plain.empty() && (plain.back() == u'\n' || plain.back() == u'\r')) plain.pop_back();
  const int location =
      int(Presentation.GetGlobalStylePropertyValue(kGroupP, kFoldBackSection, Token.LocationField).ToInt64());
  Element.FitAlertText(plain, Token.TemplateStyle, false, location);
}

}  // namespace

// ---- Start position -------------------------------------------------------------

void ThxSlide::GotoStart(bool Quiet) {
  FForceBookMark = false;
  FStartTime->Reset();
  FStartTime->Pause();
  if (!FShowing) {
    FWantGotoStart = true;
    return;
  }
  ForEachElement(*this, [](ThxSlideElement& e) { e.GotoStart(); });
  FProgress = 0;
  FWantGotoStart = false;
  FWaitingForUserAction = false;
  if (!Quiet) StartSlideAdvance();
}

void ThxSlide::GotoBookMark(bool Quiet) {
  FStartTime->Reset();
  FStartTime->Pause();
  if (!FBookMarkValid) {
    FForceBookMark = false;
    return;
  }
  FWantGotoStart = false;
  if (!FShowing) {
    FForceBookMark = true;
    return;
  }
  auto* dvd = dynamic_cast<ThxVideoResourceData*>(GetDVDResourceData());
  if (!(dvd && FPlayBackDVDBookMark && dvd->Player().SetDVDBookMark(*FPlayBackDVDBookMark)))
    SetProgress(FPlayBackBookMark);
  FForceBookMark = false;
  if (!Quiet) StartSlideAdvance();
}

void ThxSlide::GotoStartPosition() {
  if (!FBookMarkValid || (!FForceBookMark && (AlwaysStartFromBeginning() || FWantGotoStart)))
    GotoStart(true);
  else
    GotoBookMark(true);
}

// ---- Showing ----------------------------------------------------------------------

void ThxSlide::PrepareShow() {
  GotoStartPosition();
  FElementList->Play(kPlayPrepare);
}

void ThxSlide::ShowSlide() {
  FShowing = true;
  GotoStartPosition();
  FElementList->Play(kPlayShow);
  if (ThxShowController* controller = ShowController()) controller->CalculateProgress(false);
  PlayBackTypeChanged();
  StartSlideAdvance();
}

void ThxSlide::HideSlide() {
  FShowing = false;
  FFirstSlide = false;
  FElementList->Pause(kPlayShow);
  StopSlideAdvance();
}

// ---- Slide advance ------------------------------------------------------------------

void ThxSlide::StartSlideAdvance() {
  ThxShowController* controller = ShowController();
  if (!controller || controller->PlayState() != pbsPlaying) return;
  FStartTime->Play();
  if (AdvanceAction(*this) == saClick || FSlideAdvanceStarted) return;
  FSlideAdvanceStarted = true;
  controller->StartAnimation();
}

void ThxSlide::StopSlideAdvance() {
  FStartTime->Pause();
  if (!FSlideAdvanceStarted) return;
  // Paired with the animation StartSlideAdvance took.
  if (ThxShowController* controller = ShowController()) controller->StopAnimation();
  FSlideAdvanceStarted = false;
}

// ---- Play-back commands ---------------------------------------------------------------

void ThxSlide::Stop() {
  if (FShowing) FElementList->Stop();
  SetProgress(0);
}

void ThxSlide::Play(uint8_t Reason) {
  if (!FShowing) return;
  FElementList->Play(Reason);
  PlayBackTypeChanged();
  StartSlideAdvance();
}

void ThxSlide::Pause(uint8_t Reason) {
  if (!FShowing) return;
  FElementList->Pause(Reason);
  StopSlideAdvance();
}

void ThxSlide::ResumePlay() { Play(kPlayTransport); }

void ThxSlide::PlayPrev() { FElementList->PlayPrev(); }

void ThxSlide::PlayNext() { FElementList->PlayNext(); }

bool ThxSlide::SeekStart(bool Rewinding) {
  StopSlideAdvance();
  return FElementList->SeekStart(Rewinding);
}

void ThxSlide::SeekEnd() {
  FElementList->SeekEnd();
  StartSlideAdvance();
}

void ThxSlide::ProgressStart() {
  StopSlideAdvance();
  FElementList->ProgressStart();
}

void ThxSlide::ProgressEnd() {
  FElementList->ProgressEnd();
  StartSlideAdvance();
}

// ---- Progress ---------------------------------------------------------------------------

void ThxSlide::SetProgress(int64_t Value) {
  ForEachElement(*this, [Value](ThxSlideElement& e) { e.SetProgress(Value); });
  // The paint thread works these out under the controller's lock (a preview
  // stopped on the main thread came while a pass was at it). Only these:
  // the elements above may wait for their players' threads.
  ThxScopedModelLock<ThxShowController> lock(ShowController());
  FProgress = Value;
  FStartTime->SetProgress(Value);
  FForceBookMark = false;
  FWantGotoStart = false;
}

void ThxSlide::CalculateProgress() {
  const ThxSlideAdvanceType action = AdvanceAction(*this);
  int64_t maxDuration = 0, progress = 0;
  // Reading an element's progress has effects of its own (media report
  // where they are), so every element is read even when it does not count.
  ForEachElement(*this, [&](ThxSlideElement& e) {
    if (action == saAuto) {
      e.Progress();
      return;
    }
    const int64_t duration = e.Duration();
    if (duration < maxDuration) {
      e.Progress();
      return;
    }
    maxDuration = duration;
    progress = e.Progress();
  });
  int64_t duration = maxDuration;
  if (action != saClick) {
    const int64_t transition = TransitionInTicks(*this);
    const int64_t delay = StyleMs(*this, u"SlideAdvance", u"Delay");
    progress = FStartTime->GetProgress();
    duration = action == saAuto ? std::max(delay, transition) : std::max(maxDuration, transition) + delay;
  }
  if (FWantGotoStart) progress = 0;
  FDuration = duration;
  FProgress = progress;
  if (progress < duration && FWaitingForUserAction) {
    FWaitingForUserAction = false;
    ResumePlay();
  }
}

// ---- Bookmarks --------------------------------------------------------------------------

namespace {

std::shared_ptr<std::vector<uint8_t>> DVDBookMarkOf(ThxSlide& Slide) {
  auto* dvd = dynamic_cast<ThxVideoResourceData*>(Slide.GetDVDResourceData());
  return dvd ? dvd->Player().GetDVDBookMark() : nullptr;
}

}  // namespace

void ThxSlide::SaveBookMark() {
  FBookMarkValid = true;
  FPlayBackDVDBookMark.reset();
  FPlayBackBookMark = FProgress;
  FPlayBackDVDBookMark = DVDBookMarkOf(*this);
}

void ThxSlide::SetStartPlayBackBookMarks(ThxSlide* Slide) {
  if (!Slide) return;
  FBookMarkValid = true;
  FForceBookMark = true;
  FWantGotoStart = false;
  FPlayBackDVDBookMark.reset();
  FPlayBackBookMark = Slide->FProgress;
  FPlayBackDVDBookMark = DVDBookMarkOf(*Slide);
}

ThxShowResourceData* ThxSlide::GetDVDResourceData() {
  for (int i = 0; i < ElementCount(); ++i) {
    ThxElementPainter* painter = Elements(i)->ForegroundPainter();
    auto* video = painter ? dynamic_cast<ThxVideoResourceData*>(painter->ResourceData()) : nullptr;
    if (video && video->Player().MediaType() == pmtDVD) return video;
  }
  return nullptr;
}

// ---- Builds -------------------------------------------------------------------------------

namespace {

// Steps the live PowerPoint show's own builds while it plays; false when
// the slide is to move instead.
bool StepLiveShow(ThxSlide& Slide, bool Next) {
  ThxShowController* controller = Slide.ShowController();
  ThxPresentation* presentation = Slide.Presentation();
  if (!controller || !presentation || controller->PlayState() == pbsStopped ||
      presentation->PresentationType() != ptPowerPoint)
    return false;
  if (Slide.LivePowerPointShownAsPictures()) return false;
  if (IhxLivePowerPointShow* show = LiveShowOf(Slide); show && !show->Paused()) {
    if (Next)
      show->NextBuild();
    else
      show->PrevBuild();
  }
  return true;
}

}  // namespace

void ThxSlide::PrevBuild() {
  ThxScopedModelLock<ThxSlide> lock(this);
  if (StepLiveShow(*this, false)) return;
  if (FWaitingForUserAction && AdvanceAction(*this) != saClick) {
    GotoStart(false);
    return;
  }
  if (ThxPresentation* presentation = Presentation()) presentation->PrevSlide();
}

void ThxSlide::NextBuild() {
  ThxScopedModelLock<ThxSlide> lock(this);
  if (StepLiveShow(*this, true)) return;
  if (ThxPresentation* presentation = Presentation()) presentation->NextSlide();
}

// ---- Live data and preparation ------------------------------------------------------------

void ThxSlide::AquireResourceData() { FElementList->AquireResourceData(); }

void ThxSlide::ReleaseResourceData() { FElementList->ReleaseResourceData(); }

bool ThxSlide::WaitForPrepareEvent(uint32_t TimeOut) { return PrepareEvent()->WaitForSet(TimeOut); }

void ThxSlide::PrepareFoldBackTokens() {
  ThxPresentation* presentation = Presentation();
  if (!presentation) return;
  ThxScopedModelLock<ThxPresentation> lock(presentation);
  ThxScopedUpdate update(this);
  // Shared: a swap of the presentation's store meanwhile leaves this one
  // alive until the pass lets go of it.
  const IhxTokenDataPtr tokens = TokenDataOf(presentation);
  ThxTokenLock tokenLock(tokens.get());
  presentation->FixTokens();
  for (int i = 0; i < ElementCount(); ++i) {
    ThxSlideElement& element = *Elements(i);
    ThxTextResource* text = TextOf(element);
    if (!text) continue;
    for (const TFoldBackToken& token : kFoldBackTokens) ApplyFoldBackToken(*presentation, tokens.get(), element, token);
    MergeElementTokens(tokens.get(), *text);
    for (const TFoldBackToken& token : kFoldBackTokens) PlaceFoldBackToken(*presentation, element, token);
  }
}

namespace {

// Opens updates of the controller, the presentation and the slide and
// marks the presentation as sizing; all undone at the end. Opened and
// closed under the controller's lock: closing runs the updates' handlers,
// which walk the slide's elements.
class ThxAutoSizeScope {
 public:
  ThxAutoSizeScope(ThxShowController* Controller, ThxPresentation* Presentation, ThxSlide* Slide)
      : FPresentation(Presentation), FController(Controller), FPresentationUpdate(Presentation), FSlide(Slide) {
    if (FPresentation) FPresentation->SetInAutoSizeTextElements(true);
  }
  ~ThxAutoSizeScope() noexcept(false) {
    if (FPresentation) FPresentation->SetInAutoSizeTextElements(false);
  }
  ThxAutoSizeScope(const ThxAutoSizeScope&) = delete;
  ThxAutoSizeScope& operator=(const ThxAutoSizeScope&) = delete;

 private:
  ThxPresentation* FPresentation;
  ThxScopedUpdate FController, FPresentationUpdate, FSlide;
};

// Phases 1 and 3: Step runs for every unprepared element, bottom first,
// until a prepare thread is asked to abort.
template <class Step>
void PrepareElements(ThxSlide& Slide, bool InThread, Step&& Each) {
  ThxShowController* controller = Slide.ShowController();
  for (int i = 0; i < Slide.ElementCount(); ++i) {
    if (InThread && controller && controller->PrepareAbortRequested()) return;
    ThxSlideElement* element = Slide.Elements(i);
    if (!element->Prepared()) Each(*element);
  }
}

}  // namespace

void ThxSlide::PrepareSlide(bool InThread) {
  ThxSlideElement* live = GetLivePowerPointElement();
  if (!live) live = GetLiveWebElement();
  if (live) {
    if (!live->Prepared()) {
      if (ThxElementPainter* painter = live->ForegroundPainter()) painter->Prepare(InThread);
      live->SetPreparedLow(true);
    }
    // The show's window stands for the whole slide, unless the show runs as
    // the slides' pictures: then they are prepared as on any slide.
    if (live != GetLivePowerPointElement() || !LivePowerPointShownAsPictures()) return;
  }
  PrepareFoldBackTokens();
  const bool forced = FForcePrepare.exchange(false);
  if (!forced && GetPrepared()) return;
  if (forced) ForEachElement(*this, [](ThxSlideElement& e) { e.SetPreparedLow(false); });
  PrepareElements(*this, InThread, [InThread](ThxSlideElement& e) { e.PrepareShape(InThread); });
  {
    // Text formatting must not hold up the paint thread; what it reads of
    // the element list is taken while the lock is still held.
    const std::vector<ThxAutoSizeEntry> entries = AutoSizeEntries();
    ThxShowController* controller = ShowController();
    ThxAutoSizeScope scope(controller, Presentation(), this);
    // Alert boxes are sized with the lock kept (see IsAlertBox).
    const bool alerts = std::any_of(entries.begin(), entries.end(),
                                    [](const ThxAutoSizeEntry& Entry) { return Entry.Element->IsAlertBox(); });
    ThxControllerUnlock unlock(InThread && !alerts ? controller : nullptr);
    AutoSizeTextElements(entries);
  }
  PrepareElements(*this, InThread, [InThread](ThxSlideElement& e) { e.PrepareLayers(InThread); });
}

// ---- Text sizing ------------------------------------------------------------------------------

namespace {

using ThxAutoSizeItems = std::vector<std::unique_ptr<ThxAutoSizeElementItem>>;

std::vector<ThxAutoSizeElementItem*> Pointers(const ThxAutoSizeItems& Items) {
  std::vector<ThxAutoSizeElementItem*> list;
  list.reserve(Items.size());
  for (const auto& item : Items) list.push_back(item.get());
  return list;
}

bool IsNormalizing(const ThxSlideElement& E) {
  return !E.Hidden() && E.TextAutoSize() == tasText && E.NormalizeText();
}

// The slide belongs to a presentation that is no theme and follows a
// master slide: its texts are sized with the master's other followers.
bool FollowsThemeSlide(ThxSlide& Slide) {
  ThxPresentation* presentation = Slide.Presentation();
  return presentation && !presentation->IsThemeType() && Slide.MasterSlide();
}


}  // namespace

std::vector<ThxSlide::ThxAutoSizeEntry> ThxSlide::AutoSizeEntries() {
  ThxScopedModelLock<ThxShowController> lock(ShowController());
  std::vector<ThxAutoSizeEntry> entries;
  ForEachElement(*this, [&entries](ThxSlideElement& e) {
    ThxTextResource* text = TextOf(e);
    if (!text) return;
    entries.push_back({&e, text, int(e.GetStylePropertyValue(u"Text_Margins", u"$revision$").ToInt64()), e.Hidden(),
                       e.TextAutoSize() == tasText, e.NormalizeText()});
  });
  return entries;
}

bool ThxSlide::AutoSizeTextElements() {
  ThxShowController* controller = ShowController();
  ThxScopedModelLock<ThxShowController> lock(controller);
  const std::vector<ThxAutoSizeEntry> entries = AutoSizeEntries();
  ThxAutoSizeScope scope(controller, Presentation(), this);
  return AutoSizeTextElements(entries);
}

bool ThxSlide::AutoSizeTextElements(const std::vector<ThxAutoSizeEntry>& Entries) {
  ThxShowController* controller = ShowController();
  if (!controller) return false;
  ThxAutoSizeItems items;
  bool result = false;
  for (const ThxAutoSizeEntry& entry : Entries) {
    ThxSlideElement& e = *entry.Element;
    ThxTextResource* text = entry.Text;
    const int revision = entry.Revision;
    const bool styles = text->UpdateTextStyles(&e);
    if (!styles && revision == e.LastMarginRevision()) continue;
    bool changed = false;
    e.SetLastMarginRevision(revision);
    const bool normalizing = !entry.Hidden && entry.AutoSizesText && entry.Normalizes;
    if (e.WasNormalized() && !normalizing) {
      items.clear();
      if (FollowsThemeSlide(*this)) {
        std::vector<ThxAutoSizeElementItem*> list;
        changed = NormalizeFollowers(FMasterSlide, &e, list);
      }
    }
    e.SetWasNormalized(false);
    if (!entry.Hidden && entry.AutoSizesText) {
      items.clear();
      items.push_back(std::make_unique<ThxAutoSizeElementItem>(&e));
      std::vector<ThxAutoSizeElementItem*> list = Pointers(items);
      if (entry.Normalizes && FollowsThemeSlide(*this)) {
        e.SetWasNormalized(true);
        changed = NormalizeFollowers(FMasterSlide, &e, list) || changed;
      } else {
        changed = NormalizeSizes(list) || changed;
      }
    }
    e.SetHasBeenAutoSized(true);
    if (changed && controller->DisplayMode() == dmEdit) {
      e.DimsChanged();
      result = true;
    }
  }
  return result;
}

bool ThxSlide::NormalizeFollowers(ThxSlide* Master, ThxSlideElement* E, std::vector<ThxAutoSizeElementItem*>& Items) {
  if (!Master || !E) return false;
  // The items this pass adds for followers live as long as the pass.
  ThxAutoSizeItems owned;
  bool anyDone = E->HasBeenAutoSized();
  ThxSlide* own = E->Slide();
  const ThxSlide* ownMaster = own ? own->MasterSlide() : nullptr;
  const std::u16string masterUID = ownMaster ? ownMaster->UID() : std::u16string();
  for (ThxSlide* child : Master->ChildSlides()) {
    ThxSlideElement* f = child->FindElementByUID(E->UID());
    if (!f || f == E) continue;
    const ThxSlide* followerMaster = child->MasterSlide();
    if ((followerMaster ? followerMaster->UID() : std::u16string()) != masterUID) continue;
    ThxTextResource* text = TextOf(*f);
    if (!text || !IsNormalizing(*f)) {
      f->SetWasNormalized(false);
      continue;
    }
    f->SetWasNormalized(true);
    text->UpdateTextStyles(f);
    // The follower is sized here with the same set its own pass would
    // take: that pass may skip it until its styles or margins change
    // again, so sizing every slide of a long song stays linear.
    f->SetLastMarginRevision(int(f->GetStylePropertyValue(u"Text_Margins", u"$revision$").ToInt64()));
    owned.push_back(std::make_unique<ThxAutoSizeElementItem>(f));
    Items.push_back(owned.back().get());
    anyDone = anyDone || f->HasBeenAutoSized();
    f->SetHasBeenAutoSized(true);
  }
  const bool result = NormalizeSizes(Items);
  E->SetHasBeenAutoSized(true);
  if (result && anyDone)
    for (ThxAutoSizeElementItem* item : Items)
      if (item->Element != E && item->Changed) item->Element->UnPrepared();
  // The caller's list must not keep the items freed here.
  std::erase_if(Items, [&owned](ThxAutoSizeElementItem* item) {
    return std::any_of(owned.begin(), owned.end(), [item](const auto& o) { return o.get() == item; });
  });
  return result;
}

bool ThxSlide::NormalizeSizes(const std::vector<ThxAutoSizeElementItem*>& Items) {
  ThxPresentation* presentation = Presentation();
  if (!FOwner || !presentation || Items.empty()) return false;
  std::shared_ptr<IhxDPIHelper> dpi = presentation->DPIHelper();
  if (!FTextNormalizingFormatter) {
    FTextNormalizingFormatter = std::make_shared<TaeTextFormatterWin>(dpi);
    FTextNormalizingFormatter->SetIgnoreAlignment(true);
  } else {
    FTextNormalizingFormatter->SetDPIHelper(dpi);
  }
  ThxSlideElement* first = Items.front()->Element;
  const double fontSize =
      first->GetStylePropertyValue(TextStyleName(first->DefaultTextStyle()), u"Font_Size").ToDouble();
  const float maxPointSize = dpi ? float(dpi->PercentToPoint(fontSize)) : float(fontSize);
  return ThxTextResource::NormalizeTextSizes(Items, *FTextNormalizingFormatter, maxPointSize);
}

// ---- The controller's transport ---------------------------------------------------------------

namespace {

class ThxSlidePlayBack : public IhxSlidePlayBack {
 public:
  void Play(ThxSlide& Slide, uint8_t Reason) override { Slide.Play(Reason); }
  void Pause(ThxSlide& Slide, uint8_t Reason) override { Slide.Pause(Reason); }
  void Stop(ThxSlide& Slide) override { Slide.Stop(); }
  void PlayPrev(ThxSlide& Slide) override { Slide.PlayPrev(); }
  void PlayNext(ThxSlide& Slide) override { Slide.PlayNext(); }
  bool SeekStart(ThxSlide& Slide, bool Rewinding) override { return Slide.SeekStart(Rewinding); }
  void SeekEnd(ThxSlide& Slide) override { Slide.SeekEnd(); }
  void ProgressStart(ThxSlide& Slide) override { Slide.ProgressStart(); }
  void ProgressEnd(ThxSlide& Slide) override { Slide.ProgressEnd(); }
  void SetProgress(ThxSlide& Slide, int64_t Value) override { Slide.SetProgress(Value); }
  void VolumeChanged(ThxSlide& Slide) override { Slide.VolumeChanged(); }
  void SaveBookMark(ThxSlide& Slide) override { Slide.SaveBookMark(); }
  void GotoStart(ThxSlide& Slide) override { Slide.GotoStart(false); }
  bool CalculateProgress(ThxPresentation& Presentation, bool AllowAdvance, bool UpdateController) override {
    return Presentation.CalculateProgress(AllowAdvance, UpdateController);
  }
  void UpdateFoldBackNextItem(ThxSlide& Slide, const std::u16string& NextItem, int64_t DurationLeft) override {
    Slide.UpdateFoldBackNextItem(NextItem, DurationLeft);
  }
  void UpdateNurseryAlert(ThxSlide& Slide, const std::u16string& NurseryText) override {
    Slide.UpdateNurseryAlert(NurseryText);
  }
  void AppActivated(ThxSlide& Slide) override {
    if (IhxLivePowerPointShow* show = LiveShowOf(Slide)) show->AppActivated();
  }
};

}  // namespace

std::shared_ptr<IhxSlidePlayBack> CreateSlidePlayBack() { return std::make_shared<ThxSlidePlayBack>(); }

}  // namespace zv
