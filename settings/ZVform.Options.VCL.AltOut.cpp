// The alternate output's page refreshers and the two output-enable
// cascades of the options window (see ZVform.Options.VCL.h).
#include "HXctrl.Button.VCL.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.ShowControllerPainting.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVform.Options.VCL.h"
#include "ZVform.Options.Values.h"
#include "ZVframe.LiveOutput.VCL.h"

namespace zv {

using namespace options;

// Passing true selects the alternate output in the refresher that takes the output as a parameter.
void TForm_Options::RefreshAltOutGeneralPage(int PageId) { RefreshOutputGeneral(true, PageId); }

void TForm_Options::RefreshAltOutSongPage() {
  SetControlsEnabled(Panel_AltOutSong, FAltOutEnabled);
  // The labels count as shown when text style 102 is not hidden. A disabled output shows the box
  // unchecked whatever the style says.
  const bool labels = FAltOutEnabled && !StyleHidden(FPrevAlt.SongElement, 102);
  CheckBox_AltOutSongShowLabels->SetCheckedNoChange(labels);
  Button_AltOutSongLabelFont->SetEnabled(FAltOutEnabled && labels);
}

// Works from the outside in: the panels get their enabled state first, then the boxes, then the
// controls that depend on a box. The later steps read back Enabled() and Checked(), so moving one
// up makes it use the state of the previous refresh.
void TForm_Options::RefreshAltOutScripturePage() {
  ThxPresentation* theme = FPrevAlt.GlobalTheme;
  ThxSlideElement* element = FPrevAlt.ScriptureElement;
  const std::u16string s = u"Scripture_Attributes";
  SetControlsEnabled(Panel_AltOutScripture, FAltOutEnabled);
  SetControlsEnabled(Panel_AltOutScriptureInner, FAltOutEnabled);
  // A disabled box is shown unchecked even when the stored value is true, so the box must have its
  // enabled state before this runs.
  auto show = [](ThxCheckBox* Box, bool Value) { Box->SetCheckedNoChange(Box->Enabled() && Value); };
  show(CheckBox_AltOutScriptureShowVerseNumbers, !StyleHidden(element, 203));
  Button_AltOutScriptureVerseFont->SetEnabled(CheckBox_AltOutScriptureShowVerseNumbers->Checked());
  show(CheckBox_AltOutScriptureShowReference, GlobalBool(theme, u"P", s, u"Show_Reference", false));
  // Read back from the box rather than from the theme, so a disabled page counts as no reference
  // and its panel and font button go off too.
  const bool reference = CheckBox_AltOutScriptureShowReference->Checked();
  // The reference panel's state first, so that what it holds shows the
  // state of this refresh.
  SetControlsEnabled(Panel_AltOutScriptureShowReference, Panel_AltOutScriptureInner->Enabled() && reference);
  Button_AltOutScriptureReferenceFont->SetEnabled(Panel_AltOutScriptureInner->Enabled() && reference);
  show(CheckBox_AltOutScriptureOnlyShowReference, GlobalBool(theme, u"P", s, u"Only_Show_Reference", false));
  // The box has no stored flag of its own: it stands for a positive top margin of style 202. A
  // margin of 0 shows it unchecked, 0.05 checked.
  show(CheckBox_AltOutScriptureReferenceSpace, StyleFloat(element, TextStyleName(202), u"Top_Margin") > 0);
  // Passes -1 in place of a location while the combo box is disabled. The box lies under the
  // reference settings, so its state must already be that of this refresh.
  SelectEntry(ComboBox_AltOutScriptureRefLocation, ComboBox_AltOutScriptureRefLocation->Enabled()
                                                       ? GlobalInt(theme, u"P", s, u"Reference_Location", 0)
                                                       : -1);
  // Derived like the space box above, here from the left margin of the same style.
  show(CheckBox_AltOutScriptureRefIndent, StyleFloat(element, TextStyleName(202), u"Left_Margin") > 0);
}

void TForm_Options::RefreshAltOutPresentationPage() {
  SetControlsEnabled(Panel_AltOutPresentation, FAltOutEnabled);
  for (ThxButton* b : {Button_AltOutPresentationContentFont, Button_AltOutPresentationSubTitleFont,
                       Button_AltOutPresentationTitleFont})
    b->SetEnabled(FAltOutEnabled);
}

void TForm_Options::RefreshAltOutTransitionsPage() {
  SetControlsEnabled(Panel_AltOutTransitionOptionsInner, FAltOutEnabled);
  ThxPresentationWin* win = PreviewWin(Frame_PreviewAltOut);
  // Stays null when there is no preview window or no show controller; the name lookups below then
  // get the null slide.
  ThxSlide* slide = win && win->ShowController() ? win->ShowController()->GetCurrentSlide() : nullptr;
  Button_AltOutTransitionSlide->SetCaption(FAltOutEnabled ? TransitionNameOf(slide, u"") : u"None");
  Button_AltOutTransitionBlack->SetCaption(FAltOutEnabled ? TransitionNameOf(slide, u"Black") : u"None");
  Button_AltOutTransitionClear->SetCaption(FAltOutEnabled ? TransitionNameOf(slide, u"Clear") : u"None");
  // The logo transition needs a logo presentation as well as an enabled output. Without either one
  // the caption reads None, and the button and its label are disabled.
  const bool logo = FAltOutEnabled && FAltOutLogoPresentation;
  Button_AltOutTransitionLogo->SetCaption(logo ? TransitionNameOf(slide, u"Logo") : u"None");
  Button_AltOutTransitionLogo->SetEnabled(logo);
  Label_AltOutTransitionLogo->SetEnabled(logo);
}

void TForm_Options::RefreshAltOutAlertsPage() {
  SetControlsEnabled(Panel_AltOut_Alerts, FAltOutEnabled);
  // A disabled alternate output keeps what its page showed.
  if (!FAltOutEnabled) return;
  RefreshAlertsPageOf(true);
}

// An unchanged value returns before any refresh. The field is set before the refreshers run
// because they take the state from FAltOutEnabled, not from a parameter.
void TForm_Options::SetAltOutEnabled(bool Value) {
  if (Value == FAltOutEnabled) return;
  FAltOutEnabled = Value;
  const int page = GetCurrentPageId();
  RefreshAltOutGeneralPage(page);
  RefreshAltOutSongPage();
  RefreshAltOutScripturePage();
  RefreshAltOutPresentationPage();
  RefreshAltOutTransitionsPage();
  RefreshAltOutAlertsPage();
}

// The same cascade for the fold-back output, with the field again set first. It refreshes four
// pages and has no presentation or transitions step.
void TForm_Options::SetFoldBackEnabled(bool Value) {
  if (Value == FFoldBackEnabled) return;
  FFoldBackEnabled = Value;
  RefreshFoldBackGeneralPage(GetCurrentPageId());
  RefreshFoldBackSongPage();
  RefreshFoldBackScripturePage();
  RefreshFoldBackAlertsPage();
}

}  // namespace zv
