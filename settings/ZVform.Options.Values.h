// Reading the options window's working copies for its refreshers: global
// options of a group and section with the settings store's defaults, text
// style values of elements, background colours, and switching a panel
// with all its children. Internal to the options window's sources.
#pragma once

#include <string>

#include "HX.Colors.h"
#include "HX.Field.h"
#include "HX.Geometry.h"

namespace zv {

class ThxComboBox;
class ThxPresentation;
class ThxSlideElement;
class ThxSpinEdit;
class ThxWinControl;
class ThxControl;

namespace options {

ThxVariant Global(ThxPresentation* Theme, const std::u16string& Group, const std::u16string& Section,
                  const std::u16string& Key);
bool GlobalBool(ThxPresentation* Theme, const std::u16string& Group, const std::u16string& Section,
                const std::u16string& Key, bool Default);
int64_t GlobalInt(ThxPresentation* Theme, const std::u16string& Group, const std::u16string& Section,
                  const std::u16string& Key, int64_t Default);
double GlobalFloat(ThxPresentation* Theme, const std::u16string& Group, const std::u16string& Section,
                   const std::u16string& Key, double Default);
std::u16string GlobalText(ThxPresentation* Theme, const std::u16string& Group, const std::u16string& Section,
                          const std::u16string& Key);
// "Hidden" of the text style; false for a missing element.
bool StyleHidden(ThxSlideElement* Element, int StyleNo);
double StyleFloat(ThxSlideElement* Element, const std::u16string& Section, const std::u16string& Key);
ThxVariant StyleValue(ThxSlideElement* Element, const std::u16string& Section, const std::u16string& Key);
// The element's own "Hidden"; true for a missing element.
bool ElementHidden(ThxSlideElement* Element);
// The colour of a plain-colour background, else clNone.
TColor BackgroundColor(ThxSlideElement* Element);
// The control and every control inside it.
void SetControlsEnabled(ThxControl* Control, bool Value);
// The combo's entry (none for an index outside its list).
void SelectEntry(ThxComboBox* Combo, int64_t Index);
void SetSpinEmpty(ThxSpinEdit* Spin);
// The top-left corner of the desktop (of all screens; 0, 0 without any).
TPoint DesktopOrigin();

}  // namespace options
}  // namespace zv
