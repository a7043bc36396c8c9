// The options window's page refreshers of the main output, the fold-back
// output and the Advanced page, and the values they read (see
// ZVform.Options.VCL.h and ZVform.Options.Values.h).
#include <algorithm>

#include "HX.Monitors.h"
#include "HX.Screens.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.ColorCombo.VCL.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.SpinEdit.VCL.h"
#include "HXctrl.TimeEdit.VCL.h"
#include "HXctrl.TrackBar.VCL.h"
#include "ZV.MessageAlerts.h"
#include "ZV.OptionsBase.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.ShowControllerPainting.h"
#include "ZV.SlideElementColor.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVform.Options.VCL.h"
#include "ZVform.Options.Values.h"
#include "ZVframe.LiveOutput.VCL.h"

namespace zv {


using namespace options;

namespace {

// Shows the background colour of an element in a colour combo: the colour,
// or none.
void ShowColor(ThxColorCombo* Combo, ThxSlideElement* Element) {
  // BackgroundColor decides between a colour and none. ShowColor takes no enabled flag, so callers
  // set the combo's enabled state themselves, and a switched-off element still shows its stored
  // colour.
  Combo->SetSelectedColor(BackgroundColor(Element));
}

// Margins are stored as fractions of an output's side and shown as pixels: 0.05 of a 1920 wide
// output gives 96. Callers must pass the width for left and right, and the height for top and
// bottom.
int Pixels(double Fraction, int Side) { return static_cast<int>(Round(Fraction * Side)); }

// One opacity track bar and spin edit: the value while enabled, else 100
// and empty.
void ShowOpacity(ThxTrackBar* Track, ThxSpinEdit* Spin, ThxSlideElement* Element, bool Enabled) {
  // A disabled element shows a full track bar and an empty spin edit, whatever opacity is stored.
  // The NoChange setters are used here as in the other refreshers, since showing a value is not an
  // edit by the user.
  if (!Enabled) {
    Track->SetPositionNoChange(100);
    SetSpinEmpty(Spin);
    return;
  }
  const ThxVariant v = StyleValue(Element, u"Background", u"Opacity");
  // An opacity that was never stored comes back empty or null and counts as 100, fully opaque. A
  // stored 0 is a real value and is shown as 0, so the two cases must stay apart.
  const int opacity = v.IsEmpty() || v.IsNull() ? 100 : static_cast<int>(v.ToInt64());
  Track->SetPositionNoChange(opacity);
  Spin->SetValueNoChange(opacity);
}

}  // namespace

// ---- General pages (main and alternate) ----------------------------------------------

void TForm_Options::RefreshOutputGeneral(bool Alt, int PageId) {
  // The General pages of the main and alternate outputs share this body. The pointers below pick
  // one set of controls and one working theme, so a control added to one page needs its
  // counterpart here. The method fills the monitor, position and margin controls from the theme
  // first and lays the preview out last, because the layout reads some of those controls back.
  ThxPresentation* theme = Alt ? FPrevAlt.GlobalTheme : FPrevLive.GlobalTheme;
  const std::u16string prefix = Alt ? u"Alt_" : u"Live_";
  // The prefix already ends in an underscore, so this gives Live_Output_Monitor or
  // Alt_Output_Monitor.
  const std::u16string monitorSection = prefix + u"Output_Monitor";
  ThxComboBox* monitorCombo = Alt ? ComboBox_SelectAltOutMonitor : ComboBox_SelectLiveMonitor;
  ThxComboBox* alphaCombo = Alt ? ComboBox_AltOutAlphaChannel : ComboBox_LiveAlphaChannel;
  ThxComboBox* formatCombo = Alt ? ComboBox_AltOutNewTekOutputFormat : ComboBox_NewTekOutputFormat;
  ThxPanel* alphaPanel = Alt ? Panel_AltOutAlphaChannel : Panel_LiveAlphaChannel;
  ThxPanel* formatPanel = Alt ? Panel_AltOutNewTekFormat : Panel_LiveNewTekFormat;
  ThxPanel* marginsPanel = Alt ? Panel_AltOutMarginsInner : Panel_LiveMarginsInner;
  ThxPanel* customPanel = Alt ? Panel_AltOutCustomPosition : Panel_LiveCustomPosition;
  ThxPanel* paintPanel = Alt ? Panel_AltOutOutputLeft : Panel_LiveOutputLeft;
  // These point at the first of four spin edit members and are indexed 0 to 3 below. The members
  // must therefore stay declared one after another, as left, top, width, height for the position
  // and left, top, bottom, right for the margins. Reordering them in the class would put values in
  // the wrong boxes.
  ThxSpinEdit* const* custom = Alt ? &SpinEdit_AltOutCustomLeft : &SpinEdit_LiveCustomLeft;
  ThxSpinEdit* const* margins = Alt ? &SpinEdit_AltOutMarginLeft : &SpinEdit_LiveMarginLeft;
  bool& sideBySide = Alt ? FAlphaSideBySideAlt : FAlphaSideBySide;
  const int alphaCustomIdx = Alt ? FAlphaCustomIdxAlt : FAlphaCustomIdx;
  // The main output has no switch of its own on this page and counts as enabled. The alternate one
  // follows FAltOutEnabled, which also greys its margins and position.
  const bool enabled = Alt ? FAltOutEnabled : true;
  const int targetWidth = Alt ? FAltOutTargetWidth : FLiveTargetWidth;
  const int targetHeight = Alt ? FAltOutTargetHeight : FLiveTargetHeight;

  ThxPresentationsRenderer* renderer = nullptr;
  if (ThxPresentationWin* win = PreviewWin(Alt ? Frame_PreviewAltOut : Frame_PreviewLive)) renderer = win->Renderer();
  // The old lock state is kept and put back at the end, so a caller that had already locked the
  // output finds it still locked. The layout call below takes and restores the same lock inside
  // this one.
  const bool oldLock = renderer ? renderer->LockOutput() : false;
  if (renderer) renderer->SetLockOutput(true);
  const bool painted = paintPanel->LockPaint();
  // Cleared on every refresh, since only the monitor branch below can set it. A value left from an
  // earlier monitor choice would make the layout halve the preview's width after a switch to NDI.
  sideBySide = false;
  if (Alt) SetControlsEnabled(Panel_SelectAltOutOutputMonitor, enabled);

  // The main output keeps its NDI switch and format in Computer_Settings, the alternate one in its
  // own monitor section. OutputRectOf and ApplyOutputGeometry make the same distinction, so the
  // three have to change together.
  const std::u16string ndiSection = Alt ? monitorSection : u"Computer_Settings";
  const bool ndi = GlobalBool(theme, u"C", ndiSection, u"NewTek_Enabled", false);
  // The alpha channel panel and the NDI format panel exclude each other: exactly one of them is
  // visible. Margins can't be edited for a stream, so their panel is off with NDI as well as with
  // a disabled output.
  alphaPanel->SetVisible(!ndi);
  formatPanel->SetVisible(ndi);
  SetControlsEnabled(marginsPanel, !ndi && enabled);
  SelectEntry(formatCombo, GlobalInt(theme, u"C", ndiSection, u"NewTek_Format", 2));
  bool customEnabled = false;
  if (ndi) {
    monitorCombo->SetItemIndex(FNewTekIdx);
    // With NDI the output has neither a position nor margins, so all eight boxes are emptied
    // instead of showing numbers that have no effect.
    for (int i = 0; i < 4; ++i) {
      SetSpinEmpty(custom[i]);
      SetSpinEmpty(margins[i]);
    }
  } else {
    // Without a theme or a stored section the set is null. ReadOutputMonitorSettings takes a
    // reference, so the empty set stands in for it there and the defaults passed in the calls
    // apply.
    const ThxPropertySet* set = theme ? theme->GetGlobalStylePropertySet(u"C", monitorSection) : nullptr;
    ThxPropertySet empty;
    ThxOutputMonitorSettings monitor, alpha;
    ReadOutputMonitorSettings(set ? *set : empty, u"", u"Monitor_Number", monitor, 0);
    const int index = ThxMonitors::OutputMonitorToIndex(monitor.OutputMonitor);
    const std::vector<ThxScreen> screens = ThxScreens::Screens();
    // The stored monitor may not be among the screens attached now, for example index 2 with two
    // screens. Such an index, like a negative one, selects the custom entry and shows the stored
    // rectangle.
    if (index < 0 || index >= static_cast<int>(screens.size())) {
      monitorCombo->SetItemIndex(FCustomIdx);
      // The section stores a position and a size while TRect takes edges, so the size is added to
      // the corner: Left 100 and Width 800 give a right edge of 900, and Width() returns 800
      // again. Missing sizes default to 1024 by 768.
      const int l = ReadSetInteger(set, u"Left", 0), t = ReadSetInteger(set, u"Top", 0);
      const TRect r = SaneOutputRect(
          TRect(l, t, l + ReadSetInteger(set, u"Width", 1024), t + ReadSetInteger(set, u"Height", 768)));
      custom[0]->SetValueNoChange(r.Left);
      custom[1]->SetValueNoChange(r.Top);
      custom[2]->SetValueNoChange(r.Width());
      custom[3]->SetValueNoChange(r.Height());
    } else {
      monitorCombo->SetItemIndex(index);
      // For an attached screen its real bounds are shown. They are not just for display: the
      // preview layout below reads these four boxes through OutputRectOf, so they must be filled
      // before it runs.
      const TRect r = screens[index].Bounds();
      custom[0]->SetValueNoChange(r.Left);
      custom[1]->SetValueNoChange(r.Top);
      custom[2]->SetValueNoChange(r.Width());
      custom[3]->SetValueNoChange(r.Height());
    }
    ReadOutputMonitorSettings(set ? *set : empty, u"Alpha_", u"Monitor_Number", alpha, 0);
    // An alpha output of -1 beside a main output that is not -1 is turned into 0 and stored at
    // once. This is the one place where this refresh writes an option rather than just showing it.
    if (alpha.OutputMonitor == -1 && monitor.OutputMonitor != -1) {
      alpha.OutputMonitor = 0;
      SetOutputMonitorOption(prefix, u"Alpha_", 0);
    }
    if (alpha.OutputMonitor == 0) {
      alphaCombo->SetItemIndex(0);
    } else {
      // Entry 0 of the alpha combo stands for the setting 0, so the screens begin at entry 1:
      // screen index 1 selects entry 2. An index outside the attached screens selects the custom
      // entry if the combo has one, otherwise entry 0.
      const int alphaIndex = ThxMonitors::OutputMonitorToIndex(alpha.OutputMonitor);
      if (alphaIndex < 0 || alphaIndex >= static_cast<int>(screens.size()))
        alphaCombo->SetItemIndex(alphaCustomIdx > 0 ? alphaCustomIdx : 0);
      else
        alphaCombo->SetItemIndex(alphaIndex + 1);
      // True when picture and alpha go to the same index. The layout then fits the preview to half
      // the output's width. It has to be settled before the layout call below.
      sideBySide = alphaIndex == index;
    }
    const ThxPropertySet* m =
        theme ? theme->GetGlobalStylePropertySet(u"C", (Alt ? u"Alt" : u"Live") + std::u16string(u"_Screen_Margins"))
              : nullptr;
    // The boxes run left, top, bottom, right, which differs from the left, top, right, bottom
    // order of a TRect. The width scales the first and last, the height the two in between.
    margins[0]->SetValueNoChange(Pixels(ReadSetFloat(m, u"Left", 0), targetWidth));
    margins[1]->SetValueNoChange(Pixels(ReadSetFloat(m, u"Top", 0), targetHeight));
    margins[2]->SetValueNoChange(Pixels(ReadSetFloat(m, u"Bottom", 0), targetHeight));
    margins[3]->SetValueNoChange(Pixels(ReadSetFloat(m, u"Right", 0), targetWidth));
    customEnabled = true;
  }
  // The position panel is on for an attached screen as well as for a custom rectangle. Only NDI or
  // a disabled output turns it off.
  SetControlsEnabled(customPanel, customEnabled && enabled);
  if (Alt) {
    CheckBox_AltOutEnabled->SetCheckedNoChange(FAltOutEnabled);
    CheckBox_AltOutLogoEnabled->SetCheckedNoChange(
        FAltOutEnabled && GlobalBool(theme, u"P", u"Default_Logo_BK", u"Disabled", false));
  } else {
    CheckBox_LiveLogoEnabled->SetCheckedNoChange(GlobalBool(theme, u"P", u"Default_Logo_BK", u"Disabled", false));
  }
  // Runs after the boxes and the side-by-side flag are set, because it works out the output's size
  // from them and updates the target size that other pages use for their conversions.
  if (Alt)
    LayoutAltOutPreview(PageId);
  else
    LayoutLivePreview(PageId);
  if (Alt) SetControlsEnabled(Panel_AltOut_Alerts, FAltOutEnabled);
  // LockPaint reports whether it took the lock, and only then is it released. The renderer's lock
  // goes last, so that the finished layout is what gets presented.
  if (painted) paintPanel->UnLockPaint();
  if (renderer) renderer->SetLockOutput(oldLock);
}

void TForm_Options::RefreshLiveGeneralPage(int PageId) { RefreshOutputGeneral(false, PageId); }

// ---- Main output ------------------------------------------------------------------------

void TForm_Options::RefreshLiveSongPage() {
  // Visibility is stored as a hidden flag on style 102 of the song element, so the check box shows
  // its inverse. The label font button follows the same value.
  const bool labels = !StyleHidden(FPrevLive.SongElement, 102);
  CheckBox_LiveSongShowLabels->SetCheckedNoChange(labels);
  Button_LiveSongLabelFont->SetEnabled(labels);
  const bool copyright = !ElementHidden(FPrevLive.CopyrightElement);
  CheckBox_LiveSongCopyrightVisible->SetCheckedNoChange(copyright);
  Button_LiveSongCopyrightFont->SetEnabled(copyright);
  Edit_LiveSongCopyrightInfo->SetTextNoChange(
      StyleValue(FPrevLive.CopyrightElement, u"Song_Copyright_Attributes", u"License_Info").ToString());
  Edit_LiveSongCopyrightInfo->SetEnabled(copyright);
  Label_LiveSongCopyrightInfo->SetEnabled(copyright);
  // Set with its click, so its handler stores the value again.
  const ThxVariant first = StyleValue(FPrevLive.CopyrightElement, u"Song_Copyright_Attributes", u"First_Slide_Only");
  CheckBox_CopyrightFirstSlideOnly->SetCheckedNoChange(!first.IsEmpty() && !first.IsNull() && first.ToBoolean());
  CheckBox_CopyrightFirstSlideOnly->SetEnabled(copyright);
}

// The order matters on this page: the inner panel is enabled or disabled first, and the check
// boxes and the reference panel are then filled from their own enabled state. Filling them before
// the panel is set would show the state of the previous refresh.
void TForm_Options::RefreshLiveScripturePage() {
  ThxPresentation* theme = FPrevLive.GlobalTheme;
  ThxSlideElement* element = FPrevLive.ScriptureElement;
  const std::u16string s = u"Scripture_Attributes";
  const bool on = GlobalBool(theme, u"U", u"User_Settings", u"Scriptures_Enabled", true);
  CheckBox_LiveScriptureEnabled->SetCheckedNoChange(on);
  SetControlsEnabled(Panel_LiveScriptureInner, on);
  // A disabled box is shown unchecked, whatever is stored. The stored value is untouched, so it
  // comes back when the box is enabled again.
  auto show = [](ThxCheckBox* Box, bool Value) { Box->SetCheckedNoChange(Box->Enabled() && Value); };
  show(CheckBox_LiveScriptureFlow, GlobalBool(theme, u"P", s, u"Enable_Scripture_Flow", false));
  // Read from the theme again and not from the check box, then combined with the master switch.
  // The minimum font size applies only while the text may flow, so its label and spin edit follow
  // this value.
  const bool flow = on && GlobalBool(theme, u"P", s, u"Enable_Scripture_Flow", false);
  Label_LiveScriptureMinFontSize->SetEnabled(flow);
  SpinEdit_LiveMinFontSize->SetEnabled(flow);
  if (!on) {
    SetSpinEmpty(SpinEdit_LiveMinFontSize);
  } else {
    // The limit is stored as a fraction of the output's height and edited in points. The preview's
    // DPI helper converts it when there is one. Otherwise 96 pixels to 72 points is assumed: 0.1
    // on a 1080 high output is 108 pixels, shown as 81.
    const double fraction = GlobalFloat(theme, u"P", u"Text_Attributes", u"Minimum_Size_Limit", 0);
    ThxPresentationWin* win = PreviewWin(Frame_PreviewLive);
    const std::shared_ptr<IhxDPIHelper> dpi = win && win->ShowController() ? win->ShowController()->DPIHelper()
                                                                            : nullptr;
    const double points =
        dpi ? dpi->PercentToPoint(TRect(0, 0, FLiveTargetWidth, FLiveTargetHeight), fraction)
            : fraction * FLiveTargetHeight * 72.0 / 96.0;
    SpinEdit_LiveMinFontSize->SetValueNoChange(static_cast<int>(Round(points)));
  }
  show(CheckBox_LiveScriptureBreakOnNewVerse, GlobalBool(theme, u"P", s, u"One_Verse_Per_Slide", false));
  show(CheckBox_LiveScriptureShowVesreNumbers, !StyleHidden(element, 203));
  Button_LiveScriptureVerseFont->SetEnabled(on && CheckBox_LiveScriptureShowVesreNumbers->Checked());
  show(CheckBox_LiveScriptureShowReference, GlobalBool(theme, u"P", s, u"Show_Reference", false));
  const bool reference = CheckBox_LiveScriptureShowReference->Checked();
  Button_LiveScriptureReferenceFont->SetEnabled(on && reference);
  // Must follow the line that fills the Show Reference box, since the panel is narrowed by that
  // box. The controls below read the panel's state through the variable taken right after this
  // call.
  SetControlsEnabled(Panel_LiveScriptureShowReference, Panel_LiveScriptureShowReference->Enabled() && reference);
  const bool panel = Panel_LiveScriptureShowReference->Enabled();
  const int64_t location = GlobalInt(theme, u"P", s, u"Reference_Location", 0);
  // With the panel off, -1 is passed in place of the stored location, so the combo doesn't suggest
  // a choice that has no effect.
  SelectEntry(ComboBox_LiveScriptureRefLocation, panel ? location : -1);
  // Indent and space have no flags of their own. They are derived from the margins of the
  // reference's text style 202: any left margin above 0 counts as indented, and any top margin
  // above 0 as spaced.
  show(CheckBox_LiveScriptureRefIndent, StyleFloat(element, TextStyleName(202), u"Left_Margin") > 0);
  show(CheckBox_LiveScriptureReferenceSpace, StyleFloat(element, TextStyleName(202), u"Top_Margin") > 0);
  show(CheckBox_LiveScriptureAbbreviateBookNames, GlobalBool(theme, u"P", s, u"Abbr_Book_Names", false));
  // Location 2 implies the complete passage: the box is then checked whatever is stored, and
  // disabled so that it can't be cleared. For the other locations it shows the stored value and
  // can be changed.
  CheckBox_LiveScriptureShowCompletePassage->SetCheckedNoChange(
      (panel && GlobalBool(theme, u"P", s, u"Show_Complete_Passage", false)) || (panel && location == 2));
  CheckBox_LiveScriptureShowCompletePassage->SetEnabled(panel && location != 2);
  show(CheckBox_LiveScriptureOnlyShowReference, GlobalBool(theme, u"P", s, u"Only_Show_Reference", false));
}

// The nursery and message controls of the main or alternate Alerts page.
void TForm_Options::RefreshAlertsPageOf(bool Alt) {
  // Serves the main and alternate Alerts pages. The fold-back page has its own method because it
  // has no nursery alert and depends on that output's switch. Nursery visibility comes from the
  // alert element's hidden state, while location, removal and delay come from the nursery theme.
  ThxOutputElements& e = Alt ? FPrevAlt : FPrevLive;
  ThxCheckBox* nurseryOn = Alt ? CheckBox_AltOutNurseryEnabled : CheckBox_LiveNurseryEnabled;
  const bool nursery = !ElementHidden(e.NurseryAlertElement);
  nurseryOn->SetCheckedNoChange(nursery);
  (Alt ? Button_AltOutNurseryFont : Button_LiveNurseryFont)->SetEnabled(nursery);
  ThxColorCombo* nurseryColor = Alt ? ColorCombo_AltOutNurseryBKColor : ColorCombo_LiveNurseryBKColor;
  ShowColor(nurseryColor, e.NurseryAlertElement);
  nurseryColor->SetEnabled(nursery);
  ThxComboBox* nurseryLocation = Alt ? ComboBox_AltOutNurseryLocation : ComboBox_LiveNurseryLocation;
  nurseryLocation->SetEnabled(nursery);
  SelectEntry(nurseryLocation,
              nursery ? GlobalInt(e.NurseryGlobalTheme, u"P", u"Nursery_Attributes", u"Location", 0) : -1);
  ThxCheckBox* autoRemove = Alt ? CheckBox_AltOutNurseryAutoRemove : CheckBox_LiveNurseryAutoRemove;
  autoRemove->SetEnabled(nursery);
  autoRemove->SetCheckedNoChange(nursery &&
                                 GlobalBool(e.NurseryGlobalTheme, u"P", u"Nursery_Attributes", u"Auto_Remove", false));
  ThxTimeEdit* after = Alt ? TimeEdit_AltOutNurseryRemoveAfter : TimeEdit_LiveNurseryRemoveAfter;
  // Reads the check box set just above, so the order of these lines matters. The time is editable
  // only when the nursery alert and its automatic removal are both on. In the other cases it shows
  // 0, and the stored delay in milliseconds is left alone.
  after->SetEnabled(autoRemove->Enabled() && autoRemove->Checked());
  after->SetMillisecondsNoChange(
      autoRemove->Checked()
          ? static_cast<uint32_t>(GlobalInt(e.NurseryGlobalTheme, u"P", u"Nursery_Attributes", u"Delay", 0))
          : 0);
  ThxTrackBar* nurseryTrack = Alt ? TrackBar_AltOutNurseryOpacity : TrackBar_LiveNurseryOpacity;
  ThxSpinEdit* nurserySpin = Alt ? SpinEdit_AltOutNurseryOpacity : SpinEdit_LiveNurseryOpacity;
  nurseryTrack->SetEnabled(nursery);
  nurserySpin->SetEnabled(nursery);
  ShowOpacity(nurseryTrack, nurserySpin, e.NurseryAlertElement, nursery);

  // Unlike the nursery, messages are switched on in their theme and not by hiding the element.
  // Without a message theme they count as off, and the null check keeps it from being
  // dereferenced.
  const bool message = e.MessageGlobalTheme && GetPresentationMessageAlertsEnabled(*e.MessageGlobalTheme);
  (Alt ? CheckBox_AltOutMessageEnabled : CheckBox_LiveMessageEnabled)->SetCheckedNoChange(message);
  (Alt ? Button_AltOutMessageFont : Button_LiveMessageFont)->SetEnabled(message);
  ThxColorCombo* messageColor = Alt ? ColorCombo_AltOutMessageBKColor : ColorCombo_LiveMessageBKColor;
  ShowColor(messageColor, e.MessageAlertElement);
  messageColor->SetEnabled(message);
  ThxComboBox* messageLocation = Alt ? ComboBox_AltOutMessageLocation : ComboBox_LiveMessageLocation;
  messageLocation->SetEnabled(message);
  const int64_t location = GlobalInt(e.MessageGlobalTheme, u"P", u"Message_Attributes", u"Location", 0);
  // The combo has two entries while the stored location can hold more values: 0 and 1 show the
  // first entry, 2 and above the second. A switched-off message passes -1.
  SelectEntry(messageLocation, message ? (location >= 2 ? 1 : 0) : -1);
  ThxTrackBar* messageTrack = Alt ? TrackBar_AltOutMessageOpacity : TrackBar_LiveMessageOpacity;
  ThxSpinEdit* messageSpin = Alt ? SpinEdit_AltOutMessageOpacity : SpinEdit_LiveMessageOpacity;
  messageTrack->SetEnabled(message);
  messageSpin->SetEnabled(message);
  ShowOpacity(messageTrack, messageSpin, e.MessageAlertElement, message);
  ThxTrackBar* speed = Alt ? TrackBar_AltOutMessageScrollSpeed : TrackBar_LiveMessageScrollSpeed;
  speed->SetEnabled(message);
  // The speed is shown even while messages are off and the bar is disabled. 15 is shown only when
  // there is no message theme to ask.
  speed->SetPositionNoChange(e.MessageGlobalTheme ? e.MessageGlobalTheme->MessageScrollSpeed() : 15);
}

void TForm_Options::RefreshLiveAlertsPage() { RefreshAlertsPageOf(false); }

// ---- Fold-back output ---------------------------------------------------------------------

void TForm_Options::RefreshFoldBackGeneralPage(int PageId) {
  // The fold-back output has a real off state, so this page splits in two: disabled, it empties
  // the controls and returns early; enabled, it fills them from the theme. Both paths lay out the
  // preview and release the paint lock, and a new early exit would have to do the same.
  ThxPresentation* theme = FPrevFold.GlobalTheme;
  const bool painted = Panel_SelectFoldbackOutputMonitorInner->LockPaint();
  CheckBox_FoldBackEnabled->SetCheckedNoChange(FFoldBackEnabled);
  SetControlsEnabled(Panel_SelectFoldbackOutputMonitorInner, FFoldBackEnabled);
  // Indexed 0 to 3 like the boxes of the other outputs, so these members too must stay declared in
  // a row: left, top, width, height, and left, top, bottom, right.
  ThxSpinEdit* const* custom = &SpinEdit_FoldbackCustomLeft;
  ThxSpinEdit* const* margins = &SpinEdit_FoldbackMarginLeft;
  if (!FFoldBackEnabled) {
    ComboBox_SelectFoldbackMonitor->SetItemIndex(-1);
    for (int i = 0; i < 4; ++i) {
      SetSpinEmpty(custom[i]);
      SetSpinEmpty(margins[i]);
    }
    CheckBox_FoldbackNextItemEnabled->SetCheckedNoChange(false);
    for (ThxControl* c : std::initializer_list<ThxControl*>{
             Button_FoldBackDefaultFont, CheckBox_FoldbackNextItemEnabled, Button_FoldbackNextItemFont,
             Label_FoldbackNextItemBKColor, ColorCombo_FoldbackNextItemBKColor, CheckBox_FoldbackNextItemTwoLines})
      c->SetEnabled(false);
    // The preview is laid out even when the output is off. LayoutFoldBackPreview then ignores the
    // NDI format and uses the stored monitor or rectangle.
    LayoutFoldBackPreview(PageId);
    if (painted) Panel_SelectFoldbackOutputMonitorInner->UnLockPaint();
    return;
  }
  const std::u16string section = u"FoldBack_Output_Monitor";
  const bool ndi = GlobalBool(theme, u"C", section, u"NewTek_Enabled", false);
  Panel_FoldBackNewTekFormat->SetVisible(ndi);
  SelectEntry(ComboBox_FoldBackNewTekOutputFormat, GlobalInt(theme, u"C", section, u"NewTek_Format", 2));
  SetControlsEnabled(Panel_FoldbackMarginsInner, !ndi);
  SetControlsEnabled(Panel_FoldbackCustomPosition, !ndi);
  if (ndi) {
    ComboBox_SelectFoldbackMonitor->SetItemIndex(FNewTekIdx);
    for (int i = 0; i < 4; ++i) {
      SetSpinEmpty(custom[i]);
      SetSpinEmpty(margins[i]);
    }
  } else {
    const ThxPropertySet* set = theme ? theme->GetGlobalStylePropertySet(u"C", section) : nullptr;
    ThxPropertySet empty;
    ThxOutputMonitorSettings monitor;
    // The default here is -1, where the other outputs pass 0. A fold-back output with no stored
    // monitor number is meant to end up in the custom branch below, which also tests for -1
    // explicitly.
    ReadOutputMonitorSettings(set ? *set : empty, u"", u"Monitor_Number", monitor, -1);
    const int index = ThxMonitors::OutputMonitorToIndex(monitor.OutputMonitor);
    const std::vector<ThxScreen> screens = ThxScreens::Screens();
    TRect r;
    if (monitor.OutputMonitor == -1 || index < 0 || index >= static_cast<int>(screens.size())) {
      ComboBox_SelectFoldbackMonitor->SetItemIndex(FCustomIdx);
      const int l = ReadSetInteger(set, u"Left", 0), t = ReadSetInteger(set, u"Top", 0);
      r = SaneOutputRect(
          TRect(l, t, l + ReadSetInteger(set, u"Width", 1024), t + ReadSetInteger(set, u"Height", 768)));
    } else {
      ComboBox_SelectFoldbackMonitor->SetItemIndex(index);
      r = screens[index].Bounds();
    }
    // Both branches leave their result in the same rectangle, a custom one or the bounds of an
    // attached screen. Unlike on the other General pages, the layout does not read these boxes
    // back: it takes the stored monitor settings.
    custom[0]->SetValueNoChange(r.Left);
    custom[1]->SetValueNoChange(r.Top);
    custom[2]->SetValueNoChange(r.Width());
    custom[3]->SetValueNoChange(r.Height());
    const ThxPropertySet* m = theme ? theme->GetGlobalStylePropertySet(u"C", u"FoldBack_Screen_Margins") : nullptr;
    margins[0]->SetValueNoChange(Pixels(ReadSetFloat(m, u"Left", 0), FFoldBackTargetWidth));
    margins[1]->SetValueNoChange(Pixels(ReadSetFloat(m, u"Top", 0), FFoldBackTargetHeight));
    margins[2]->SetValueNoChange(Pixels(ReadSetFloat(m, u"Bottom", 0), FFoldBackTargetHeight));
    margins[3]->SetValueNoChange(Pixels(ReadSetFloat(m, u"Right", 0), FFoldBackTargetWidth));
  }
  Button_FoldBackDefaultFont->SetEnabled(true);
  CheckBox_FoldbackNextItemEnabled->SetEnabled(true);
  // The next item preview is an element that is hidden or shown, and its font, colour and line
  // controls follow that. The box itself stays usable, as it is the one that turns the element on.
  const bool next = !ElementHidden(FPrevFold.NextItemElement);
  CheckBox_FoldbackNextItemEnabled->SetCheckedNoChange(next);
  for (ThxControl* c : std::initializer_list<ThxControl*>{Button_FoldbackNextItemFont, Label_FoldbackNextItemBKColor,
                                                          ColorCombo_FoldbackNextItemBKColor,
                                                          CheckBox_FoldbackNextItemTwoLines})
    c->SetEnabled(next);
  ShowColor(ColorCombo_FoldbackNextItemBKColor, FPrevFold.NextItemElement);
  // The theme stores a line count and the page offers a check box, so 1 or a missing value is
  // unchecked, and 2 or more is checked.
  CheckBox_FoldbackNextItemTwoLines->SetCheckedNoChange(
      GlobalInt(theme, u"P", u"NextLine_Attributes", u"Line_Count", 1) > 1);
  LayoutFoldBackPreview(PageId);
  if (painted) Panel_SelectFoldbackOutputMonitorInner->UnLockPaint();
}

// The labels box is shown unchecked while the output is off, even when the song's label style is
// visible. The stored style doesn't change.
void TForm_Options::RefreshFoldBackSongPage() {
  SetControlsEnabled(Panel_FoldbackSong, FFoldBackEnabled);
  const bool labels = FFoldBackEnabled && !StyleHidden(FPrevFold.SongElement, 102);
  CheckBox_FoldbackSongShowLabels->SetCheckedNoChange(labels);
  Button_FoldbackSongLabelFont->SetEnabled(FFoldBackEnabled && labels);
}

// Two switches are nested here: the fold-back output and, inside it, the scripture setting. The
// outer panel is set first and the inner one after it, so that the inner result stands. The boxes
// filled afterwards read their own enabled state.
void TForm_Options::RefreshFoldBackScripturePage() {
  ThxPresentation* theme = FPrevFold.GlobalTheme;
  ThxSlideElement* element = FPrevFold.ScriptureElement;
  const std::u16string s = u"Scripture_Attributes";
  SetControlsEnabled(Panel_FoldbackScripture, FFoldBackEnabled);
  const bool on = FFoldBackEnabled && GlobalBool(theme, u"U", u"User_Settings", u"Scriptures_Enabled", true);
  CheckBox_FoldbackScriptureEnabled->SetCheckedNoChange(on);
  SetControlsEnabled(Panel_FoldBackScriptureInner, FFoldBackEnabled && on);
  auto show = [](ThxCheckBox* Box, bool Value) { Box->SetCheckedNoChange(Box->Enabled() && Value); };
  show(CheckBox_FoldBackScriptureShowVesreNumbers, !StyleHidden(element, 203));
  // Takes the box's state just set, which is already false when the box is disabled, so no
  // separate test of the output's switch is needed.
  Button_FoldBackScriptureVerseFont->SetEnabled(CheckBox_FoldBackScriptureShowVesreNumbers->Checked());
  show(CheckBox_FoldBackScriptureShowReference, GlobalBool(theme, u"P", s, u"Show_Reference", false));
  const bool reference = CheckBox_FoldBackScriptureShowReference->Checked();
  Button_FoldBackScriptureReferenceFont->SetEnabled(Panel_FoldBackScriptureInner->Enabled() && reference);
  // The reference panel's state first, then what it holds (the state of
  // this refresh, not of the previous one).
  SetControlsEnabled(Panel_FoldBackScriptureShowReference,
                     Panel_FoldBackScriptureInner->Enabled() && reference);
  show(CheckBox_FoldbackScriptureOnlyShowReference, GlobalBool(theme, u"P", s, u"Only_Show_Reference", false));
  show(CheckBox_FoldBackScriptureReferenceSpace, StyleFloat(element, TextStyleName(202), u"Top_Margin") > 0);
  SelectEntry(ComboBox_FoldBackScriptureRefLocation, Panel_FoldBackScriptureShowReference->Enabled()
                                                         ? GlobalInt(theme, u"P", s, u"Reference_Location", 0)
                                                         : -1);
  show(CheckBox_FoldBackScriptureRefIndent, StyleFloat(element, TextStyleName(202), u"Left_Margin") > 0);
}

// Fills the clock, SI and message groups. Each follows the same steps: work out whether it is on,
// enable its controls, then show stored values or an empty selection. The panel is enabled as a
// whole first, and the groups narrow that afterwards.
void TForm_Options::RefreshFoldBackAlertsPage() {
  ThxPresentation* theme = FPrevFold.GlobalTheme;
  const std::u16string s = u"FoldBack_Attributes";
  SetControlsEnabled(Panel_FoldbackMiscOptions, FFoldBackEnabled);
  // Tests the output's switch directly and not the box's enabled state, as the helper on the
  // Scripture page does. A box handled here is therefore unchecked whenever the output is off.
  auto showOn = [this](ThxCheckBox* Box, bool Value) { Box->SetCheckedNoChange(FFoldBackEnabled && Value); };

  showOn(CheckBox_FoldbackClockEnabled, !ElementHidden(FPrevFold.ClockElement));
  const bool clock = FFoldBackEnabled && CheckBox_FoldbackClockEnabled->Checked();
  Button_FoldbackClockFont->SetEnabled(clock);
  ColorCombo_FoldbackClockBKColor->SetEnabled(clock);
  ShowColor(ColorCombo_FoldbackClockBKColor, FPrevFold.ClockElement);
  ComboBox_FoldbackClockLocation->SetEnabled(clock);
  SelectEntry(ComboBox_FoldbackClockLocation, clock ? GlobalInt(theme, u"P", s, u"Clock_Location", 0) : -1);
  ComboBox_FoldBackClockFormat->SetEnabled(clock);
  // The chosen clock format is kept in a field while the clock is off. With entry 3 chosen,
  // switching off stores 3 and empties the combo; a further refresh finds -1 there and must not
  // overwrite the 3. Switching on selects 3 again and resets the field to -1, so later refreshes
  // leave the user's choice alone.
  if (!clock) {
    if (ComboBox_FoldBackClockFormat->ItemIndex() >= 0)
      FLastFoldBackClockFormatIndex = ComboBox_FoldBackClockFormat->ItemIndex();
    ComboBox_FoldBackClockFormat->SetItemIndex(-1);
  } else if (FLastFoldBackClockFormatIndex >= 0) {
    ComboBox_FoldBackClockFormat->SetItemIndex(FLastFoldBackClockFormatIndex);
    FLastFoldBackClockFormatIndex = -1;
  }
  // The custom format is the last entry of the list, so entries have to be added before it. This
  // comes after the restore above, since it depends on the entry selected by then.
  Edit_FoldBackClockCustomFormat->SetVisible(
      clock && ComboBox_FoldBackClockFormat->ItemIndex() == ComboBox_FoldBackClockFormat->Items().Count() - 1);

  showOn(CheckBox_FoldbackSIEnabled, !ElementHidden(FPrevFold.SIElement));
  const bool si = FFoldBackEnabled && CheckBox_FoldbackSIEnabled->Checked();
  for (ThxControl* c : std::initializer_list<ThxControl*>{Button_FoldbackSIFont, ColorCombo_FoldbackSIBKColor,
                                                          ComboBox_FoldbackSILocation, ComboBox_FoldBackSIFormat,
                                                          CheckBox_SIAllowOverrun})
    c->SetEnabled(si);
  ShowColor(ColorCombo_FoldbackSIBKColor, FPrevFold.SIElement);
  SelectEntry(ComboBox_FoldbackSILocation, si ? GlobalInt(theme, u"P", s, u"SI_Location", 0) : -1);
  if (si) {
    // The SI format is stored as text, so the entry is searched by comparison. Text that matches
    // no entry selects entry 0, and if two entries were equal, the later one would win, as the
    // loop runs to the end.
    const std::u16string format = GlobalText(theme, u"P", s, u"SI_Format");
    const std::vector<std::u16string>& items = ComboBox_FoldBackSIFormat->Items().Strings();
    int found = 0;
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i] == format) found = static_cast<int>(i);
    ComboBox_FoldBackSIFormat->SetItemIndex(found);
  } else {
    ComboBox_FoldBackSIFormat->SetItemIndex(-1);
  }
  CheckBox_SIAllowOverrun->SetCheckedNoChange(si && GlobalBool(theme, u"P", s, u"SI_Allow_Overrun", false));

  ThxPresentation* messageTheme = FPrevFold.MessageGlobalTheme;
  const bool message = FFoldBackEnabled && messageTheme && GetPresentationMessageAlertsEnabled(*messageTheme);
  CheckBox_FoldBackMessageEnabled->SetCheckedNoChange(message);
  for (ThxControl* c : std::initializer_list<ThxControl*>{
           Button_FoldBackMessageFont, ColorCombo_FoldBackMessageBKColor, ComboBox_FoldBackMessageLocation,
           TrackBar_FoldBackMessageOpacity, SpinEdit_FoldBackMessageOpacity, TrackBar_FoldBackMessageScrollSpeed})
    c->SetEnabled(message);
  ShowColor(ColorCombo_FoldBackMessageBKColor, FPrevFold.MessageAlertElement);
  const int64_t location = GlobalInt(messageTheme, u"P", u"Message_Attributes", u"Location", 0);
  // The same folding of stored locations into two entries as on the other Alerts pages: 0 and 1
  // give the first, 2 and above the second.
  SelectEntry(ComboBox_FoldBackMessageLocation, message ? (location >= 2 ? 1 : 0) : -1);
  ShowOpacity(TrackBar_FoldBackMessageOpacity, SpinEdit_FoldBackMessageOpacity, FPrevFold.MessageAlertElement, message);
  TrackBar_FoldBackMessageScrollSpeed->SetPositionNoChange(messageTheme ? messageTheme->MessageScrollSpeed() : 15);
}

