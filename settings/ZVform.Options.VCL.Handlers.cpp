// The options window's option handlers (see ZVform.Options.VCL.h): each
// control writes its value into the working copies of the output themes,
// and into their on-screen copies while those exist, then refreshes the
// page and previews that show it. Families: settings-store options, theme
// options of one output, text styles of theme elements, reference spacing,
// element visibility, the message layers, the alert layers' options,
// background opacity and colours, the logo, the copyright information and
// the buttons.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves the declaration of this variable to the program. It hands our environment to the
// display settings program in Button_MonitorSetupClick.
extern "C" char** environ;

#include <array>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "HX.DPIHelper.h"
#include "HX.Strings.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.ColorCombo.VCL.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.SpinEdit.VCL.h"
#include "HXctrl.TimeEdit.VCL.h"
#include "HXctrl.TrackBar.VCL.h"
#include "HX.MessageDlg.h"
#include "ZV.MessageAlerts.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.PresentationsShared.h"
#include "ZV.ShowController.h"
#include "ZV.ShowControllerPainting.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVform.LiveOutput.VCL.h"
#include "ZVform.Options.VCL.h"
#include "ZVframe.ColorPicker.VCL.h"
#include "ZVframe.LiveOutput.VCL.h"
#include "ZVframe.ServiceIntervals.VCL.h"

