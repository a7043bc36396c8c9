// The options window's font buttons and the size rules that follow a font
// change (see ZVform.Options.VCL.h): each button drops the font options
// popup down for one text style of an output's working element and its
// on-screen copy; the change events keep the relative styles, the deeper
// presentation levels and the alert, clock, next-item and copyright sizes
// in step. Also the transition buttons of both outputs.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "HX.PropertySet.h"
#include "HXctrl.Button.VCL.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZVform.Options.VCL.h"
#include "ZVform.Options.Values.h"
#include "ZVframe.FontOptionsPopup.VCL.h"
#include "ZVframe.TransitionOptions.VCL.h"

namespace zv {

using options::ElementHidden;

namespace {

// Sizes here are fractions of the output height, as the layout code below places elements at 1 -
// height; 0.25 is a quarter of the screen. Besides the nursery alerts, the clock, service interval
// and next-item styles use this limit too.
constexpr double kAlertFontSizeLimit = 0.25;
constexpr double kCopyrightFontSizeLimit = 0.15;
constexpr float kCopyrightHeightLimit = 0.3f;

// A style without a font size counts as 0. Element must not be null.
double FontSizeOf(ThxSlideElement* Element, int Style) {
  const ThxVariant v = Element->GetTextStylePropertyValue(TextStyleName(Style), u"Font_Size");
  return v.IsEmpty() || v.IsNull() ? 0.0 : v.ToDouble();
}

// One font button: what its popup offers and what follows a change.
struct TFontButton {
  ThxButton* Button;
  // A function rather than a list, so the elements are looked up at each click and not kept from
  // the time the buttons were connected.
  std::function<ThxSlideElements()> Elements;
  int Style;
  int BaseStyle;  // the style a relative size follows; 0 for a size in points
  ThxFontHorzAlignOption Horz;
  ThxFontVertAlignOption Vert;
  bool Margins, Formatting, AutoSize, Reset;
  // May be empty; the popup then gets an empty change event.
  std::function<void()> Changed;
};

}  // namespace

// Cuts the style's font size to Limit on the element and its screen copy, and returns whether it
// had to. Size receives the resulting size in both cases: with a limit of 0.25, a size of 0.3 is
// written back as 0.25 and returns true, while 0.2 is left alone and returns false. Element must
// not be null.
bool TForm_Options::LimitStyleFontSize(ThxSlideElement* Element, ThxSlideElement* ScreenElement, int Style,
                                       double Limit, float& Size) {
  Size = static_cast<float>(FontSizeOf(Element, Style));
  // Greater, or not a number at all.
  if (Size <= Limit) return false;
  SetElementsStyleOption(Element, ScreenElement, TextStyleName(Style), u"Font_Size", dtNumeric,
                         ThxVariant::Double(Limit));
  Size = static_cast<float>(Limit);
  return true;
}

// Recomputes an absolute size from the base style's size and the style's own relative factor: a
// base of 0.1 and a factor of 0.5 store 0.05. The factor is read from the working element, and the
// result goes to both elements. A null Element does nothing.
void TForm_Options::ApplyRelativeFontSize(ThxSlideElement* Element, ThxSlideElement* ScreenElement, int Style,
                                          int BaseStyle) {
  if (!Element) return;
  const double base = FontSizeOf(Element, BaseStyle);
  const ThxVariant relative = Element->GetTextStylePropertyValue(TextStyleName(Style), u"Font_Relative_Size");
  SetElementsStyleOption(Element, ScreenElement, TextStyleName(Style), u"Font_Size", dtNumeric,
                         ThxVariant::Double(base * relative.ToDouble()));
}

// Style 102 follows 101 in the song element; 202 and 203 both follow 201 in the scripture element.
// The base styles are only read, so running this again gives the same sizes.
void TForm_Options::ApplyRelativeFonts(ThxSlideElement* Song, ThxSlideElement* ScreenSong, ThxSlideElement* Scripture,
                                       ThxSlideElement* ScreenScripture) {
  ApplyRelativeFontSize(Song, ScreenSong, 102, 101);
  ApplyRelativeFontSize(Scripture, ScreenScripture, 202, 201);
  ApplyRelativeFontSize(Scripture, ScreenScripture, 203, 201);
}

// Runs after the default font changed. Both themes stay locked over the whole group of writes, and
// the catch block unlocks them before rethrowing, so an exception does not leave them locked.
void TForm_Options::ApplyLiveDefaultFont() {
  LockThemePair(FPrevLive.GlobalTheme, FScreenLive.GlobalTheme);
  try {
    ApplyRelativeFonts(FPrevLive.SongElement, FScreenLive.SongElement, FPrevLive.ScriptureElement,
                       FScreenLive.ScriptureElement);
  } catch (...) {
    UnlockThemePair(FPrevLive.GlobalTheme, FScreenLive.GlobalTheme);
    throw;
  }
  UnlockThemePair(FPrevLive.GlobalTheme, FScreenLive.GlobalTheme);
  // The argument goes with the output: the live handlers pass 102, the alternate output's 602 and
  // the fold-back's 202. Keep that in mind when copying a handler from one output to another.
  UpdateScriptureSamples(102);
}

void TForm_Options::ApplyAltOutDefaultFont() {
  LockThemePair(FPrevAlt.GlobalTheme, FScreenAlt.GlobalTheme);
  try {
    ApplyRelativeFonts(FPrevAlt.SongElement, FScreenAlt.SongElement, FPrevAlt.ScriptureElement,
                       FScreenAlt.ScriptureElement);
  } catch (...) {
    UnlockThemePair(FPrevAlt.GlobalTheme, FScreenAlt.GlobalTheme);
    throw;
  }
  UnlockThemePair(FPrevAlt.GlobalTheme, FScreenAlt.GlobalTheme);
  UpdateScriptureSamples(602);
}

void TForm_Options::ApplyFoldBackDefaultFont() {
  LockThemePair(FPrevFold.GlobalTheme, FScreenFold.GlobalTheme);
  try {
    ApplyRelativeFonts(FPrevFold.SongElement, FScreenFold.SongElement, FPrevFold.ScriptureElement,
                       FScreenFold.ScriptureElement);
  } catch (...) {
    UnlockThemePair(FPrevFold.GlobalTheme, FScreenFold.GlobalTheme);
    throw;
  }
  UnlockThemePair(FPrevFold.GlobalTheme, FScreenFold.GlobalTheme);
  UpdateScriptureSamples(202);
  // The relative sizes above touch only song and scripture elements. The next-item, clock and
  // service interval elements get no write here, so they are refreshed explicitly, working and
  // screen copies alike.
  for (ThxSlideElement* e : {FPrevFold.NextItemElement, FPrevFold.ClockElement, FPrevFold.SIElement,
                             FScreenFold.NextItemElement, FScreenFold.ClockElement, FScreenFold.SIElement})
    RefreshElement(e);
}

// The song button edits style 101 itself; this brings the label style 102 back in proportion to
// it.
void TForm_Options::ApplyLiveSongFont() { ApplyRelativeFontSize(FPrevLive.SongElement, FScreenLive.SongElement, 102, 101); }
void TForm_Options::ApplyAltOutSongFont() { ApplyRelativeFontSize(FPrevAlt.SongElement, FScreenAlt.SongElement, 102, 101); }
void TForm_Options::ApplyFoldBackSongFont() {
  ApplyRelativeFontSize(FPrevFold.SongElement, FScreenFold.SongElement, 102, 101);
}

// Also follows the verse and reference font buttons, not just the scripture font: a new relative
// factor of 202 or 203 becomes an absolute size only through this call.
void TForm_Options::ApplyLiveScriptureFont() {
  ApplyRelativeFontSize(FPrevLive.ScriptureElement, FScreenLive.ScriptureElement, 202, 201);
  ApplyRelativeFontSize(FPrevLive.ScriptureElement, FScreenLive.ScriptureElement, 203, 201);
  UpdateScriptureSamples(102);
}

void TForm_Options::ApplyAltOutScriptureFont() {
  ApplyRelativeFontSize(FPrevAlt.ScriptureElement, FScreenAlt.ScriptureElement, 202, 201);
  ApplyRelativeFontSize(FPrevAlt.ScriptureElement, FScreenAlt.ScriptureElement, 203, 201);
  UpdateScriptureSamples(602);
}

void TForm_Options::ApplyFoldBackScriptureFont() {
  ApplyRelativeFontSize(FPrevFold.ScriptureElement, FScreenFold.ScriptureElement, 202, 201);
  ApplyRelativeFontSize(FPrevFold.ScriptureElement, FScreenFold.ScriptureElement, 203, 201);
  UpdateScriptureSamples(202);
}

// Makes the deeper presentation levels, styles 303 to 309, equal to the content style 302 on both
// elements. The working element is the source for both, so the screen copy's own style 302 is
// never consulted. A null ScreenElement is skipped; a null Element ends the call.
void TForm_Options::CopyContentStyles(ThxSlideElement* Element, ThxSlideElement* ScreenElement) {
  if (!Element) return;
  ThxPresentation* p = Element->Presentation();
  ThxPresentation* s = ScreenElement ? ScreenElement->Presentation() : nullptr;
  LockThemePair(p, s);
  try {
    const std::u16string content = TextStyleName(302);
    ThxPropertyValue* field = Element->StyleProperties().Field(content);
    // Null when the element has no section for style 302 or the field is no property set. The
    // source points into the working element's own properties, which the loop below changes; that
    // works because the loop starts at 303 and never writes the section it reads from.
    const ThxPropertySet* source = field && field->FieldType() == dtPropSet ? field->GetPropSet() : nullptr;
    for (int n = 303; n <= 309; ++n)
      for (ThxSlideElement* e : {Element, ScreenElement}) {
        if (!e) continue;
        // With no content section to copy, the deeper levels lose theirs as well, so no level
        // keeps formatting from an earlier choice.
        if (source)
          e->StyleProperties().AssignPropertySetToSection(*source, TextStyleName(n));
        else
          e->StyleProperties().Remove(TextStyleName(n));
      }
    // Refreshed inside the try block, so that a throwing refresh unlocks the themes as well.
    RefreshElement(Element);
    RefreshElement(ScreenElement);
  } catch (...) {
    UnlockThemePair(p, s);
    throw;
  }
  UnlockThemePair(p, s);
}

void TForm_Options::CopyLiveContentStyles() {
  CopyContentStyles(FPrevLive.PresentationElement, FScreenLive.PresentationElement);
}

void TForm_Options::CopyAltOutContentStyles() {
  CopyContentStyles(FPrevAlt.PresentationElement, FScreenAlt.PresentationElement);
}

// A hidden alert keeps its size, even one above the limit; the limit takes effect at the next call
// made while it is shown.
void TForm_Options::LimitLiveNurseryFontSize() {
  if (ElementHidden(FPrevLive.NurseryAlertElement)) return;
  float size = 0;
  LimitStyleFontSize(FPrevLive.NurseryAlertElement, FScreenLive.NurseryAlertElement, 500, kAlertFontSizeLimit, size);
  // Runs whether or not the size was cut, because the font change that led here can alter the
  // sample by itself.
  UpdateLiveNurserySample();
}

void TForm_Options::LimitAltOutNurseryFontSize() {
  if (ElementHidden(FPrevAlt.NurseryAlertElement)) return;
  float size = 0;
  LimitStyleFontSize(FPrevAlt.NurseryAlertElement, FScreenAlt.NurseryAlertElement, 500, kAlertFontSizeLimit, size);
  UpdateAltOutNurserySample();
}

// The clock's style 401 has the same ceiling as the alerts: 0.4 becomes 0.25. The size handed back
// is not needed here, unlike in LayoutNextItemElement.
void TForm_Options::LimitClockFontSize() {
  if (ElementHidden(FPrevFold.ClockElement)) return;
  float size = 0;
  LimitStyleFontSize(FPrevFold.ClockElement, FScreenFold.ClockElement, 401, kAlertFontSizeLimit, size);
}

void TForm_Options::LimitServiceIntervalFontSize() {
  if (ElementHidden(FPrevFold.SIElement)) return;
  float size = 0;
  LimitStyleFontSize(FPrevFold.SIElement, FScreenFold.SIElement, 402, kAlertFontSizeLimit, size);
}

// Places the element as a strip of the given height along the bottom edge: a height of 0.1 puts
// its top at 0.9. Element must not be null, while a null ScreenElement is left out.
void TForm_Options::MoveToBottom(ThxSlideElement* Element, ThxSlideElement* ScreenElement, float Height) {
  ThxPresentation* p = Element->Presentation();
  ThxPresentation* s = ScreenElement ? ScreenElement->Presentation() : nullptr;
  LockThemePair(p, s);
  try {
    const ThxVectorRectF dims = Element->Dims();
    Element->SetPosition(dims.Left, 1 - Height, dims.Width, Height);
    if (ScreenElement) {
      // The screen copy keeps its own left and width and shares only the vertical placement.
      // LayoutCopyrightPair differs here and imposes the working element's values.
      const ThxVectorRectF own = ScreenElement->Dims();
      ScreenElement->SetPosition(own.Left, 1 - Height, own.Width, Height);
    }
  } catch (...) {
    UnlockThemePair(p, s);
    throw;
  }
  UnlockThemePair(p, s);
}

void TForm_Options::LayoutNextItemElement() {
  ThxSlideElement* element = FPrevFold.NextItemElement;
  if (ElementHidden(element)) return;
  float size = 0;
  // Has to come before the layout, since the strip's height is computed from the size after the
  // cut.
  LimitStyleFontSize(element, FScreenFold.NextItemElement, 400, kAlertFontSizeLimit, size);
  const ThxVariant lines = FPrevFold.GlobalTheme
                               ? FPrevFold.GlobalTheme->GetGlobalStylePropertyValue(u"P", u"NextLine_Attributes",
                                                                                    u"Line_Count")
                               : ThxVariant();
  // The strip has room for one or two lines; a line count of 3 also gives 2. With a size of 0.1
  // and two lines the height is 0.2 and the top 0.8, and at the size limit of 0.25 the strip fills
  // the lower half.
  const float factor = lines.ToInt64() > 1 ? 2.0f : 1.0f;
  // The screen copy moves only while the fold-back preview is on, though the size limit above is
  // passed both elements in either case.
  MoveToBottom(element, FPreviewFoldBackOutput ? FScreenFold.NextItemElement : nullptr, size * factor);
}

void TForm_Options::LayoutCopyrightPair(ThxSlideElement* Element, ThxSlideElement* ScreenElement) {
  if (!Element) return;
  float height = 0;
  if (!Element->Hidden()) {
    height = static_cast<float>(FontSizeOf(Element, 103)) * 2;
    // Written as a negated comparison so that a height that is not a number is cut too. A size
    // already cut to 0.15 gives exactly the limit and passes unchanged next time.
    if (!(height <= kCopyrightHeightLimit)) {
      SetElementsStyleOption(Element, ScreenElement, TextStyleName(103), u"Font_Size", dtNumeric,
                             ThxVariant::Double(kCopyrightFontSizeLimit));
      height = kCopyrightHeightLimit;
    }
  }
  ThxPresentation* p = Element->Presentation();
  ThxPresentation* s = ScreenElement ? ScreenElement->Presentation() : nullptr;
  LockThemePair(p, s);
  try {
    const ThxVectorRectF dims = Element->Dims();
    Element->SetPosition(dims.Left, 1 - height, dims.Width, height);
    // Uses the working element's left and width, so the screen copy ends up with the same
    // rectangle.
    if (ScreenElement) ScreenElement->SetPosition(dims.Left, 1 - height, dims.Width, height);
  } catch (...) {
    UnlockThemePair(p, s);
    throw;
  }
  UnlockThemePair(p, s);
}

void TForm_Options::LayoutCopyrightElements() {
  LayoutCopyrightPair(FPrevLive.CopyrightElement, FScreenLive.CopyrightElement);
  LayoutCopyrightPair(FPrevAlt.CopyrightElement, FScreenAlt.CopyrightElement);
}

// ---- The buttons ------------------------------------------------------------------

void TForm_Options::FontButtonDropDown(ThxButton* Button, const ThxSlideElements& Elements, int Style, int BaseStyle,
                                       int Horz, int Vert, bool Margins, bool Formatting, bool AutoSize, bool Reset,
                                       std::function<void()> Changed) {
  // The first entry is taken as the working element, so the lists must put it ahead of the screen
  // copy.
  ThxSlideElement* working = Elements.empty() ? nullptr : Elements.front();
  const bool relative = BaseStyle != 0;
  // For a relative style the popup needs the size its factor applies to. It is read as the popup
  // opens; a style sized on its own passes 0.
  const double source = relative && working ? FontSizeOf(working, BaseStyle) : 0.0;
  ThxNotifyEvent onChange;
  if (Changed) onChange = [Changed](ThxComponent*) { Changed(); };
  TFrame_FontOptionsPopup::PopupFontOptions(this, Button, Elements, relative ? fsoRelative : fsoNormal, source,
                                            static_cast<ThxFontHorzAlignOption>(Horz),
                                            static_cast<ThxFontVertAlignOption>(Vert), Style, Margins, Formatting,
                                            AutoSize, Reset, onChange);
}

// Describes each font button as one table row, then gives each existing button a click handler
// that opens the popup from its row. The handlers replace whatever OnClick held before.
void TForm_Options::ConnectFontButtons() {
  // Takes a pointer to a member, so one lambda serves every live element. The inner lambda reads
  // the working and screen element at the click, in the order FontButtonDropDown expects.
  const auto live = [this](ThxSlideElement* ThxOutputElements::*Field) {
    return [this, Field] { return ThxSlideElements{FPrevLive.*Field, FScreenLive.*Field}; };
  };
  const auto alt = [this](ThxSlideElement* ThxOutputElements::*Field) {
    return [this, Field] { return ThxSlideElements{FPrevAlt.*Field, FScreenAlt.*Field}; };
  };
  const auto fold = [this](ThxSlideElement* ThxFoldBackElements::*Field) {
    return [this, Field] { return ThxSlideElements{FPrevFold.*Field, FScreenFold.*Field}; };
  };
  const auto copyrights = [this] {
    return ThxSlideElements{FPrevLive.CopyrightElement, FScreenLive.CopyrightElement, FPrevAlt.CopyrightElement,
                            FScreenAlt.CopyrightElement};
  };
  // Wraps a handler of this form as a plain callback, bound to this window; a row that needs no
  // follow-up has nullptr instead.
  const auto call = [this](void (TForm_Options::*Method)()) {
    return std::function<void()>([this, Method] { (this->*Method)(); });
  };
  using E = ThxOutputElements;
  using F = ThxFoldBackElements;
  // After the two styles and the alignments, the four flags are margins, formatting, auto size and
  // reset. The verse font row, for instance, has style 203 with base 201 and 0, 0, 0, 1: a
  // relative size, with only reset offered. The fold-back rows all leave auto size off, also where
  // the matching rows of the other outputs have it on.
  const std::vector<TFontButton> buttons = {
      {Button_LiveDefaultFont, live(&E::DefaultElement), 0, 0, fhaoNormal, fvaoNormal, 1, 1, 1, 1,
       call(&TForm_Options::ApplyLiveDefaultFont)},
      {Button_LiveSongFont, live(&E::SongElement), 101, 0, fhaoNormal, fvaoNormal, 1, 1, 1, 1,
       call(&TForm_Options::ApplyLiveSongFont)},
      {Button_LiveSongLabelFont, live(&E::SongElement), 102, 101, fhaoNormal, fvaoNone, 0, 0, 0, 1, nullptr},
      {Button_LiveSongCopyrightFont, copyrights, 103, 0, fhaoNormal, fvaoNone, 1, 0, 0, 1,
       call(&TForm_Options::LayoutCopyrightElements)},
      {Button_LivePresentationTitleFont, live(&E::TitleElement), 300, 0, fhaoNormal, fvaoNormal, 1, 1, 1, 1, nullptr},
      {Button_LivePresentationSubTitleFont, live(&E::SubTitleElement), 301, 0, fhaoNormal, fvaoNormal, 1, 1, 1, 1,
       nullptr},
      {Button_LivePresentationContentFont, live(&E::PresentationElement), 302, 0, fhaoNormal, fvaoNormal, 1, 1, 1, 1,
       call(&TForm_Options::CopyLiveContentStyles)},
      {Button_LiveScriptureFont, live(&E::ScriptureElement), 201, 0, fhaoNormal, fvaoNormal, 1, 1, 1, 1,
       call(&TForm_Options::ApplyLiveScriptureFont)},
      {Button_LiveScriptureVerseFont, live(&E::ScriptureElement), 203, 201, fhaoNone, fvaoNone, 0, 0, 0, 1,
       call(&TForm_Options::ApplyLiveScriptureFont)},
      {Button_LiveScriptureReferenceFont, live(&E::ScriptureElement), 202, 201, fhaoNormal, fvaoNone, 0, 0, 0, 1,
       call(&TForm_Options::ApplyLiveScriptureFont)},
      {Button_LiveMessageFont, live(&E::MessageAlertElement), 600, 0, fhaoNone, fvaoNone, 1, 0, 0, 1,
       call(&TForm_Options::LiveMessageFontChanged)},
      {Button_LiveNurseryFont, live(&E::NurseryAlertElement), 500, 0, fhaoNone, fvaoNone, 1, 0, 0, 1,
       call(&TForm_Options::LimitLiveNurseryFontSize)},
      {Button_AltOutDefaultFont, alt(&E::DefaultElement), 0, 0, fhaoNormal, fvaoNormal, 1, 1, 1, 1,
       call(&TForm_Options::ApplyAltOutDefaultFont)},
      {Button_AltOutSongFont, alt(&E::SongElement), 101, 0, fhaoNormal, fvaoNormal, 1, 1, 1, 1,
       call(&TForm_Options::ApplyAltOutSongFont)},
      {Button_AltOutSongLabelFont, alt(&E::SongElement), 102, 101, fhaoNormal, fvaoNone, 0, 0, 0, 1, nullptr},
      {Button_AltOutPresentationTitleFont, alt(&E::TitleElement), 300, 0, fhaoNormal, fvaoNormal, 1, 1, 1, 1, nullptr},
      {Button_AltOutPresentationSubTitleFont, alt(&E::SubTitleElement), 301, 0, fhaoNormal, fvaoNormal, 1, 1, 1, 1,
       nullptr},
      {Button_AltOutPresentationContentFont, alt(&E::PresentationElement), 302, 0, fhaoNormal, fvaoNormal, 1, 1, 1, 1,
       call(&TForm_Options::CopyAltOutContentStyles)},
      {Button_AltOutScriptureFont, alt(&E::ScriptureElement), 201, 0, fhaoNormal, fvaoNormal, 1, 1, 1, 1,
       call(&TForm_Options::ApplyAltOutScriptureFont)},
      {Button_AltOutScriptureVerseFont, alt(&E::ScriptureElement), 203, 201, fhaoNone, fvaoNone, 0, 0, 0, 1,
       call(&TForm_Options::ApplyAltOutScriptureFont)},
      {Button_AltOutScriptureReferenceFont, alt(&E::ScriptureElement), 202, 201, fhaoNormal, fvaoNone, 0, 0, 0, 1,
       call(&TForm_Options::ApplyAltOutScriptureFont)},
      {Button_AltOutMessageFont, alt(&E::MessageAlertElement), 600, 0, fhaoNone, fvaoNone, 1, 0, 0, 1,
       call(&TForm_Options::AltOutMessageFontChanged)},
      {Button_AltOutNurseryFont, alt(&E::NurseryAlertElement), 500, 0, fhaoNone, fvaoNone, 1, 0, 0, 1,
       call(&TForm_Options::LimitAltOutNurseryFontSize)},
      {Button_FoldBackDefaultFont, fold(&F::ContentElement), 0, 0, fhaoNormal, fvaoNormal, 1, 1, 0, 1,
       call(&TForm_Options::ApplyFoldBackDefaultFont)},
      {Button_FoldbackSongFont, fold(&F::SongElement), 101, 0, fhaoNormal, fvaoNormal, 1, 1, 0, 1,
       call(&TForm_Options::ApplyFoldBackSongFont)},
      {Button_FoldbackSongLabelFont, fold(&F::SongElement), 102, 101, fhaoNormal, fvaoNone, 0, 0, 0, 1, nullptr},
      {Button_FoldBackScriptureFont, fold(&F::ScriptureElement), 201, 0, fhaoNormal, fvaoNormal, 1, 1, 0, 1,
       call(&TForm_Options::ApplyFoldBackScriptureFont)},
      {Button_FoldBackScriptureVerseFont, fold(&F::ScriptureElement), 203, 201, fhaoNone, fvaoNone, 0, 0, 0, 1,
       call(&TForm_Options::ApplyFoldBackScriptureFont)},
      {Button_FoldBackScriptureReferenceFont, fold(&F::ScriptureElement), 202, 201, fhaoNormal, fvaoNone, 0, 0, 0, 1,
       call(&TForm_Options::ApplyFoldBackScriptureFont)},
      {Button_FoldBackMessageFont, fold(&F::MessageAlertElement), 600, 0, fhaoNone, fvaoNone, 1, 0, 0, 1,
       call(&TForm_Options::FoldBackMessageFontChanged)},
      {Button_FoldbackNextItemFont, fold(&F::NextItemElement), 400, 0, fhaoNormal, fvaoNone, 1, 0, 0, 1,
       call(&TForm_Options::LayoutNextItemElement)},
      {Button_FoldbackClockFont, fold(&F::ClockElement), 401, 0, fhaoNone, fvaoNone, 1, 0, 0, 1,
       call(&TForm_Options::LimitClockFontSize)},
      {Button_FoldbackSIFont, fold(&F::SIElement), 402, 0, fhaoNone, fvaoNone, 1, 0, 0, 1,
       call(&TForm_Options::LimitServiceIntervalFontSize)},
  };
  for (const TFontButton& b : buttons) {
    if (!b.Button) continue;
    // The row is captured by value: the table is local and gone when a click arrives, so a
    // reference would dangle.
    b.Button->OnClick = [this, b](ThxComponent*) {
      FontButtonDropDown(b.Button, b.Elements(), b.Style, b.BaseStyle, b.Horz, b.Vert, b.Margins, b.Formatting,
                         b.AutoSize, b.Reset, b.Changed);
    };
  }
  ConnectTransitionButtons();
}

void TForm_Options::ConnectTransitionButtons() {
  // The second entry names the transition's section; the empty name stands for the slide
  // transition.
  const std::pair<ThxButton*, const char16_t*> live[] = {{Button_TransitionSlide, u""},
                                                          {Button_TransitionBlack, u"Black"},
                                                          {Button_TransitionClear, u"Clear"},
                                                          {Button_TransitionLogo, u"Logo"}};
  for (const auto& [button, section] : live)
    if (button) {
      // Plain copies, because a lambda cannot capture structured bindings before C++20. The
      // handler also outlives this local array.
      ThxButton* b = button;
      const std::u16string s = section;
      b->OnClick = [this, b, s](ThxComponent*) { PopupLiveTransition(b, s); };
    }
  const std::pair<ThxButton*, const char16_t*> alt[] = {{Button_AltOutTransitionSlide, u""},
                                                         {Button_AltOutTransitionBlack, u"Black"},
                                                         {Button_AltOutTransitionClear, u"Clear"},
                                                         {Button_AltOutTransitionLogo, u"Logo"}};
  for (const auto& [button, section] : alt)
    if (button) {
      ThxButton* b = button;
      const std::u16string s = section;
      b->OnClick = [this, b, s](ThxComponent*) { PopupAltOutTransition(b, s); };
    }
}

namespace {

// An unknown section, like the empty one, falls through to the slide transition. TransitionState
// tests the same names, so a new section has to be added to both or its caption and state
// disagree.
std::u16string TransitionCaption(const std::u16string& Section) {
  if (Section == u"Black") return u"Black Transition";
  if (Section == u"Clear") return u"Clear Transition";
  if (Section == u"Logo") return u"Logo Transition";
  return u"Slide Transition";
}

ThxGoLiveState TransitionState(const std::u16string& Section) {
  if (Section == u"Black") return lsBlack;
  if (Section == u"Clear") return lsClear;
  if (Section == u"Logo") return lsLogo;
  return lsSlide;
}

}  // namespace

// Sets the go-live state for the section before the popup opens, so the popup and its change
// events work with the state being edited. The popup gets the theme slide of the working elements
// and that of the screen copy.
void TForm_Options::PopupLiveTransition(ThxButton* Button, const std::u16string& Section) {
  SetTransitionGoLiveState(TransitionState(Section));
  TFrame_TransitionOptions::PopupTransitionOptions(this, Button, FPrevLive.ThemeSlide, FScreenLive.ThemeSlide,
                                                   TransitionCaption(Section), Button,
                                                   [this](ThxComponent*) { LiveTransitionChanged(); }, Section);
}

// Mirrors PopupLiveTransition with the alternate output's own state, theme slides and change
// handler; all three have to belong to the same output.
void TForm_Options::PopupAltOutTransition(ThxButton* Button, const std::u16string& Section) {
  SetAltOutTransitionGoLiveState(TransitionState(Section));
  TFrame_TransitionOptions::PopupTransitionOptions(this, Button, FPrevAlt.ThemeSlide, FScreenAlt.ThemeSlide,
                                                   TransitionCaption(Section), Button,
                                                   [this](ThxComponent*) { AltOutTransitionChanged(); }, Section);
}

}  // namespace zv