// ---- Advanced ---------------------------------------------------------------------------

void TForm_Options::RefreshAdvancedPage() {
  // Both per-user and per-computer settings are read through the main output's working theme. The
  // groups U, C and RC tell them apart, so the group letter in a call decides which kind of
  // setting is shown.
  ThxPresentation* theme = FPrevLive.GlobalTheme;
  CheckBox_AdvancedShowLive->SetCheckedNoChange(GlobalBool(theme, u"U", u"User_Settings", u"Show_Live_On_Startup", true));
  CheckBox_AdvancedAutoAdvance->SetCheckedNoChange(
      GlobalBool(theme, u"U", u"User_Settings", u"Advance_Schedule_Automatically", true));
  const ThxVariant full = options::Global(theme, u"U", u"User_Settings", u"Use_Full_PowerPoint");
  // The box says the opposite of the stored value: it is checked when full PowerPoint is not in
  // use. A missing value counts as not in use, so the box is checked and the warning shown until
  // the option is stored as true.
  const bool viewer = full.IsEmpty() || full.IsNull() || !full.ToBoolean();
  CheckBox_UserPowerPointViewer->SetCheckedNoChange(viewer);
  Label_PowrPointViewerWarn->SetVisible(viewer);
  const ThxVariant codecs = options::Global(theme, u"C", u"Computer_Settings", u"Use_Automatic_DVD_Codecs");
  // Inverted in the same way: the setting stores automatic codecs and the box shows preferred
  // ones. Missing or false checks the box, true clears it.
  CheckBox_AdvancedUsePreferredDVDVideoCodecs->SetCheckedNoChange(codecs.IsEmpty() || codecs.IsNull() ||
                                                                  !codecs.ToBoolean());
  CheckBox_AdvancedPreventDVDSpinDown->SetCheckedNoChange(
      GlobalBool(theme, u"C", u"Computer_Settings", u"Prevent_DVD_Spindown", false));
  CheckBox_DisableShrinkFilter->SetCheckedNoChange(
      GlobalBool(theme, u"C", u"Computer_Settings", u"Disable_Shrink_Filter", false));
  CheckBox_AdvancedScheduleFilePackFiles->SetCheckedNoChange(
      GlobalBool(theme, u"C", u"Computer_Settings", u"Default_Pack_Files", true));
  const bool remote = GlobalBool(theme, u"RC", u"Settings", u"Enabled", true);
  CheckBox_EnableRemoteControl->SetCheckedNoChange(remote);
  // The refresh after each keystroke of the name finds it shown already:
  // setting it again would move the caret to the end.
  const std::u16string name = remote ? GlobalText(theme, u"RC", u"Settings", u"Display_Name") : u"";
  if (Edit_RemoteControlName->Text() != name) Edit_RemoteControlName->SetTextNoChange(name);
  SetControlsEnabled(Panel_RemoteControlName, remote);
}

}  // namespace zv