namespace zv {

namespace {

// The margin that SetReferenceMargins stores on two opposite sides while a reference spacing or
// indent box is checked; unchecked stores 0.
constexpr double kReferenceSpacing = 0.06;

// The desktops' display settings programs, the first that exists is started.
constexpr std::array<const char*, 5> kDisplaySettingsPrograms = {
    "/usr/bin/gnome-control-center", "/usr/bin/systemsettings", "/usr/bin/xfce4-display-settings",
    "/usr/bin/lxqt-config-monitor", "/usr/bin/arandr"};

// A missing box is skipped, so callers need no test of their own. The state is read at the time of
// the click. The assignment replaces an earlier OnClick, hence one handler per box.
void OnCheck(ThxCheckBox* Box, std::function<void(bool)> Handler) {
  if (Box) Box->OnClick = [Box, Handler](ThxComponent*) { Handler(Box->Checked()); };
}

// Works like OnCheck for lists. The index is passed on as it is, also when it is negative because
// nothing is selected; the handlers deal with that themselves.
void OnIndex(ThxComboBox* Combo, std::function<void(int)> Handler) {
  if (Combo) Combo->OnChange = [Combo, Handler](ThxCustomCombo*) { Handler(Combo->ItemIndex()); };
}

}  // namespace

// ---- Write paths of the handlers ----------------------------------------------------

bool TForm_Options::SetAltOutThemeOption(const std::u16string& Section, const std::u16string& FieldName,
                                         ThxFieldType FieldType, const ThxVariant& Value) {
  // Both copies are written under one pair of locks, which the catch block gives back before it
  // rethrows.
  LockThemePair(FPrevAlt.GlobalTheme, FScreenAlt.GlobalTheme);
  bool changed = false;
  try {
    // The result speaks for the working copy only: it is false without a working theme, and the
    // write into the on-screen copy below does not affect it.
    changed = FPrevAlt.GlobalTheme &&
              FPrevAlt.GlobalTheme->SetGlobalStylePropertyValue(u"P", Section, FieldName, FieldType, Value);
    if (FScreenAlt.GlobalTheme)
      FScreenAlt.GlobalTheme->SetGlobalStylePropertyValue(u"P", Section, FieldName, FieldType, Value);
  } catch (...) {
    UnlockThemePair(FPrevAlt.GlobalTheme, FScreenAlt.GlobalTheme);
    throw;
  }
  UnlockThemePair(FPrevAlt.GlobalTheme, FScreenAlt.GlobalTheme);
  return changed;
}

bool TForm_Options::SetElementsTextStyleOption(ThxSlideElement* Element, ThxSlideElement* ScreenElement, int Style,
                                               const std::u16string& FieldName, ThxFieldType FieldType,
                                               const ThxVariant& Value) {
  // Style is a number that TextStyleName turns into the section name. The numbers used in this
  // file, 102, 202 and 203, are unrelated to the equal-looking page numbers given to
  // UpdateScriptureSamples.
  return SetElementsStyleOption(Element, ScreenElement, TextStyleName(Style), FieldName, FieldType, Value);
}

void TForm_Options::LockElementPair(ThxSlideElement* Element, ThxSlideElement* ScreenElement) {
  // Locks belong to presentations, so the elements are traced to their owners; a missing element
  // passes null in its place. Each call needs an UnlockElementPair with the same two elements,
  // also when an exception is thrown in between.
  LockThemePair(Element ? Element->Presentation() : nullptr, ScreenElement ? ScreenElement->Presentation() : nullptr);
}

void TForm_Options::UnlockElementPair(ThxSlideElement* Element, ThxSlideElement* ScreenElement) {
  UnlockThemePair(Element ? Element->Presentation() : nullptr,
                  ScreenElement ? ScreenElement->Presentation() : nullptr);
}

void TForm_Options::SetHiddenPair(ThxSlideElement* Element, ThxSlideElement* ScreenElement, bool Hidden) {
  // Without a working element nothing happens, not even to the on-screen one.
  if (!Element) return;
  LockElementPair(Element, ScreenElement);
  try {
    Element->SetHidden(Hidden);
    // Copies the state the working element really has after the call instead of the argument, so
    // the two copies cannot differ.
    if (ScreenElement) ScreenElement->SetHidden(Element->Hidden());
  } catch (...) {
    UnlockElementPair(Element, ScreenElement);
    throw;
  }
  UnlockElementPair(Element, ScreenElement);
}

void TForm_Options::SetAlertThemeOption(ThxPresentation* Theme, ThxPresentation* ScreenTheme,
                                        const std::u16string& Section, const std::u16string& FieldName,
                                        ThxFieldType FieldType, const ThxVariant& Value) {
  // Takes the themes as parameters because the nursery and message layers have themes of their
  // own, apart from the output's GlobalTheme. Either may be null; the loop skips it.
  LockThemePair(Theme, ScreenTheme);
  try {
    for (ThxPresentation* t : {Theme, ScreenTheme})
      if (t) t->SetGlobalStylePropertyValue(u"P", Section, FieldName, FieldType, Value);
  } catch (...) {
    UnlockThemePair(Theme, ScreenTheme);
    throw;
  }
  UnlockThemePair(Theme, ScreenTheme);
}

void TForm_Options::SetBackgroundOpacity(ThxSlideElement* Element, ThxSlideElement* ScreenElement, int Value) {
  // A missing working element ends the call, as in SetHiddenPair. Value is stored as it comes from
  // the slider or box, without a range check here.
  if (!Element) return;
  // The previews paint these elements: the write holds the pair's locks.
  LockElementPair(Element, ScreenElement);
  try {
    for (ThxSlideElement* e : {Element, ScreenElement})
      if (e) e->SetStylePropertyValue(u"Background", u"Opacity", dtInt, ThxVariant::Int(Value));
  } catch (...) {
    UnlockElementPair(Element, ScreenElement);
    throw;
  }
  UnlockElementPair(Element, ScreenElement);
}

void TForm_Options::SetReferenceMargins(ThxSlideElement* Element, ThxSlideElement* ScreenElement, bool Checked,
                                        bool Indent) {
  // Indent picks the sides, Checked the size: a checked spacing box stores 0.06 as Top_Margin and
  // Bottom_Margin, an unchecked indent box stores 0 as Left_Margin and Right_Margin. The spacing
  // and indent boxes therefore do not overwrite each other's values.
  const ThxVariant value = ThxVariant::Double(Checked ? kReferenceSpacing : 0.0);
  // Held over both writes, so that the text is not laid out with one new and one old margin by
  // someone waiting for these locks.
  LockElementPair(Element, ScreenElement);
  try {
    SetElementsTextStyleOption(Element, ScreenElement, 202, Indent ? u"Left_Margin" : u"Top_Margin", dtNumeric, value);
    SetElementsTextStyleOption(Element, ScreenElement, 202, Indent ? u"Right_Margin" : u"Bottom_Margin", dtNumeric,
                               value);
  } catch (...) {
    UnlockElementPair(Element, ScreenElement);
    throw;
  }
  UnlockElementPair(Element, ScreenElement);
}

void TForm_Options::SetMessageLayerEnabled(ThxPresentation* Theme, ThxPresentation* ScreenTheme, bool Enabled,
                                           const std::shared_ptr<ThxMessageAlerts>& Queue) {
  // Unlike the theme option writers, this locks one theme at a time and releases it before turning
  // to the next. If the first one throws, the second stays unchanged.
  for (ThxPresentation* t : {Theme, ScreenTheme}) {
    if (!t) continue;
    LockPresentation(t);
    try {
      t->SetMessageAlertOptionEnabled(Enabled);
      // Done under the same lock as the switch, so that the layer's state and its messages change
      // together. Both copies are given the same queue.
      SetOrUpdateMessageAlerts(*t, Queue);
    } catch (...) {
      UnlockPresentation(t);
      throw;
    }
    UnlockPresentation(t);
  }
}

void TForm_Options::SetMessageScrollSpeedPair(ThxPresentation* Theme, ThxPresentation* ScreenTheme, int Speed) {
  // Locks the copies one after the other, as SetMessageLayerEnabled does; a missing copy is
  // skipped.
  for (ThxPresentation* t : {Theme, ScreenTheme}) {
    if (!t) continue;
    LockPresentation(t);
    try {
      t->SetMessageScrollSpeed(Speed);
    } catch (...) {
      UnlockPresentation(t);
      throw;
    }
    UnlockPresentation(t);
  }
}

void TForm_Options::PopupBackgroundColor(ThxColorCombo* Combo, ThxColorList* Recent, ThxSlideElement* const& Element,
                                         ThxSlideElement* const& ScreenElement, std::function<void()> Refresh) {
  // Element and ScreenElement are references to the caller's pointers, and the callback keeps them
  // as references. A colour thus goes to the elements those pointers name when it is picked, even
  // if the on-screen copy was made or dropped meanwhile. Pass only pointers that live as long as
  // the picker, such as the form's fields, not temporaries.
  PopupColorPicker(this, Combo, Combo->SelectedColor(), true, nullptr, Recent, nullptr,
                   [this, &Element, &ScreenElement, Refresh](void*, int, TColor Color) {
                     // Written before Refresh runs, since the refresh is to show the new colour.
                     SetMessageColor(Element, ScreenElement, Color);
                     Refresh();
                   });
}

// ---- Handlers with rules of their own ---------------------------------------------------

bool TForm_Options::SpinEdit_LiveMinFontSizeChange() {
  // Parsed from the text, so that an empty or half-typed box leaves the stored limit alone.
  const std::optional<int32_t> points = TryStrToInt(Trim(SpinEdit_LiveMinFontSize->Text()));
  if (!points) return false;
  ThxPresentationWin* win = PreviewWin(Frame_PreviewLive);
  // The conversion needs the preview's controller for the target's size and its DPI helper for the
  // points. Without either, nothing is stored and the result is false.
  ThxShowController* controller = win ? win->ShowController() : nullptr;
  if (!controller || !controller->DPIHelper()) return false;
  const TRect target = controller->TargetSize();
  // A preview of no height has no fraction to store (it would be inf).
  if (target.Height() <= 0) return false;
  // The points are converted to a share of the target before they are stored, so the limit is
  // relative to the output and not tied to its present size.
  SetLiveThemeOption(u"Text_Attributes", u"Minimum_Size_Limit", dtNumeric,
                     ThxVariant::Double(controller->DPIHelper()->PointToPercent(target, *points)));
  // The new limit can change the size of the texts, so the elements are refreshed after it is
  // stored.
  RefreshLiveTextElements();
  return true;
}

void TForm_Options::RefreshLiveTextElements() {
  const auto refresh = [](ThxPresentation* Theme, const ThxOutputElements& E) {
    if (!Theme) return;
    // The refreshes of the six elements are bracketed as one update of the theme.
    Theme->BeginUpdate();
    for (ThxSlideElement* e : {E.SongElement, E.CopyrightElement, E.ScriptureElement, E.TitleElement,
                               E.SubTitleElement, E.PresentationElement})
      RefreshElement(e);
    Theme->EndUpdate();
  };
  refresh(FPrevLive.GlobalTheme, FPrevLive);
  // The on-screen copies are included only while the live output is being previewed.
  if (FPreviewLiveOutput) refresh(FScreenLive.GlobalTheme, FScreenLive);
  RefreshLiveGeneralPage(GetCurrentPageId());
  RefreshLiveScripturePage();
  // 102 is the page number of the main output's scripture samples; the alternate output uses 602
  // and the fold-back output 202.
  UpdateScriptureSamples(102);
}

void TForm_Options::CheckBox_FoldbackNextItemTwoLinesClick() {
  // Both samples are rebuilt below while their renderers may paint them:
  // the main preview's and the fold-back preview's controllers hold an
  // update until the end, and so does the fold-back window while previewed.
  std::vector<ThxShowController*> updates;
  for (ThxPresentationWin* win : {PreviewWin(Frame_PreviewLive), PreviewWin(Frame_PreviewFoldback)})
    if (win && win->ShowController()) updates.push_back(win->ShowController());
  if (FPreviewLiveOutput)
    if (TForm_LiveOutput* out = FoldBackOutputWindow())
      if (ThxPresentationWin* win = out->Frame_LiveOutput->PresentationWin(); win && win->ShowController())
        updates.push_back(win->ShowController());
  // Opened before the theme is touched; from here on, both ways out have to go through close.
  for (ThxShowController* c : updates) c->BeginUpdate();
  const auto close = [&] {
    for (ThxShowController* c : updates) c->EndUpdate();
  };
  try {
    // The option is a number of lines, not a flag: checked stores 2, unchecked 1.
    SetFoldBackThemeOption(u"NextLine_Attributes", u"Line_Count", dtInt,
                           ThxVariant::Int(CheckBox_FoldbackNextItemTwoLines->Checked() ? 2 : 1));
    // Follows the write, as the layout depends on the number of lines just stored.
    LayoutNextItemElement();
    RefreshFoldBackGeneralPage(GetCurrentPageId());
    // Handles the working pair first and the on-screen pair second. Either pointer of a pair may
    // be null and is tested on its own.
    for (auto [theme, sample] : {std::pair{FPrevFold.GlobalTheme, FPrevFold.Presentation},
                                 std::pair{FScreenFold.GlobalTheme, FScreenFold.Presentation}}) {
      // The sample's renderer prepares its slides under the controller
      // lock: relinking them to the changed theme takes it too.
      ThxPresentation* owner = sample ? sample : theme;
      ThxScopedModelLock<ThxShowController> lock(owner ? owner->ShowController() : nullptr);
      // The theme comes first, so that the sample is linked again to a theme that already knows of
      // the change.
      if (theme) theme->ThemeContextChanged();
      if (sample) sample->FixThemeConnection(true);
    }
  } catch (...) {
    close();
    throw;
  }
  close();
}

bool TForm_Options::Button_MonitorSetupClick() {
  // The order of the list decides: the first program that may be executed is used and the later
  // ones are not tried, even if it fails to start.
  for (const char* program : kDisplaySettingsPrograms) {
    if (::access(program, X_OK) != 0) continue;
    // An argument list must begin with the program's name and end with a null pointer. The cast
    // only fits the parameter's type; posix_spawn does not modify the strings.
    char* argv[] = {const_cast<char*>(program), nullptr};
    pid_t pid = 0;
    // posix_spawn returns its error number instead of setting errno, so the message below is made
    // from this value.
    const int error = ::posix_spawn(&pid, program, nullptr, nullptr, argv, environ);
    if (error != 0) {
      ThxMessageDlg::hxMessageDlg(u"The display settings program " + Utf8ToUtf16(program) +
                                      u" could not be started: " + Utf8ToUtf16(std::strerror(error)),
                                  mtError, {mbOK}, 0, mrOk);
      return false;
    }
    // Reaped when it ends, so that it never lingers as a zombie.
    std::thread([pid] {
      int status = 0;
      // A wait broken off by a signal is repeated; other errors end the loop.
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
    // True means that the program was started, not that it did anything.
    return true;
  }
  // Reached only when none of the listed programs can be executed.
  ThxMessageDlg::hxMessageDlg(u"No display settings program was found on this computer.", mtInformation, {mbOK}, 0,
                              mrOk);
  return false;
}

// ---- The connections ---------------------------------------------------------------------

void TForm_Options::ConnectOptionHandlers() {
  // Family A: the settings-store mirrors.
  OnCheck(CheckBox_AltOutEnabled, [this](bool On) {
    // The option is stored first and the output switched second. The geometry comes last, because
    // AltOutputWindow is asked for the window as it is after the switch.
    SetGlobalOption(u"C", u"Computer_Settings", u"Alt_Enabled", dtBoolean, ThxVariant::Bool(On));
    SetAltOutEnabled(On);
    ApplyOutputGeometry(FPrevAlt.GlobalTheme, u"Alt", AltOutputWindow());
  });
  OnCheck(CheckBox_FoldBackEnabled, [this](bool On) {
    // The same order as for the alternate output: store, switch, then place the window.
    SetGlobalOption(u"C", u"Computer_Settings", u"FoldBack_Enabled", dtBoolean, ThxVariant::Bool(On));
    SetFoldBackEnabled(On);
    ApplyOutputGeometry(FPrevFold.GlobalTheme, u"FoldBack", FoldBackOutputWindow());
  });
  // Two boxes for one user setting. Both pages are refreshed whichever box was clicked, so that
  // they agree.
  for (ThxCheckBox* box : {CheckBox_LiveScriptureEnabled, CheckBox_FoldbackScriptureEnabled})
    OnCheck(box, [this](bool On) {
      SetGlobalOption(u"U", u"User_Settings", u"Scriptures_Enabled", dtBoolean, ThxVariant::Bool(On));
      RefreshLiveScripturePage();
      RefreshFoldBackScripturePage();
    });
  // For boxes that store a single flag. Negate is for a box whose meaning is the opposite of its
  // key. The handlers keep bare pointers to the names, so pass string literals, which stay valid
  // for the whole run.
  const auto store = [this](ThxCheckBox* Box, const char16_t* Group, const char16_t* Section, const char16_t* Key,
                            bool Negate, bool RefreshAdvanced) {
    OnCheck(Box, [this, Group, Section, Key, Negate, RefreshAdvanced](bool On) {
      SetGlobalOption(Group, Section, Key, dtBoolean, ThxVariant::Bool(Negate ? !On : On));
      if (RefreshAdvanced) RefreshAdvancedPage();
    });
  };
  store(CheckBox_AdvancedScheduleFilePackFiles, u"C", u"Computer_Settings", u"Default_Pack_Files", false, false);
  store(CheckBox_AdvancedShowLive, u"U", u"User_Settings", u"Show_Live_On_Startup", false, false);
  store(CheckBox_AdvancedAutoAdvance, u"U", u"User_Settings", u"Advance_Schedule_Automatically", false, false);
  // Negated: checking the preferred codecs stores Use_Automatic_DVD_Codecs as false.
  store(CheckBox_AdvancedUsePreferredDVDVideoCodecs, u"C", u"Computer_Settings", u"Use_Automatic_DVD_Codecs", true,
        false);
  store(CheckBox_DisableShrinkFilter, u"C", u"Computer_Settings", u"Disable_Shrink_Filter", false, false);
  store(CheckBox_AdvancedPreventDVDSpinDown, u"C", u"Computer_Settings", u"Prevent_DVD_Spindown", false, false);
  // Kept in the group "RC", and the one box of this series that refreshes the advanced page.
  store(CheckBox_EnableRemoteControl, u"RC", u"Settings", u"Enabled", false, true);
  OnCheck(CheckBox_UserPowerPointViewer, [this](bool On) {
    // One box drives two keys, both the opposite of its state: checking it stores false twice. The
    // locks keep the pair together.
    LockAllThemes();
    try {
      SetGlobalOption(u"U", u"User_Settings", u"Use_Full_PowerPoint", dtBoolean, ThxVariant::Bool(!On));
      SetGlobalOption(u"U", u"User_Settings", u"Build_Thumbnails_with_PowerPoint", dtBoolean, ThxVariant::Bool(!On));
    } catch (...) {
      UnlockAllThemes();
      throw;
    }
    UnlockAllThemes();
    RefreshAdvancedPage();
  });
  if (Edit_RemoteControlName)
    Edit_RemoteControlName->OnChange = [this](ThxComponent*) {
      // Runs on each change of the text, so unfinished names are stored as well while the user
      // types.
      SetGlobalOption(u"RC", u"Settings", u"Display_Name", dtStr, ThxVariant::Text(Edit_RemoteControlName->Text()));
      RefreshAdvancedPage();
    };

  // Family B: theme options of one output.
  using TSetter = bool (TForm_Options::*)(const std::u16string&, const std::u16string&, ThxFieldType,
                                          const ThxVariant&);
  // The setter is a pointer to a member function, which lets one helper serve the three outputs.
  // Its result is ignored: Then runs whether or not the value changed, and may be left empty.
  const auto themeCheck = [this](ThxCheckBox* Box, TSetter Setter, const char16_t* Section, const char16_t* Key,
                                 std::function<void()> Then) {
    OnCheck(Box, [this, Setter, Section, Key, Then](bool On) {
      (this->*Setter)(Section, Key, dtBoolean, ThxVariant::Bool(On));
      if (Then) Then();
    });
  };
  // Each output has two follow-ups: this fuller one refreshes the page and rebuilds the samples,
  // the one named Samples rebuilds the samples only. An option that affects other controls on its
  // page needs the fuller one.
  const auto liveScripture = [this] {
    RefreshLiveScripturePage();
    UpdateScriptureSamples(102);
  };
  const auto liveSamples = [this] { UpdateScriptureSamples(102); };
  const auto altScripture = [this] {
    RefreshAltOutScripturePage();
    UpdateScriptureSamples(602);
  };
  const auto altSamples = [this] { UpdateScriptureSamples(602); };
  const auto foldScripture = [this] {
    RefreshFoldBackScripturePage();
    UpdateScriptureSamples(202);
  };
  const auto foldSamples = [this] { UpdateScriptureSamples(202); };
  const auto foldAlerts = [this] { RefreshFoldBackAlertsPage(); };
  const TSetter live = &TForm_Options::SetLiveThemeOption, alt = &TForm_Options::SetAltOutThemeOption,
                fold = &TForm_Options::SetFoldBackThemeOption;
  themeCheck(CheckBox_LiveScriptureFlow, live, u"Scripture_Attributes", u"Enable_Scripture_Flow", liveScripture);
  themeCheck(CheckBox_LiveScriptureOnlyShowReference, live, u"Scripture_Attributes", u"Only_Show_Reference",
             liveScripture);
  themeCheck(CheckBox_LiveScriptureBreakOnNewVerse, live, u"Scripture_Attributes", u"One_Verse_Per_Slide",
             liveSamples);
  themeCheck(CheckBox_LiveScriptureShowReference, live, u"Scripture_Attributes", u"Show_Reference", liveScripture);
  themeCheck(CheckBox_LiveScriptureShowCompletePassage, live, u"Scripture_Attributes", u"Show_Complete_Passage",
             liveSamples);
  themeCheck(CheckBox_LiveScriptureAbbreviateBookNames, live, u"Scripture_Attributes", u"Abbr_Book_Names",
             liveSamples);
  themeCheck(CheckBox_AltOutScriptureOnlyShowReference, alt, u"Scripture_Attributes", u"Only_Show_Reference",
             altSamples);
  themeCheck(CheckBox_AltOutScriptureShowReference, alt, u"Scripture_Attributes", u"Show_Reference", altScripture);
  themeCheck(CheckBox_FoldbackScriptureOnlyShowReference, fold, u"Scripture_Attributes", u"Only_Show_Reference",
             foldSamples);
  themeCheck(CheckBox_FoldBackScriptureShowReference, fold, u"Scripture_Attributes", u"Show_Reference",
             foldScripture);
  themeCheck(CheckBox_SIAllowOverrun, fold, u"FoldBack_Attributes", u"SI_Allow_Overrun", foldAlerts);
  // The counterpart of themeCheck for lists, storing the index as a byte. A negative index is
  // stored as 0, because it would otherwise wrap round to 255.
  const auto themeIndex = [this](ThxComboBox* Combo, TSetter Setter, const char16_t* Section, const char16_t* Key,
                                 std::function<void()> Then) {
    OnIndex(Combo, [this, Setter, Section, Key, Then](int Index) {
      (this->*Setter)(Section, Key, dtByte, ThxVariant::Byte(static_cast<uint8_t>(std::max(Index, 0))));
      if (Then) Then();
    });
  };
  themeIndex(ComboBox_LiveScriptureRefLocation, live, u"Scripture_Attributes", u"Reference_Location", [this] {
    UpdateScriptureSamples(102);
    RefreshLiveScripturePage();
  });
  themeIndex(ComboBox_AltOutScriptureRefLocation, alt, u"Scripture_Attributes", u"Reference_Location", [this] {
    UpdateScriptureSamples(602);
    RefreshAltOutScripturePage();
  });
  themeIndex(ComboBox_FoldBackScriptureRefLocation, fold, u"Scripture_Attributes", u"Reference_Location", [this] {
    UpdateScriptureSamples(202);
    RefreshFoldBackScripturePage();
  });
  // The location is stored in the theme and not in the element, so the clock elements of both
  // copies are refreshed explicitly.
  themeIndex(ComboBox_FoldbackClockLocation, fold, u"FoldBack_Attributes", u"Clock_Location", [this] {
    RefreshElement(FPrevFold.ClockElement);
    RefreshElement(FScreenFold.ClockElement);
    RefreshFoldBackAlertsPage();
  });
  // As with the clock: the option is in the theme, so both copies of the element are refreshed.
  themeIndex(ComboBox_FoldbackSILocation, fold, u"FoldBack_Attributes", u"SI_Location", [this] {
    RefreshElement(FPrevFold.SIElement);
    RefreshElement(FScreenFold.SIElement);
    RefreshFoldBackAlertsPage();
  });
  OnIndex(ComboBox_FoldBackClockFormat, [this](int Index) {
    // The last entry stands for the user's own format. In a list of 5, entry 4 stores the text of
    // the custom edit box, entry 2 stores its own text, and no selection stores an empty format.
    const int last = ComboBox_FoldBackClockFormat->Items().Count() - 1;
    const std::u16string format = Index == last    ? Edit_FoldBackClockCustomFormat->Text()
                                  : Index >= 0 ? ComboBox_FoldBackClockFormat->Items().Get(Index)
                                               : std::u16string();
    SetFoldBackThemeOption(u"FoldBack_Attributes", u"Clock_Format", dtStr, ThxVariant::Text(format));
    RefreshFoldBackAlertsPage();
  });
  if (Edit_FoldBackClockCustomFormat)
    Edit_FoldBackClockCustomFormat->OnChange = [this](ThxComponent*) {
      // Writes the same key as the list above, so the latest change of either control is the one
      // that counts.
      SetFoldBackThemeOption(u"FoldBack_Attributes", u"Clock_Format", dtStr,
                             ThxVariant::Text(Edit_FoldBackClockCustomFormat->Text()));
    };
  OnIndex(ComboBox_FoldBackSIFormat, [this](int Index) {
    // No selection keeps the stored format, whereas the clock's list stores an empty one.
    if (Index < 0) return;
    SetFoldBackThemeOption(u"FoldBack_Attributes", u"SI_Format", dtStr,
                           ThxVariant::Text(ComboBox_FoldBackSIFormat->Items().Get(Index)));
    RefreshFoldBackAlertsPage();
  });
  // The state passed in is ignored; the method reads the box itself.
  OnCheck(CheckBox_FoldbackNextItemTwoLines, [this](bool) { CheckBox_FoldbackNextItemTwoLinesClick(); });
  // The result is dropped: a refused size simply leaves the stored limit in place.
  if (SpinEdit_LiveMinFontSize)
    SpinEdit_LiveMinFontSize->OnChange = [this](ThxComponent*) { SpinEdit_LiveMinFontSizeChange(); };

  // Family C: text styles of theme elements ("Hidden" of a style).
  const auto styleHidden = [this](ThxCheckBox* Box, ThxSlideElement* ThxOutputElements::*Field, bool Alt, int Style,
                                  std::function<void()> Then) {
    // Field is a pointer to a data member, so the element is looked up in the output's current set
    // at the time of the click and not fixed when connecting.
    OnCheck(Box, [this, Field, Alt, Style, Then](bool On) {
      ThxOutputElements& w = Alt ? FPrevAlt : FPrevLive;
      ThxOutputElements& s = Alt ? FScreenAlt : FScreenLive;
      // The boxes say "show" and the style says "Hidden", hence the negation: a checked box stores
      // false.
      SetElementsTextStyleOption(w.*Field, s.*Field, Style, u"Hidden", dtBoolean, ThxVariant::Bool(!On));
      if (Then) Then();
    });
  };
  // 203 is the text style of the verse numbers; 102, used for the song labels below, is a style
  // number too and not the samples' page.
  styleHidden(CheckBox_LiveScriptureShowVesreNumbers, &ThxOutputElements::ScriptureElement, false, 203, liveScripture);
  styleHidden(CheckBox_AltOutScriptureShowVerseNumbers, &ThxOutputElements::ScriptureElement, true, 203,
              altScripture);
  styleHidden(CheckBox_LiveSongShowLabels, &ThxOutputElements::SongElement, false, 102,
              [this] { RefreshLiveSongPage(); });
  // The alternate output's labels also rebuild its scripture samples, which the main output's do
  // not.
  styleHidden(CheckBox_AltOutSongShowLabels, &ThxOutputElements::SongElement, true, 102, [this] {
    RefreshAltOutSongPage();
    UpdateScriptureSamples(602);
  });
  // Written out, because styleHidden tells just the main and alternate outputs apart.
  OnCheck(CheckBox_FoldBackScriptureShowVesreNumbers, [this, foldScripture](bool On) {
    SetElementsTextStyleOption(FPrevFold.ScriptureElement, FScreenFold.ScriptureElement, 203, u"Hidden", dtBoolean,
                               ThxVariant::Bool(!On));
    foldScripture();
  });
  OnCheck(CheckBox_FoldbackSongShowLabels, [this](bool On) {
    SetElementsTextStyleOption(FPrevFold.SongElement, FScreenFold.SongElement, 102, u"Hidden", dtBoolean,
                               ThxVariant::Bool(!On));
    RefreshFoldBackSongPage();
  });

  // Family D: reference spacing and indent.
  const auto reference = [this](ThxCheckBox* Box, ThxSlideElement* const& Element, ThxSlideElement* const& Screen,
                                bool Indent, int Page) {
    // The elements are captured as references to the form's pointers, so the click works on the
    // elements of that moment. For this reason the calls below must pass fields and not
    // temporaries.
    OnCheck(Box, [this, &Element, &Screen, Indent, Page](bool On) {
      SetReferenceMargins(Element, Screen, On, Indent);
      UpdateScriptureSamples(Page);
    });
  };
  // The spacing and indent boxes of an output work on the same element; the flag false selects its
  // top and bottom margins.
  reference(CheckBox_LiveScriptureReferenceSpace, FPrevLive.ScriptureElement, FScreenLive.ScriptureElement, false, 102);
  reference(CheckBox_AltOutScriptureReferenceSpace, FPrevAlt.ScriptureElement, FScreenAlt.ScriptureElement, false, 602);
  reference(CheckBox_FoldBackScriptureReferenceSpace, FPrevFold.ScriptureElement, FScreenFold.ScriptureElement, false,
            202);
  // The flag true selects the left and right margins for the indent.
  reference(CheckBox_LiveScriptureRefIndent, FPrevLive.ScriptureElement, FScreenLive.ScriptureElement, true, 102);
  reference(CheckBox_AltOutScriptureRefIndent, FPrevAlt.ScriptureElement, FScreenAlt.ScriptureElement, true, 602);
  reference(CheckBox_FoldBackScriptureRefIndent, FPrevFold.ScriptureElement, FScreenFold.ScriptureElement, true, 202);

  // Family E: element visibility.
  const auto visible = [this](ThxCheckBox* Box, ThxSlideElement* const& Element, ThxSlideElement* const& Screen,
                              std::function<void()> Then) {
    OnCheck(Box, [this, &Element, &Screen, Then](bool On) {
      // The box says visible, the element stores hidden, so the state is reversed.
      SetHiddenPair(Element, Screen, !On);
      // Called without a test, unlike in the helpers above: an empty Then would throw here.
      Then();
    });
  };
  // The font size limit is applied after the visibility has changed and before the page is
  // refreshed, so that the page shows the final size.
  visible(CheckBox_FoldbackClockEnabled, FPrevFold.ClockElement, FScreenFold.ClockElement, [this] {
    LimitClockFontSize();
    RefreshFoldBackAlertsPage();
  });
  visible(CheckBox_FoldbackSIEnabled, FPrevFold.SIElement, FScreenFold.SIElement, [this] {
    LimitServiceIntervalFontSize();
    RefreshFoldBackAlertsPage();
  });
  // The next item is laid out anew when it appears or disappears, before the page shows the
  // result.
  visible(CheckBox_FoldbackNextItemEnabled, FPrevFold.NextItemElement, FScreenFold.NextItemElement, [this] {
    LayoutNextItemElement();
    RefreshFoldBackGeneralPage(GetCurrentPageId());
  });
  visible(CheckBox_LiveNurseryEnabled, FPrevLive.NurseryAlertElement, FScreenLive.NurseryAlertElement, [this] {
    LimitLiveNurseryFontSize();
    RefreshLiveAlertsPage();
  });
  visible(CheckBox_AltOutNurseryEnabled, FPrevAlt.NurseryAlertElement, FScreenAlt.NurseryAlertElement, [this] {
    LimitAltOutNurseryFontSize();
    RefreshAltOutAlertsPage();
  });
  OnCheck(CheckBox_LiveSongCopyrightVisible, [this](bool On) {
    SetHiddenPair(FPrevLive.CopyrightElement, FScreenLive.CopyrightElement, !On);
    SetHiddenPair(FPrevAlt.CopyrightElement, FScreenAlt.CopyrightElement, !On);
    LayoutCopyrightElements();
    RefreshLiveSongPage();
  });

  // Family F: the message layers.
  OnCheck(CheckBox_LiveMessageEnabled, [this](bool On) {
    // The themes are read from the fields at the click, so an on-screen copy made after connecting
    // is included and a missing one is passed as null.
    SetMessageLayerEnabled(FPrevLive.MessageGlobalTheme, FScreenLive.MessageGlobalTheme, On, FLiveMessageAlerts);
    RefreshLiveAlertsPage();
  });
  OnCheck(CheckBox_AltOutMessageEnabled, [this](bool On) {
    SetMessageLayerEnabled(FPrevAlt.MessageGlobalTheme, FScreenAlt.MessageGlobalTheme, On, FAltOutMessageAlerts);
    RefreshAltOutAlertsPage();
  });
  OnCheck(CheckBox_FoldBackMessageEnabled, [this](bool On) {
    SetMessageLayerEnabled(FPrevFold.MessageGlobalTheme, FScreenFold.MessageGlobalTheme, On, FFoldBackMessageAlerts);
    RefreshFoldBackAlertsPage();
  });

  // Family G: options of the alert layers.
  const auto nurseryDelay = [this](ThxTimeEdit* Edit, bool Alt) {
    if (!Edit) return;
    Edit->OnChange = [this, Edit, Alt](ThxComponent*) {
      ThxOutputElements& w = Alt ? FPrevAlt : FPrevLive;
      ThxOutputElements& s = Alt ? FScreenAlt : FScreenLive;
      // The delay is stored in milliseconds: 5 minutes become 300000. The 32-bit value reaches to
      // about 24 days.
      SetAlertThemeOption(w.NurseryGlobalTheme, s.NurseryGlobalTheme, u"Nursery_Attributes", u"Delay", dtInt,
                          ThxVariant::Int(static_cast<int32_t>(Edit->Milliseconds())));
      Alt ? RefreshAltOutAlertsPage() : RefreshLiveAlertsPage();
    };
  };
  nurseryDelay(TimeEdit_LiveNurseryRemoveAfter, false);
  nurseryDelay(TimeEdit_AltOutNurseryRemoveAfter, true);
  // The flag is captured by value, so each handler keeps the output it was made for after the loop
  // has moved on.
  for (bool alt : {false, true}) {
    OnCheck(alt ? CheckBox_AltOutNurseryAutoRemove : CheckBox_LiveNurseryAutoRemove, [this, alt](bool On) {
      ThxOutputElements& w = alt ? FPrevAlt : FPrevLive;
      ThxOutputElements& s = alt ? FScreenAlt : FScreenLive;
      SetAlertThemeOption(w.NurseryGlobalTheme, s.NurseryGlobalTheme, u"Nursery_Attributes", u"Auto_Remove",
                          dtBoolean, ThxVariant::Bool(On));
      alt ? RefreshAltOutAlertsPage() : RefreshLiveAlertsPage();
    });
    OnIndex(alt ? ComboBox_AltOutNurseryLocation : ComboBox_LiveNurseryLocation, [this, alt](int Index) {
      ThxOutputElements& w = alt ? FPrevAlt : FPrevLive;
      ThxOutputElements& s = alt ? FScreenAlt : FScreenLive;
      SetAlertThemeOption(w.NurseryGlobalTheme, s.NurseryGlobalTheme, u"Nursery_Attributes", u"Location", dtByte,
                          ThxVariant::Byte(static_cast<uint8_t>(std::max(Index, 0))));
      // The sample is moved to the new location before the page is refreshed.
      alt ? UpdateAltOutNurserySample() : UpdateLiveNurserySample();
      alt ? RefreshAltOutAlertsPage() : RefreshLiveAlertsPage();
    });
  }
  // The themes are taken as references to the form's pointers, so the handlers see the copies that
  // exist when the user picks a location. Pass fields here, not temporaries.
  const auto messageLocation = [this](ThxComboBox* Combo, ThxPresentation* const& Theme,
                                      ThxPresentation* const& Screen, void (TForm_Options::*Update)()) {
    OnIndex(Combo, [this, &Theme, &Screen, Update](int Index) {
      // The stored value is not the list index: entry 0 stores 0, anything else stores 2, so the
      // second entry gives 2 and not 1.
      SetAlertThemeOption(Theme, Screen, u"Message_Attributes", u"Location", dtByte,
                          ThxVariant::Byte(Index == 0 ? 0 : 2));
      (this->*Update)();
    });
  };
  messageLocation(ComboBox_LiveMessageLocation, FPrevLive.MessageGlobalTheme, FScreenLive.MessageGlobalTheme,
                  &TForm_Options::UpdateLiveMessageAlerts);
  messageLocation(ComboBox_AltOutMessageLocation, FPrevAlt.MessageGlobalTheme, FScreenAlt.MessageGlobalTheme,
                  &TForm_Options::UpdateAltOutMessageAlerts);
  messageLocation(ComboBox_FoldBackMessageLocation, FPrevFold.MessageGlobalTheme, FScreenFold.MessageGlobalTheme,
                  &TForm_Options::UpdateFoldBackMessageAlerts);
  // The slider's position is passed on as the speed without scaling. The theme references follow
  // the same rule as in messageLocation.
  const auto scrollSpeed = [this](ThxTrackBar* Track, ThxPresentation* const& Theme, ThxPresentation* const& Screen,
                                  void (TForm_Options::*Refresh)()) {
    if (!Track) return;
    Track->OnChange = [this, Track, &Theme, &Screen, Refresh](ThxControl*) {
      SetMessageScrollSpeedPair(Theme, Screen, Track->Position());
      (this->*Refresh)();
    };
  };
  scrollSpeed(TrackBar_LiveMessageScrollSpeed, FPrevLive.MessageGlobalTheme, FScreenLive.MessageGlobalTheme,
              &TForm_Options::RefreshLiveAlertsPage);
  scrollSpeed(TrackBar_AltOutMessageScrollSpeed, FPrevAlt.MessageGlobalTheme, FScreenAlt.MessageGlobalTheme,
              &TForm_Options::RefreshAltOutAlertsPage);
  scrollSpeed(TrackBar_FoldBackMessageScrollSpeed, FPrevFold.MessageGlobalTheme, FScreenFold.MessageGlobalTheme,
              &TForm_Options::RefreshFoldBackAlertsPage);

  // Family H: background opacity (a slider and a box each).
  const auto opacity = [this](ThxTrackBar* Track, ThxSpinEdit* Spin, ThxSlideElement* const& Element,
                              ThxSlideElement* const& Screen, void (TForm_Options::*Refresh)()) {
    // The slider and the box are connected independently, so either may be missing. Both write the
    // same property of the same elements, and the refresh afterwards shows the result on the page.
    if (Track)
      Track->OnChange = [this, Track, &Element, &Screen, Refresh](ThxControl*) {
        SetBackgroundOpacity(Element, Screen, Track->Position());
        (this->*Refresh)();
      };
    if (Spin)
      Spin->OnChange = [this, Spin, &Element, &Screen, Refresh](ThxComponent*) {
        // An emptied box is still being typed in: the opacity stays as it is instead of taking
        // whatever Value gives for no text.
        if (Trim(Spin->Text()).empty()) return;
        SetBackgroundOpacity(Element, Screen, Spin->Value());
        (this->*Refresh)();
      };
  };
  // The message and nursery layers of the main and alternate outputs are connected here, for the
  // fold-back output the message layer alone.
  opacity(TrackBar_LiveMessageOpacity, SpinEdit_LiveMessageOpacity, FPrevLive.MessageAlertElement,
          FScreenLive.MessageAlertElement, &TForm_Options::RefreshLiveAlertsPage);
  opacity(TrackBar_LiveNurseryOpacity, SpinEdit_LiveNurseryOpacity, FPrevLive.NurseryAlertElement,
          FScreenLive.NurseryAlertElement, &TForm_Options::RefreshLiveAlertsPage);
  opacity(TrackBar_AltOutMessageOpacity, SpinEdit_AltOutMessageOpacity, FPrevAlt.MessageAlertElement,
          FScreenAlt.MessageAlertElement, &TForm_Options::RefreshAltOutAlertsPage);
  opacity(TrackBar_AltOutNurseryOpacity, SpinEdit_AltOutNurseryOpacity, FPrevAlt.NurseryAlertElement,
          FScreenAlt.NurseryAlertElement, &TForm_Options::RefreshAltOutAlertsPage);
  opacity(TrackBar_FoldBackMessageOpacity, SpinEdit_FoldBackMessageOpacity, FPrevFold.MessageAlertElement,
          FScreenFold.MessageAlertElement, &TForm_Options::RefreshFoldBackAlertsPage);

  // Family I: background colours through the colour picker.
  const auto colour = [this](ThxColorCombo* Combo, ThxColorList* Recent, ThxSlideElement* const& Element,
                             ThxSlideElement* const& Screen, std::function<void()> Refresh) {
    if (!Combo) return;
    // Recent is a bare pointer taken while connecting, so the lists of recent colours must exist
    // before this method runs and must not be replaced while the handlers are in use.
    Combo->OnDropDown = [this, Combo, Recent, &Element, &Screen, Refresh](ThxCustomCombo*) {
      PopupBackgroundColor(Combo, Recent, Element, Screen, Refresh);
    };
  };
  // The clock and the service interval display share one list of recent colours, so a colour
  // picked for one is offered for the other.
  colour(ColorCombo_FoldbackClockBKColor, FFoldBackClockRecentColors.get(), FPrevFold.ClockElement,
         FScreenFold.ClockElement, foldAlerts);
  colour(ColorCombo_FoldbackSIBKColor, FFoldBackClockRecentColors.get(), FPrevFold.SIElement, FScreenFold.SIElement,
         foldAlerts);
  colour(ColorCombo_FoldbackNextItemBKColor, FFoldBackNextItemRecentColors.get(), FPrevFold.NextItemElement,
         FScreenFold.NextItemElement, [this] { RefreshFoldBackGeneralPage(GetCurrentPageId()); });
  colour(ColorCombo_LiveNurseryBKColor, FNurseryAlertRecentColors.get(), FPrevLive.NurseryAlertElement,
         FScreenLive.NurseryAlertElement, [this] { RefreshLiveAlertsPage(); });
  colour(ColorCombo_AltOutNurseryBKColor, FAltOutNurseryAlertRecentColors.get(), FPrevAlt.NurseryAlertElement,
         FScreenAlt.NurseryAlertElement, [this] { RefreshAltOutAlertsPage(); });
  colour(ColorCombo_LiveMessageBKColor, FMessageAlertRecentColors.get(), FPrevLive.MessageAlertElement,
         FScreenLive.MessageAlertElement, [this] { RefreshLiveAlertsPage(); });
  colour(ColorCombo_AltOutMessageBKColor, FAltOutMessageAlertRecentColors.get(), FPrevAlt.MessageAlertElement,
         FScreenAlt.MessageAlertElement, [this] { RefreshAltOutAlertsPage(); });
  colour(ColorCombo_FoldBackMessageBKColor, FMessageAlertRecentColors.get(), FPrevFold.MessageAlertElement,
         FScreenFold.MessageAlertElement, foldAlerts);

  // Family J: the logo boxes change the working copies only.
  OnCheck(CheckBox_LiveLogoEnabled, [this](bool On) {
    if (FPrevLive.GlobalTheme)
      FPrevLive.GlobalTheme->SetGlobalStylePropertyValue(u"P", u"Default_Logo_BK", u"Disabled", dtBoolean,
                                                         ThxVariant::Bool(On));
  });
  OnCheck(CheckBox_AltOutLogoEnabled, [this](bool On) {
    if (FPrevAlt.GlobalTheme)
      FPrevAlt.GlobalTheme->SetGlobalStylePropertyValue(u"P", u"Default_Logo_BK", u"Disabled", dtBoolean,
                                                        ThxVariant::Bool(On));
  });

  // Family K: the copyright information of both outputs.
  const auto copyright = [this](const char16_t* Key, ThxFieldType Type, const ThxVariant& Value) {
    SetElementsStyleOption(FPrevLive.CopyrightElement, FScreenLive.CopyrightElement, u"Song_Copyright_Attributes",
                           Key, Type, Value);
    SetElementsStyleOption(FPrevAlt.CopyrightElement, FScreenAlt.CopyrightElement, u"Song_Copyright_Attributes", Key,
                           Type, Value);
    UpdateCopyrightSamples();
  };
  // The helper is captured by value, as it is a local variable and the handler outlives this
  // method.
  if (Edit_LiveSongCopyrightInfo)
    Edit_LiveSongCopyrightInfo->OnChange = [this, copyright](ThxComponent*) {
      copyright(u"License_Info", dtStr, ThxVariant::Text(Edit_LiveSongCopyrightInfo->Text()));
    };
  OnCheck(CheckBox_CopyrightFirstSlideOnly,
          [copyright](bool On) { copyright(u"First_Slide_Only", dtBoolean, ThxVariant::Bool(On)); });

  // Family L: buttons.
  if (Button_AddServiceInterval)
    Button_AddServiceInterval->OnClick = [this](ThxComponent*) { Frame_ServiceIntervalList->AddInterval(); };
  // Both buttons open the same program, since the display settings concern the whole desktop and
  // not one output. The result is dropped, because the method reports failures to the user itself.
  for (ThxButton* b : {Button_MonitorSetup, Button_AltOutMonitorSetup})
    if (b) b->OnClick = [this](ThxComponent*) { Button_MonitorSetupClick(); };
}

}  // namespace zv
