// Reading the options window's working copies (see ZVform.Options.Values.h).
#include "ZVform.Options.Values.h"

#include <algorithm>

#include "HX.Screens.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.SpinEdit.VCL.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.SlideElementColor.h"

namespace zv {

namespace options {

// A null Theme yields a default-constructed variant, so the typed readers below can pass Theme on
// without checking it themselves.
ThxVariant Global(ThxPresentation* Theme, const std::u16string& Group, const std::u16string& Section,
                  const std::u16string& Key) {
  return Theme ? Theme->GetGlobalStylePropertyValue(Group, Section, Key) : ThxVariant();
}

bool GlobalBool(ThxPresentation* Theme, const std::u16string& Group, const std::u16string& Section,
                const std::u16string& Key, bool Default) {
  // Default replaces only an empty or null variant; a stored false comes back as false even when
  // Default is true.
  const ThxVariant v = Global(Theme, Group, Section, Key);
  return v.IsEmpty() || v.IsNull() ? Default : v.ToBoolean();
}

int64_t GlobalInt(ThxPresentation* Theme, const std::u16string& Group, const std::u16string& Section,
                  const std::u16string& Key, int64_t Default) {
  const ThxVariant v = Global(Theme, Group, Section, Key);
  return v.IsEmpty() || v.IsNull() ? Default : v.ToInt64();
}

double GlobalFloat(ThxPresentation* Theme, const std::u16string& Group, const std::u16string& Section,
                   const std::u16string& Key, double Default) {
  const ThxVariant v = Global(Theme, Group, Section, Key);
  return v.IsEmpty() || v.IsNull() ? Default : v.ToDouble();
}

// Takes no Default, so callers cannot tell an unset value from a stored empty string.
std::u16string GlobalText(ThxPresentation* Theme, const std::u16string& Group, const std::u16string& Section,
                          const std::u16string& Key) {
  const ThxVariant v = Global(Theme, Group, Section, Key);
  return v.IsEmpty() || v.IsNull() ? std::u16string() : v.ToString();
}

ThxVariant StyleValue(ThxSlideElement* Element, const std::u16string& Section, const std::u16string& Key) {
  return Element ? Element->GetStylePropertyValue(Section, Key) : ThxVariant();
}

// A null Element or an unset value counts as visible here, whereas ElementHidden treats a null
// element as hidden.
bool StyleHidden(ThxSlideElement* Element, int StyleNo) {
  const ThxVariant v = StyleValue(Element, TextStyleName(StyleNo), u"Hidden");
  return !v.IsEmpty() && !v.IsNull() && v.ToBoolean();
}

// Missing values read as 0.0, the same result as a stored zero.
double StyleFloat(ThxSlideElement* Element, const std::u16string& Section, const std::u16string& Key) {
  const ThxVariant v = StyleValue(Element, Section, Key);
  return v.IsEmpty() || v.IsNull() ? 0.0 : v.ToDouble();
}

bool ElementHidden(ThxSlideElement* Element) { return !Element || Element->Hidden(); }

TColor BackgroundColor(ThxSlideElement* Element) {
  ThxElementPainter* painter = Element ? Element->BackgroundPainter() : nullptr;
  // The cast gives null for a null resource and for one that is not a colour, so both end up as
  // clNone.
  auto* color = painter ? dynamic_cast<ThxColorResource*>(painter->Resource()) : nullptr;
  return color ? color->Color() : clNone;
}

void SetControlsEnabled(ThxControl* Control, bool Value) {
  if (!Control) return;
  Control->SetEnabled(Value);
  // Only panels pass the state down, recursively through nested panels; other windowed controls
  // get just their own flag. Value overwrites whatever state each child had before.
  if (auto* win = dynamic_cast<ThxWinControl*>(Control))
    if (dynamic_cast<ThxPanel*>(win))
      for (int i = 0; i < win->ControlCount(); ++i) SetControlsEnabled(win->Controls(i), Value);
}

void SelectEntry(ThxComboBox* Combo, int64_t Index) {
  // The range check runs on the 64-bit value before narrowing, so 4294967296 gives -1 instead of
  // wrapping to entry 0. With three items, 0 to 2 select and 3 gives -1.
  Combo->SetItemIndex(Index >= 0 && Index < Combo->Items().Count() ? static_cast<int>(Index) : -1);
}

void SetSpinEmpty(ThxSpinEdit* Spin) { Spin->SetTextNoChange(u""); }

TPoint DesktopOrigin() {
  const std::vector<ThxScreen> screens = ThxScreens::Screens();
  if (screens.empty()) return TPoint(0, 0);
  // Starting from a real screen rather than (0, 0) keeps a positive origin: a single screen at
  // (100, 50) returns (100, 50).
  TPoint origin(screens[0].Info.Left, screens[0].Info.Top);
  for (const ThxScreen& s : screens) {
    // The axes are minimised separately, so the result may be no screen's corner: (0, 0) and
    // (-1920, 200) give (-1920, 0).
    origin.X = std::min(origin.X, s.Info.Left);
    origin.Y = std::min(origin.Y, s.Info.Top);
  }
  return origin;
}

}  // namespace options

}  // namespace zv
