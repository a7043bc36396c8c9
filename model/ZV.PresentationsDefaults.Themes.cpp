// The built-in themes: their slides, elements and proportional layouts.
#include <algorithm>
#include <mutex>

#include "HX.LibLoader.h"
#include "HX.SysUtils.h"
#include "ZV.LiveOutputIntf.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.SlideElementColor.h"
#include "ZV.SlideElementImage.h"
#include "ZV.SlideElementText.h"

namespace zv {
namespace {

// The side margin; the vertical gap is the same distance in output height
// fractions (times the aspect).
constexpr double kSideMargin = 0.02;
constexpr double kDefaultAspect = 1.3333;
// The width of the fold-back clock and service-interval boxes.
constexpr double kFoldBackBoxWidth = 0.24;
constexpr double kTitleHeight = 0.15;
constexpr double kSubtitleHeight = 0.075;
constexpr double kTitleSlideTop = 0.33;
constexpr double kOverlayHeight = 0.09;
// Top and height make up the full output: 0.91 + 0.09 = 1. Change this together with
// kOverlayHeight, or the next-slide line leaves a gap or runs over the bottom edge.
constexpr double kNextSlideTop = 0.91;
// Paired with the height below in the same way: 0.92 + 0.08 = 1.
constexpr double kCopyrightTop = 0.92;
constexpr double kCopyrightHeight = 0.08;
constexpr TColor kFoldBackOverlayColor = 0x515151;
// Red as TColor (0x00BBGGRR).
constexpr TColor kAlertColor = 0x0000FF;

// The uid of the slide that the other slides of a linking theme refer to; NewSlide and WantsDims
// both compare against it.
const char16_t kMaster[] = u"MASTER";
const char16_t kRevisionUID[] = u"6.0.7";

// A local static is built on first use, so the lock also works for code that runs during static
// initialisation.
std::mutex& FolderLock() {
  static std::mutex lock;
  return lock;
}

// Returns the shared string itself, so FolderLock must be held for as long as the reference is
// used.
std::u16string& PictureFolder() {
  static std::u16string folder;
  return folder;
}

ThxPresentationType PresentationTypeOf(ThxThemeType ThemeType) {
  switch (ThemeType) {
    case ttFoldBackGlobals:
      return ptFoldBack;
    case ttSongTheme:
      return ptSongTheme;
    case ttScriptureTheme:
      return ptScriptureTheme;
    case ttPresentationTheme:
      return ptPresentationTheme;
    case ttNurseryDisplay:
      return ptNursery;
    case ttMessageDisplay:
      return ptMessage;
    default:
      // Covers the live, alternate, nursery and message globals as well as all options kinds.
      // Fold-back options therefore get ptTheme, although fold-back globals get ptFoldBack.
      return ptTheme;
  }
}

bool IsGlobalKind(ThxThemeType ThemeType) {
  switch (ThemeType) {
    case ttLiveGlobals:
    case ttFoldBackGlobals:
    case ttNurseryGlobals:
    case ttMessageGlobals:
    case ttAltGlobals:
      return true;
    default:
      return false;
  }
}

// Heights of the layouts never go below 0, whatever the aspect.
double NonNegative(double Value) { return std::max(0.0, Value); }

// The element's own background colour as the library loader gives it: a
// colour resource "COLOR" on its background painter.
void SetBackgroundColor(ThxSlideElement* Element, TColor Color) {
  auto color = std::make_unique<ThxColorResource>(u"COLOR");
  color->SetColor(Color);
  // Ownership passes to the painter here; until then the unique_ptr frees the resource if setting
  // the colour throws.
  Element->BackgroundPainter()->SetResource(color.release());
  // The flag is added to those already set, so the mofDims choice made by AddThemeElement
  // survives.
  Element->SetMasterOverridesLow(Element->MasterOverrides() | mofBackground);
}

}  // namespace

// An empty folder brings back the default, the program folder.
void SetThemePictureFolder(const std::u16string& Folder) {
  std::lock_guard<std::mutex> guard(FolderLock());
  PictureFolder() = Folder;
}

std::u16string ThemePictureFolder() {
  {
    std::lock_guard<std::mutex> guard(FolderLock());
    // Returns a copy made under the lock, so a later SetThemePictureFolder cannot change it in the
    // caller's hands. The inner block frees the lock before the program folder is asked for.
    if (!PictureFolder().empty()) return PictureFolder();
  }
  return Utf8ToUtf16(ThxLibLoader::ProgramFolder());
}

// ---- Construction -----------------------------------------------------------------

TzvThemeBase::TzvThemeBase(ThxShowController* ShowController, ThxThemeType ThemeType)
    : ThxPresentation(PresentationTypeOf(ThemeType)), FThemeType(ThemeType) {
  const bool global = IsGlobalKind(ThemeType);
  std::u16string uid = global ? u"GLOBAL" : u"BLANK";
  // Each nursery or message display gets a uid of its own, while the other kinds share the fixed
  // "GLOBAL" or "BLANK". The title of a display stays "Blank".
  if (ThemeType == ttNurseryDisplay || ThemeType == ttMessageDisplay) uid = CreateUID();
  CreateNamed(ShowController, global ? u"Global" : u"Blank", uid);
  SetRevUID(kRevisionUID);
  SetThumbDesiredRev(1);
}

void TzvThemeBase::CreateNamed(ThxShowController* ShowController, const std::u16string& Title,
                               const std::u16string& UID) {
  // Has to come before BuildSlides, which works out the vertical gaps from FAspect. Without a
  // controller, or with an aspect of 0 or less, FAspect keeps its initial value.
  if (ShowController && ShowController->OutputAspect() > 0) FAspect = ShowController->OutputAspect();
  ThxScopedLoad load(this);
  SetUID(UID);
  SetTitle(Title);
  BuildSlides();
}

// True for the globals and the song, scripture and presentation themes. Options and display kinds
// build slides that stand alone, with no master to refer to.
bool TzvThemeBase::LinksToTheme() const {
  switch (FThemeType) {
    case ttLiveGlobals:
    case ttFoldBackGlobals:
    case ttNurseryGlobals:
    case ttMessageGlobals:
    case ttAltGlobals:
    case ttSongTheme:
    case ttScriptureTheme:
    case ttPresentationTheme:
      return true;
    default:
      return false;
  }
}

// Decides whether an element carries mofDims, the flag for its own dimensions. On a fold-back
// globals song slide, CONTENT_SONG has it and NEXT_SLIDE does not, while on the master of the same
// theme NEXT_SLIDE has it too.
bool TzvThemeBase::WantsDims(const ThxSlide* Slide, const std::u16string& UID) const {
  switch (FThemeType) {
    case ttLiveGlobals:
    case ttAltGlobals:
    case ttNurseryGlobals:
    case ttMessageGlobals:
      return true;
    case ttNurseryOptions:
    case ttMessageOptions:
      return false;
    default:
      if (FThemeType == ttFoldBackGlobals && Slide && Slide->UID() == kMaster) return true;
      return UID != u"COPYRIGHT" && UID != u"NEXT_SLIDE";
  }
}

ThxSlideElement* TzvThemeBase::AddThemeElement(ThxSlide* Slide, ThxSlideElementType ElementType,
                                               ThxSlideElementStyleType StyleType, const std::u16string& UID,
                                               double X, double Y, double W, double H) {
  ThxSlideElement* element = Slide->CreateElement(ElementType, -1);
  element->BeginUpdate();
  try {
    // Heights worked out as a remainder can fall below 0: the content of AddPresentationSlide does
    // so above an aspect of about 9.69. Such an element is kept with height 0.
    element->SetPositionLow(float(X), float(Y), float(W), float(NonNegative(H)));
    element->SetUID(UID);
  } catch (...) {
    // EndUpdate must run on this path too, or the element would stay inside its update after the
    // exception has moved on.
    element->EndUpdate();
    throw;
  }
  element->EndUpdate();
  const ThxMasterOverrideFlags overrides = element->MasterOverrides();
  // The flag is set or cleared outright, so the result depends on WantsDims and not on what the
  // position call left behind. All other override flags are kept.
  element->SetMasterOverridesLow(WantsDims(Slide, UID) ? overrides | mofDims
                                                       : ThxMasterOverrideFlags(overrides & ~mofDims));
  element->SetElementStyleType(StyleType);
  return element;
}

ThxSlide* TzvThemeBase::NewSlide(const std::u16string& Title, const std::u16string& UID) {
  ThxSlide* slide = SlideList().Add(std::make_unique<ThxSlide>(&SlideList()));
  slide->SetTitle(Title);
  slide->SetUID(UID);
  // The master is left out, since it would otherwise refer to itself as its own master.
  if (LinksToTheme() && UID != kMaster) {
    slide->SetTheme(this);
    slide->SetThemeSlideUID(kMaster);
  }
  return slide;
}

ThxSlide* TzvThemeBase::MasterSlide() { return NewSlide(u"Master", kMaster); }

// ---- Slide builders ---------------------------------------------------------------

void TzvThemeBase::AddSongSlide(const std::u16string& UID) {
  ThxSlide* slide = NewSlide(u"Song", UID);
  AddThemeElement(slide, etText, estSong, u"CONTENT_SONG", 0, 0, 1, 1);
  AddThemeElement(slide, etText, estCopyright, u"COPYRIGHT", 0, kCopyrightTop, 1, kCopyrightHeight);
}

void TzvThemeBase::AddScriptureSlide() {
  ThxSlide* slide = NewSlide(u"Scripture", u"SCRIPTURE");
  // Stored as its own value, so that a hidden master element does not hide
  // it (a value equal to the inherited one is otherwise not stored).
  ThxSlideElement* content = AddThemeElement(slide, etText, estScripture, u"CONTENT_SCRIPTURE", 0, 0, 1, 1);
  // The previous setting is saved and put back after the one property, so a caller that already
  // forces styles keeps doing so.
  const bool force = ForceStyles();
  SetForceStyles(true);
  content->SetStylePropertyValue(u"Element", u"Hidden", dtBoolean, ThxVariant::Bool(false));
  SetForceStyles(force);
  SetWantFixThemeConnection(true);
}

void TzvThemeBase::AddPresentationSlide(ThxSlide* Slide) {
  // The gap g is the side margin times the aspect, which makes it as long on screen as the margin.
  // With an aspect of 1.3333, g is 0.0267, the subtitle starts at 0.2033 and the content at 0.305
  // with a height of 0.6683, leaving one gap below it.
  const double m = kSideMargin, g = kSideMargin * FAspect;
  AddThemeElement(Slide, etText, estTitle, u"TITLE", m, g, 1 - 2 * m, kTitleHeight);
  const double subtitleTop = g + kTitleHeight + g;
  AddThemeElement(Slide, etText, estSubTitle, u"SUBTITLE", m, subtitleTop, 1 - 2 * m, kSubtitleHeight);
  const double contentTop = subtitleTop + kSubtitleHeight + g;
  AddThemeElement(Slide, etText, estPresentation, u"CONTENT_PRESENTATION", m, contentTop, 1 - 2 * m,
                  1 - g - contentTop);
}

void TzvThemeBase::AddTitleSlide() {
  const double m = kSideMargin, g = kSideMargin * FAspect;
  ThxSlide* slide = NewSlide(u"Title", u"TITLE");
  // The title sits at a fixed 0.33 whatever the aspect; only the subtitle moves with the gap, to
  // 0.5067 at an aspect of 1.3333.
  AddThemeElement(slide, etText, estTitle, u"TITLE", m, kTitleSlideTop, 1 - 2 * m, kTitleHeight);
  AddThemeElement(slide, etText, estSubTitle, u"SUBTITLE", m, kTitleSlideTop + kTitleHeight + g, 1 - 2 * m,
                  kSubtitleHeight);
}

void TzvThemeBase::AddTitleContentSlide() {
  const double m = kSideMargin, g = kSideMargin * FAspect;
  ThxSlide* slide = NewSlide(u"Title & Content", u"TITLE_CONTENT");
  AddThemeElement(slide, etText, estTitle, u"TITLE", m, g, 1 - 2 * m, kTitleHeight);
  // There is no subtitle here, so the content starts one gap under the title: 0.2033 at an aspect
  // of 1.3333, with a height of 0.77.
  const double contentTop = g + kTitleHeight + g;
  AddThemeElement(slide, etText, estPresentation, u"CONTENT_PRESENTATION", m, contentTop, 1 - 2 * m,
                  1 - contentTop - g);
}

void TzvThemeBase::AddContentSlide() {
  const double m = kSideMargin, g = kSideMargin * FAspect;
  ThxSlide* slide = NewSlide(u"Content Only", u"CONTENT");
  AddThemeElement(slide, etText, estPresentation, u"CONTENT_PRESENTATION", m, g, 1 - 2 * m, 1 - 2 * g);
}

void TzvThemeBase::AddBlankSlide() { NewSlide(u"Blank", u"BLANK"); }

void TzvThemeBase::AddFoldBackOverlays(ThxSlide* Slide) {
  const double c = kFoldBackBoxWidth;
  AddThemeElement(Slide, etText, estFoldBackNextItem, u"NEXT_SLIDE", 0, kNextSlideTop, 1, kOverlayHeight);
  // The two boxes take the top corners: the clock from 0.76 to 1 and the service interval from 0
  // to 0.24, with 0.52 of the width free between them.
  AddThemeElement(Slide, etText, estFoldBackClock, u"FOLDBACK_CLOCK", 1 - c, 0, c, kOverlayHeight);
  AddThemeElement(Slide, etText, estFoldBackSI, u"FOLDBACK_SI", 0, 0, c, kOverlayHeight);
}

void TzvThemeBase::AddFoldBackSlide(const std::u16string& Title, const std::u16string& UID,
                                    const std::u16string& ContentUID, ThxSlideElementType ContentType,
                                    ThxSlideElementStyleType ContentStyle) {
  ThxSlide* slide = NewSlide(Title, UID);
  AddThemeElement(slide, ContentType, ContentStyle, ContentUID, 0, 0, 1, 1);
  AddFoldBackOverlays(slide);
}

void TzvThemeBase::AddAlertSlide(const std::u16string& Title, const std::u16string& UID,
                                 ThxSlideElementStyleType StyleType) {
  // Alerts start with no width at the output's right edge.
  AddThemeElement(NewSlide(Title, UID), etText, StyleType, UID, 1, 0, 0, kOverlayHeight);
}

void TzvThemeBase::AddClockTokens() {
  // A token store the presentation already has is reused, so other tokens in it stay; a new one is
  // created and attached only when there is none.
  IhxTokenDataPtr store = TokenDataOf(this);
  if (!store) {
    IhxLiveOutputServicesPtr services = LiveOutputServices();
    store = services->CreateTokenData(ThxTokenEditMode::temEdit);
    services->SetPresentationTokenData(*this, store);
  }
  // Both token uids must match the ones FillElement passes to FillTag, since the sample tags refer
  // to their tokens by uid.
  store->AddUpdate({u"CLOCK", ResourceString(rsClock), ttClock, u"hh:mm"});
  store->AddUpdate({u"SERVICE_INTERVAL", ResourceString(rsServiceInterval), ttServiceAuto, u"hh:nn{ss}"});
}

// Builds the slides for the theme kind, inside the load scope of CreateNamed. In the kinds that
// have a master, it is the first slide made and the others refer to it by uid.
void TzvThemeBase::BuildSlides() {
  switch (FThemeType) {
    case ttLiveGlobals:
    case ttAltGlobals:
      AddThemeElement(MasterSlide(), etText, estDefault, u"CONTENT", 0, 0, 1, 1);
      AddSongSlide(u"SONG");
      AddScriptureSlide();
      AddPresentationSlide(NewSlide(u"Presentation", u"PRESENTATION"));
      break;
    case ttFoldBackGlobals: {
      AddClockTokens();
      ThxSlide* master = MasterSlide();
      AddThemeElement(master, etText, estDefault, u"CONTENT", 0, 0, 1, 1);
      AddFoldBackOverlays(master);
      // The overlay colour goes on the master's elements only; the three slides built below get
      // their overlays without a background of their own.
      for (const char16_t* uid : {u"NEXT_SLIDE", u"FOLDBACK_CLOCK", u"FOLDBACK_SI"})
        SetBackgroundColor(master->FindElementByUID(uid), kFoldBackOverlayColor);
      master->FindElementByUID(u"FOLDBACK_SI")->SetHidden(true);
      // The globals go on to build the same three content slides as the options.
      [[fallthrough]];
    }
    case ttFoldBackOptions:
      // The globals have added their tokens before falling through, so this adds them for the
      // options alone.
      if (FThemeType == ttFoldBackOptions) AddClockTokens();
      AddFoldBackSlide(u"Song", u"SONG", u"CONTENT_SONG", etText, estSong);
      AddFoldBackSlide(u"Scripture", u"SCRIPTURE", u"CONTENT_SCRIPTURE", etText, estScripture);
      // The presentation slide holds a fold-back target element where the song and scripture
      // slides hold text.
      AddFoldBackSlide(u"Presentation", u"PRESENTATION", u"FOLDBACK_TARGET", etFoldBackTarget, estFoldBack);
      break;
    case ttNurseryGlobals:
      SetBackgroundColor(
          AddThemeElement(MasterSlide(), etText, estNurseryAlert, u"NURSERY_ALERT", 1, 0, 0, kOverlayHeight),
          kAlertColor);
      break;
    case ttMessageGlobals:
      SetBackgroundColor(
          AddThemeElement(MasterSlide(), etText, estMessageAlert, u"MESSAGE_ALERT", 1, 0, 0, kOverlayHeight),
          kAlertColor);
      break;
    case ttSongTheme: {
      ThxSlide* master = MasterSlide();
      AddThemeElement(master, etText, estScripture, u"CONTENT_SCRIPTURE", 0, 0, 1, 1)->SetHidden(true);
      AddThemeElement(master, etText, estSong, u"CONTENT_SONG", 0, 0, 1, 1);
      AddThemeElement(master, etText, estCopyright, u"COPYRIGHT", 0, kCopyrightTop, 1, kCopyrightHeight);
      break;
    }
    case ttScriptureTheme:
      AddThemeElement(MasterSlide(), etText, estScripture, u"CONTENT_SCRIPTURE", 0, 0, 1, 1);
      break;
    case ttPresentationTheme: {
      ThxSlide* master = MasterSlide();
      AddPresentationSlide(master);
      // Hidden on the master, while the scripture slide added below stores its own Hidden value of
      // false and so still shows its text.
      AddThemeElement(master, etText, estScripture, u"CONTENT_SCRIPTURE", 0, 0, 1, 1)->SetHidden(true);
      AddTitleSlide();
      AddTitleContentSlide();
      AddContentSlide();
      AddBlankSlide();
      AddScriptureSlide();
      break;
    }
    case ttLiveOptions:
    case ttAltOptions: {
      AddSongSlide(u"SONG");
      AddScriptureSlide();
      AddPresentationSlide(NewSlide(u"Presentation", u"PRESENTATION"));
      // Must run before TRANSITION1 is added: it gives the picture to every slide present at that
      // moment, here song, scripture and presentation.
      SetOptionsBackground();
      AddSongSlide(u"TRANSITION1");
      // AddSongSlide returns nothing, so the new slide is fetched as the last in the list; no
      // other slide may be added in between.
      ThxSlide* transition = SlideList().Items(SlideList().Count() - 1);
      SetSlideBackgroundPicture(transition, u"optionsbk2.jpg");
      FillOptionsTransitionSlide(transition);
      break;
    }
    // Options and display build the same slide but differ in WantsDims: the display's alert
    // element carries mofDims, the options' does not.
    case ttNurseryOptions:
    case ttNurseryDisplay:
      AddAlertSlide(u"Nursery Alert", u"NURSERY_ALERT", estNurseryAlert);
      break;
    case ttMessageOptions:
    case ttMessageDisplay:
      AddAlertSlide(u"Message Alert", u"MESSAGE_ALERT", estMessageAlert);
      break;
  }
}

// ---- Background pictures ----------------------------------------------------------

namespace {

// A picture resource of the file in the theme picture folder on the
// element's background.
void GivePicture(ThxSlideElement* Element, const std::u16string& UID, const std::u16string& FileName) {
  // A slide without a BACKGROUND element passes null and is left without a picture.
  if (!Element) return;
  auto picture = std::make_unique<ThxImageResource>(UID);
  // The folder is read at this point, so a later SetThemePictureFolder does not change the file
  // name of pictures already given out.
  const std::u16string file = JoinMediaPath(ThemePictureFolder(), FileName);
  picture->SetFileName(file);
  picture->SetOrgFileName(file);
  Element->BackgroundPainter()->SetResource(picture.release());
  Element->SetMasterOverridesLow(Element->MasterOverrides() | mofBackground);
}

}  // namespace

void TzvThemeBase::SetOptionsBackground() {
  // One picture for all slides: every copy carries the same uid, so they
  // share one live data.
  const std::u16string uid = CreateUID();
  for (int i = 0; i < SlideList().Count(); ++i)
    GivePicture(SlideList().Items(i)->FindElementByUID(u"BACKGROUND"), uid, u"optionsbk.jpg");
}

void TzvThemeBase::SetSlideBackgroundPicture(ThxSlide* Slide, const std::u16string& FileName) {
  // The fixed uid keeps this picture apart from the one SetOptionsBackground spreads over the
  // other slides under a created uid. A null slide is ignored.
  if (Slide) GivePicture(Slide->FindElementByUID(u"BACKGROUND"), u"OPTIONSBK", FileName);
}

}  // namespace zv
