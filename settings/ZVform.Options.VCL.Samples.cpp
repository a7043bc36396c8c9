// The options window's sample content: the two-verse scripture sample that
// follows the scripture options, the sample copyright line, the sample
// nursery alert and the sample message queues with the message font and
// colour callbacks; and the transition names
// the Transitions pages show (see ZVform.Options.VCL.h).
#include "HX.AdvEditTextBuilder.h"
#include "HX.Strings.h"
#include "ZV.MessageAlerts.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.PresentationsTransition.h"
#include "ZV.ShowControllerPainting.h"
#include "ZV.SlideElementText.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVform.LiveOutput.VCL.h"
#include "ZVform.Options.VCL.h"
#include "ZVform.Options.Values.h"
#include "ZVframe.LiveOutput.VCL.h"

namespace zv {

using namespace options;

namespace {

// Joined after a verse number, this keeps the number on the same line as the first word of its
// verse when the text wraps.
constexpr char16_t kNoBreakSpace = u'\u00a0';
constexpr char16_t kVerse1[] = u"In the beginning God created the heaven and the earth.";
constexpr char16_t kVerse2[] =
    u"And the earth was without form, and void; and darkness was upon the face of the deep. And the Spirit of God "
    u"moved upon the face of the waters.";
constexpr char16_t kSongTitle[] = u"Song Title Example";
constexpr char16_t kAuthor[] = u"Author";
constexpr char16_t kCopyright[] = u"\u00a9 2014 Publishing Company Copyright";
constexpr char16_t kNurserySample[] = u"12, 5";

void AddRun(std::vector<ThxSampleRun>& Runs, int32_t Style, std::u16string Text) {
  Runs.push_back({Style, std::move(Text), false});
}
// A break run carries style 0 and empty text as mere fillers: BuildText tests NewLine first and
// reads neither.
void AddLine(std::vector<ThxSampleRun>& Runs) { Runs.push_back({0, u"", true}); }

// The range shrinks to one verse only when OneVerse is set and CompletePassage is not. With
// AbbreviateBooks and OneVerse alone the run reads "GEN 1:1 (KJV)"; adding CompletePassage turns
// it into "GEN 1:1-2 (KJV)", even though just verse 1 is then printed.
void AddScriptureReference(std::vector<ThxSampleRun>& Runs, const ThxScriptureSampleOptions& O) {
  const std::u16string book = O.AbbreviateBooks ? u"GEN" : u"Genesis";
  const std::u16string verses = O.OneVerse && !O.CompletePassage ? u"1" : u"1-2";
  AddRun(Runs, 202, book + u" 1:" + verses + u" (KJV)");
}

void AddVerseNumber(std::vector<ThxSampleRun>& Runs, const std::u16string& Text) { AddRun(Runs, 203, Text); }

// The runs into a text builder, each in its template style.
void BuildText(TaeTextBuilder& Builder, const std::vector<ThxSampleRun>& Runs) {
  for (const ThxSampleRun& run : Runs) {
    if (run.NewLine) {
      Builder.NewLine();
      continue;
    }
    // The style is selected before the text is added, once per run, so neighbouring runs such as a
    // verse number (203) and its verse (201) keep separate styles within one line.
    Builder.TemplateStyleNo(run.Style);
    Builder.AddText(run.Text);
  }
}

// Walks from the frame to its presentation window to the nursery controller and yields null as
// soon as a link is missing, so callers need a single test. The overload below does the same
// starting from an output window.
ThxPaintedShowController* NurseryOf(TFrame_LiveOutput* Frame) {
  ThxPresentationWin* win = Frame ? Frame->PresentationWin() : nullptr;
  return win ? win->ShowControllerNursery() : nullptr;
}

ThxPaintedShowController* NurseryOf(TForm_LiveOutput* Output) {
  return Output ? NurseryOf(Output->Frame_LiveOutput) : nullptr;
}

}  // namespace

// Builds the sample as data, without touching a slide. ReferenceLocation 0 puts the reference
// above the verses, any other value below. With ShowReference and OneVerse set and the location 0,
// the runs are "Genesis 1:1 (KJV)" in 202, a line break, the number 1 in 203 and the first verse
// in 201.
std::vector<ThxSampleRun> ScriptureSampleRuns(const ThxScriptureSampleOptions& O) {
  std::vector<ThxSampleRun> runs;
  // OnlyReference counts only while the reference is shown. Without the second condition, hiding
  // the reference with OnlyReference still set would leave an empty sample.
  const bool onlyReference = O.OnlyReference && O.ShowReference;
  if (O.ShowReference && O.ReferenceLocation == 0) {
    AddScriptureReference(runs, O);
    // The break separates reference and verses, so it is left out when no verses follow; the same
    // holds for the break before a trailing reference.
    if (!onlyReference) AddLine(runs);
  }
  if (!onlyReference) {
    // The std::u16string wrapper matters: adding a char16_t directly to a literal would be pointer
    // arithmetic, here an offset of 160 characters, not concatenation.
    AddVerseNumber(runs, std::u16string(u"1") + kNoBreakSpace);
    AddRun(runs, 201, std::u16string(kVerse1) + kNoBreakSpace);
    if (!O.OneVerse) {
      AddVerseNumber(runs, std::u16string(u"2") + kNoBreakSpace);
      AddRun(runs, 201, kVerse2);
    }
  }
  if (O.ShowReference && O.ReferenceLocation != 0) {
    if (!onlyReference) AddLine(runs);
    AddScriptureReference(runs, O);
  }
  return runs;
}

std::vector<ThxSampleRun> CopyrightSampleRuns(const std::u16string& LicenseInfo) {
  std::u16string line = std::u16string(kSongTitle) + u" - " + kAuthor;
  // The separator is added together with the licence, so an empty licence gives "Song Title
  // Example - Author" with no dangling "; ". A licence of "No. 7" gives "Song Title Example -
  // Author; No. 7".
  if (!LicenseInfo.empty()) line += u"; " + LicenseInfo;
  std::vector<ThxSampleRun> runs;
  AddRun(runs, 103, line);
  AddLine(runs);
  AddRun(runs, 103, kCopyright);
  return runs;
}

// Section is appended to "TransitionIn" to form the style property group whose UID is looked up. A
// missing slide, an empty UID, an item that can't be created, an unnamed item and a std::exception
// during creation all end in "None", so the page has a name to show in each of these cases.
std::u16string TransitionNameOf(ThxSlide* Slide, const std::u16string& Section) {
  if (!Slide) return u"None";
  const std::u16string uid = Slide->GetStylePropertyValue(u"TransitionIn" + Section, u"UID").ToString();
  if (uid.empty()) return u"None";
  try {
    std::unique_ptr<ThxPresentationsTransitionItem> item = PresentationsTransition().CreateTranItemByUID(uid);
    return item && !item->Name.empty() ? item->Name : u"None";
  } catch (const std::exception&) {
    return u"None";
  }
}

// ---- Scripture ------------------------------------------------------------------------

void TForm_Options::UpdateScriptureSamples(int PageId) {
  if (PageId == 102)
    BuildScriptureSample(FPrevLive.GlobalTheme, FPrevLive.Presentation);
  else if (PageId == 202)
    BuildScriptureSample(FPrevFold.GlobalTheme, FPrevFold.Presentation);
  else if (PageId == 602)
    BuildScriptureSample(FPrevAlt.GlobalTheme, FPrevAlt.Presentation);
  else
    return;
  if (FScreenLive.GlobalTheme) BuildScriptureSample(FScreenLive.GlobalTheme, FScreenLive.Presentation);
  if (FScreenFold.GlobalTheme) BuildScriptureSample(FScreenFold.GlobalTheme, FScreenFold.Presentation);
  if (FScreenAlt.GlobalTheme) BuildScriptureSample(FScreenAlt.GlobalTheme, FScreenAlt.Presentation);
}

// Show_Reference, Reference_Location and Only_Show_Reference come from the output's own theme,
// while the one-verse, abbreviation and complete-passage settings are read from the live preview's
// theme for all outputs.
void TForm_Options::BuildScriptureSample(ThxPresentation* Theme, ThxPresentation* Presentation) {
  if (!Theme || !Presentation) return;
  const std::u16string s = u"Scripture_Attributes";
  ThxPresentation* main = FPrevLive.GlobalTheme;
  ThxScriptureSampleOptions o;
  o.ShowReference = GlobalBool(Theme, u"P", s, u"Show_Reference", false);
  o.ReferenceLocation = static_cast<int32_t>(GlobalInt(Theme, u"P", s, u"Reference_Location", 0));
  o.OneVerse = GlobalBool(main, u"P", s, u"One_Verse_Per_Slide", false);
  o.OnlyReference = GlobalBool(Theme, u"P", s, u"Only_Show_Reference", false);
  o.AbbreviateBooks = GlobalBool(main, u"P", s, u"Abbr_Book_Names", false);
  o.CompletePassage = GlobalBool(main, u"P", s, u"Show_Complete_Passage", false);
  const std::vector<ThxSampleRun> runs = ScriptureSampleRuns(o);
  // Recorded before the slide lookup, so it is updated even when the presentation has no scripture
  // element. Each call overwrites it, leaving the runs of the last output built.
  FLastScriptureSample = runs;

  LockThemePair(Theme, Presentation);
  try {
    ThxSlide* slide = Presentation->FindSlideByUID(u"SCRIPTURE");
    ThxSlideElement* element = slide ? slide->FindElementByUID(u"CONTENT_SCRIPTURE") : nullptr;
    if (ThxTextResource* text = element ? element->TextResource() : nullptr) {
      // The scoped update ends with this block, and during unwinding before the catch body runs,
      // so it is closed while the theme pair is still locked.
      ThxScopedUpdate update(element);
      TaeTextBuilder builder;
      BuildText(builder, runs);
      text->SetTextFromBuilder(builder);
      element->Changed();
      element->InvalidateTextStyles();
    }
  } catch (...) {
    UnlockThemePair(Theme, Presentation);
    throw;
  }
  UnlockThemePair(Theme, Presentation);
}

// ---- Copyright ------------------------------------------------------------------------

void TForm_Options::UpdateCopyrightSamples() {
  for (ThxPresentation* p : {FPrevLive.Presentation, FScreenLive.Presentation, FPrevAlt.Presentation,
                             FScreenAlt.Presentation})
    if (p) UpdateCopyrightSample(p);
}

void TForm_Options::UpdateCopyrightSample(ThxPresentation* Presentation) {
  LockPresentation(Presentation);
  try {
    ThxSlide* slide = Presentation->FindSlideByUID(u"SONG");
    ThxSlideElement* element = slide ? slide->FindElementByUID(u"COPYRIGHT") : nullptr;
    if (element) {
      ThxScopedUpdate update(element);
      const std::u16string license =
          StyleValue(element, u"Song_Copyright_Attributes", u"License_Info").ToString();
      FLastCopyrightSample = CopyrightSampleRuns(license);
      SetCopyrightText(element, element->TextResource(), kSongTitle, license, kCopyright, kAuthor);
      element->Changed();
      element->InvalidateTextStyles();
    }
  } catch (...) {
    UnlockPresentation(Presentation);
    throw;
  }
  UnlockPresentation(Presentation);
}

// ---- Nursery and messages ---------------------------------------------------------------

void TForm_Options::UpdateLiveNurserySample() {
  if (ThxPaintedShowController* c = NurseryOf(Frame_PreviewLive)) c->UpdateNurseryAlert(kNurserySample);
  if (FScreenLive.NurseryGlobalTheme)
    if (ThxPaintedShowController* c = NurseryOf(LiveOutputWindow())) c->UpdateNurseryAlert(kNurserySample);
}

void TForm_Options::UpdateAltOutNurserySample() {
  if (ThxPaintedShowController* c = NurseryOf(Frame_PreviewAltOut)) c->UpdateNurseryAlert(kNurserySample);
  if (FScreenAlt.NurseryGlobalTheme)
    if (ThxPaintedShowController* c = NurseryOf(AltOutputWindow())) c->UpdateNurseryAlert(kNurserySample);
}

namespace {

// Preview and screen are handed the same queue object. The screen's theme serves as the sign that
// the screen takes part, so a screen presentation without a theme is skipped.
void PutQueue(ThxPresentation* Working, ThxPresentation* Screen, ThxPresentation* ScreenTheme,
              const std::shared_ptr<ThxMessageAlerts>& Queue) {
  if (Working) SetOrUpdateMessageAlerts(*Working, Queue);
  if (ScreenTheme && Screen) SetOrUpdateMessageAlerts(*Screen, Queue);
}

}  // namespace

void TForm_Options::UpdateLiveMessageAlerts() {
  PutQueue(FPrevLive.MessagePresentation, FScreenLive.MessagePresentation, FScreenLive.MessageGlobalTheme,
           FLiveMessageAlerts);
}

void TForm_Options::UpdateAltOutMessageAlerts() {
  PutQueue(FPrevAlt.MessagePresentation, FScreenAlt.MessagePresentation, FScreenAlt.MessageGlobalTheme,
           FAltOutMessageAlerts);
}

void TForm_Options::UpdateFoldBackMessageAlerts() {
  PutQueue(FPrevFold.MessagePresentation, FScreenFold.MessagePresentation, FScreenFold.MessageGlobalTheme,
           FFoldBackMessageAlerts);
}

namespace {

constexpr double kMessageFontSizeCap = 0.25;

}  // namespace

// Without a preview element nothing is capped, not even the screen element. The size variable is
// there for the call's last argument and its result is dropped.
void TForm_Options::CapMessageFont(ThxSlideElement* Element, ThxSlideElement* ScreenElement) {
  if (!Element) return;
  float size = 0;
  LimitStyleFontSize(Element, ScreenElement, 600, kMessageFontSizeCap, size);
}

void TForm_Options::SetMessageColor(ThxSlideElement* Element, ThxSlideElement* ScreenElement, TColor Color) {
  ThxPresentation* p = Element ? Element->Presentation() : nullptr;
  ThxPresentation* s = ScreenElement ? ScreenElement->Presentation() : nullptr;
  // Here the pair is the preview's and the screen's presentation, not a theme and its
  // presentation. Both are locked before either element is recoloured.
  LockThemePair(p, s);
  try {
    for (ThxSlideElement* e : {Element, ScreenElement})
      if (e) ThxPresentationsLoader::SetElementColor(e, Color, true, true);
  } catch (...) {
    UnlockThemePair(p, s);
    throw;
  }
  UnlockThemePair(p, s);
}

// The cap is applied before the queue is put again, so the messages are set against the limited
// font size. The other two outputs keep the same order.
void TForm_Options::LiveMessageFontChanged() {
  CapMessageFont(FPrevLive.MessageAlertElement, FScreenLive.MessageAlertElement);
  UpdateLiveMessageAlerts();
}

void TForm_Options::AltOutMessageFontChanged() {
  CapMessageFont(FPrevAlt.MessageAlertElement, FScreenAlt.MessageAlertElement);
  UpdateAltOutMessageAlerts();
}

void TForm_Options::FoldBackMessageFontChanged() {
  CapMessageFont(FPrevFold.MessageAlertElement, FScreenFold.MessageAlertElement);
  UpdateFoldBackMessageAlerts();
}

// A colour change recolours both elements and then refreshes the alerts page; unlike a font
// change, it doesn't call the queue update itself.
void TForm_Options::LiveMessageColorChanged(TColor Color) {
  SetMessageColor(FPrevLive.MessageAlertElement, FScreenLive.MessageAlertElement, Color);
  RefreshLiveAlertsPage();
}

void TForm_Options::AltOutMessageColorChanged(TColor Color) {
  SetMessageColor(FPrevAlt.MessageAlertElement, FScreenAlt.MessageAlertElement, Color);
  RefreshAltOutAlertsPage();
}

void TForm_Options::FoldBackMessageColorChanged(TColor Color) {
  SetMessageColor(FPrevFold.MessageAlertElement, FScreenFold.MessageAlertElement, Color);
  RefreshFoldBackAlertsPage();
}

void TForm_Options::LiveMessageAlertsChanged() { UpdateLiveMessageAlerts(); }
void TForm_Options::FoldBackMessageAlertsChanged() { UpdateFoldBackMessageAlerts(); }
void TForm_Options::AltOutMessageAlertsChanged() { UpdateAltOutMessageAlerts(); }

}  // namespace zv
