// The options window: edits the settings of the three outputs (main,
// alternate, fold-back), the service intervals and a few program-wide
// settings on working copies of the main window's eight global themes, and
// shows every change at once on small previews of the outputs and, while
// "Preview Output" is checked, on the real output windows.
//
// Guarantees:
// - The main window's themes are only read until OK, which replaces each
//   by a deep copy of its working copy with a new revision uid; Cancel and
//   every other way of closing leave them untouched and put the real
//   outputs back as the main window's themes place them.
// - Init may run again on the same window after a failure: it first drops
//   what the previous run made, so each element field points into the
//   current copies and every preview holds one copy of each presentation.
// - Refreshers set controls only through their no-change setters, so no
//   change handler runs while a page is filled.
// - A settings write into several themes runs under the update locks of
//   every theme it writes (presentation lock, then an update of its show
//   controller, then an update of the presentation; released in reverse),
//   so a renderer never paints half a change.
//
// Sources: ZVform.Options.VCL.cpp (building the window, navigation, OK and
// closing), .Init.cpp (the working copies and the write paths), .Preview.cpp
// (page switch, preview layouts, screen previews, geometry, transition
// previews), .Pages.cpp (the main, fold-back and advanced refreshers),
// .AltOut.cpp (the alternate output's refreshers), .Samples.cpp (the
// scripture, copyright, nursery and message samples), .Handlers.Fonts.cpp
// (the font and transition buttons and the element size rules), .Handlers.cpp
// (every option control's handler), .Handlers.Geometry.cpp (the output
// monitors, formats, custom rectangles and margins).
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "HX.Geometry.h"
#include "HX.Monitors.h"
#include "HX.PropertySet.h"
#include "ZV.OptionsBase.h"
#include "ZV.OldOptionsImport.h"
#include "ZV.OptionsHost.h"
#include "ZV.PresentationsTypes.h"
#include "ZVform.Base.VCL.h"

namespace zv {

class IhxMainThreadTimer;
class TForm_LiveOutput;
class TFrame_LiveOutput;
class TFrame_ServiceIntervalList;
class ThxButton;
class ThxCaretLine;
class ThxCheckBox;
class ThxColorCombo;
class ThxColorList;
class ThxComboBox;
class ThxEdit;
class ThxHighlightButton;
class ThxLabel;
class ThxMessageAlerts;
class ThxPanel;
class ThxPresentation;
class ThxPresentationWin;
class ThxScrollBox;
class ThxShowController;
class ThxSlide;
class ThxSlideElement;
class ThxSpinEdit;
class ThxTabPanel;
class ThxTimeEdit;
class ThxTrackBar;
class ThxWinControl;

// One run of a sample text: its template text style and its text; a run
// with NewLine true is a line break (no text).
struct ThxSampleRun {
  int32_t Style = 0;
  std::u16string Text;
  bool NewLine = false;
  bool operator==(const ThxSampleRun&) const = default;
};

// What the scripture sample follows.
struct ThxScriptureSampleOptions {
  bool ShowReference = true;
  int32_t ReferenceLocation = 0;  // 0 before each slide, else after
  bool OneVerse = false;          // "One_Verse_Per_Slide" of the main output
  bool OnlyReference = false;
  bool AbbreviateBooks = false;      // "Abbr_Book_Names" of the main output
  bool CompletePassage = false;      // "Show_Complete_Passage" of the main output
};

// The two-verse scripture sample as runs (style 202 reference, 203 verse
// numbers, 201 verse text).
std::vector<ThxSampleRun> ScriptureSampleRuns(const ThxScriptureSampleOptions& Options);
// The copyright sample's first line and the copyright line (style 103).
std::vector<ThxSampleRun> CopyrightSampleRuns(const std::u16string& LicenseInfo);

// The output size a preview lays out for: a rectangle with a side of 0 or
// less (a hand-edited "Width") counts as 1024 x 768 at its top-left corner.
TRect SaneOutputRect(const TRect& Rect);
// The "Custom Position" sizes of a 160 x 120 preview box fitted to the
// output's aspect (the whole box when the aspects agree to two decimals).
TRect FitPreviewBox(int OutputWidth, int OutputHeight);
// The transition-reset interval for a transition of DurationMs: the
// duration plus 750 ms, within 0 and 10 minutes.
uint32_t TransitionResetInterval(int64_t DurationMs);
// The name of the incoming transition of style section "TransitionIn" +
// Section of the slide; "None" without one (or for an unknown uid).
std::u16string TransitionNameOf(ThxSlide* Slide, const std::u16string& Section);

class TForm_Options : public TForm_Base, public IzvPlacedWindow {
 public:
  explicit TForm_Options(ThxComponent* AOwner);
  ~TForm_Options() override;

  void SetHost(IzvOptionsHost* Value) { FHost = Value; }
  IzvOptionsHost* Host() const { return FHost; }

  // Makes the working copies and the previews and fills the first page;
  // false when a copy could not be made (a required element missing).
  bool Init(ThxPresentation* LiveGlobalTheme, ThxPresentation* AltOutGlobalTheme,
            ThxPresentation* FoldBackGlobalTheme, ThxPresentation* NurseryGlobalTheme,
            ThxPresentation* LiveMessageGlobalTheme, ThxPresentation* FoldBackMessageGlobalTheme,
            ThxPresentation* AltOutNurseryGlobalTheme, ThxPresentation* AltOutMessageGlobalTheme);

  void InitTheme() override;
  // The window as the placement store sees it.
  TRect GetNormalRect() const override { return BoundsRect(); }
  void SetNormalRect(const TRect& Rect) override { SetBoundsRect(Rect); }
  TWindowState GetWindowState() const override { return wsNormal; }
  void SetWindowState(TWindowState) override {}
  TRect GetBoundsRect() const override { return BoundsRect(); }
  void SetBoundsRect(const TRect& Rect) override { ThxControl::SetBoundsRect(Rect); }
  void BringToTop() override { BringToFront(); }
  double GetScaleFactor() const override { return ScaledPercent() / 100.0; }
  // The first show restores the placement stored under "Options_Window"
  // and shows the Main Output's General page; every show shows the preview.
  void DoShow() override;
  // Shows the window modally and, once it closed (OK, Cancel, Escape or
  // the close box), puts the real outputs back; the modal result, 1 or 2.
  TModalResult Execute();

  // Carries an older generation's output options (OldOptionsFile, and
  // OldComputerSettingsFile when it exists) into Theme, the built-in global
  // theme of that output; always true. Needs no window
  // (ZVform.Options.VCL.OldOptions.cpp). OnWrite hears each value written.
  static bool CopyOldZevarinthalOptions(ThxPresentation* Theme, ThxOptionsConvertType OptionsConvertType,
                                        const std::string& OldOptionsFile, const std::string& OldComputerSettingsFile,
                                        const TzvOldOptionsWriteEvent& OnWrite = {});

  // ---- Write paths ----------------------------------------------------------
  bool SetGlobalOption(const std::u16string& Group, const std::u16string& Section, const std::u16string& FieldName,
                       ThxFieldType FieldType, const ThxVariant& Value);
  bool SetLiveThemeOption(const std::u16string& Section, const std::u16string& FieldName, ThxFieldType FieldType,
                          const ThxVariant& Value);
  bool SetFoldBackThemeOption(const std::u16string& Section, const std::u16string& FieldName,
                              ThxFieldType FieldType, const ThxVariant& Value);
  void SetOutputMonitorOption(const std::u16string& Prefix, const std::u16string& SubPrefix, int32_t OutputMonitor);
  bool SetElementsStyleOption(ThxSlideElement* Element, ThxSlideElement* ScreenElement, const std::u16string& Section,
                              const std::u16string& FieldName, ThxFieldType FieldType, const ThxVariant& Value);
  static void RefreshElement(ThxSlideElement* Element);
  static void LockPresentation(ThxPresentation* Presentation);
  static void UnlockPresentation(ThxPresentation* Presentation);
  static void LockThemePair(ThxPresentation* Theme, ThxPresentation* ScreenTheme);
  static void UnlockThemePair(ThxPresentation* Theme, ThxPresentation* ScreenTheme);
  void LockAllThemes();
  void UnlockAllThemes();

  // ---- Pages ----------------------------------------------------------------
  void ShowOptionsPage(int PageId);
  int GetCurrentPageId();
  void Button_Click(ThxComponent* Sender);
  void LinkClick(ThxComponent* Sender);
  void HighlightLink(ThxLabel* Label);
  void CheckBox_PreviewClick();

  void RefreshLiveGeneralPage(int PageId);
  void RefreshLiveSongPage();
  void RefreshLiveScripturePage();
  void RefreshLiveAlertsPage();
  void RefreshFoldBackGeneralPage(int PageId);
  void RefreshFoldBackSongPage();
  void RefreshFoldBackScripturePage();
  void RefreshFoldBackAlertsPage();
  void RefreshAdvancedPage();
  void RefreshAltOutGeneralPage(int PageId);
  void RefreshAltOutSongPage();
  void RefreshAltOutScripturePage();
  void RefreshAltOutPresentationPage();
  void RefreshAltOutTransitionsPage();
  void RefreshAltOutAlertsPage();

  // ---- Previews -------------------------------------------------------------
  void LayoutLivePreview(int PageId);
  void LayoutFoldBackPreview(int PageId);
  void LayoutAltOutPreview(int PageId);
  void FitPreviewAspect(const TRect& Fitted);
  void ApplyOutputGeometry(ThxPresentation* Theme, const std::u16string& Name, TForm_LiveOutput* OutputWindow);
  void StartOutputPreview();
  void StopOutputPreview();
  void StartFoldBackOutputPreview();
  void StopFoldBackOutputPreview();
  void StartAltOutOutputPreview();
  void StopAltOutOutputPreview();
  void LiveTransitionChanged();
  void AltOutTransitionChanged();
  void PlayLiveTransitionPreview(ThxPresentationWin* DisplayControl);
  void PlayAltOutTransitionPreview(ThxPresentationWin* DisplayControl);
  void ResetLiveTransitionPreview();
  void ResetAltOutTransitionPreview();
  void SetTransitionGoLiveState(ThxGoLiveState Value) { FTransitionGoLiveState = Value; }
  void SetAltOutTransitionGoLiveState(ThxGoLiveState Value) { FAltOutTransitionGoLiveState = Value; }
  void SetAltOutEnabled(bool Value);
  void SetFoldBackEnabled(bool Value);

  // ---- Samples --------------------------------------------------------------
  void UpdateScriptureSamples(int PageId);
  void BuildScriptureSample(ThxPresentation* Theme, ThxPresentation* Presentation);
  void UpdateCopyrightSamples();
  void UpdateCopyrightSample(ThxPresentation* Presentation);
  void UpdateLiveNurserySample();
  void UpdateAltOutNurserySample();
  void UpdateLiveMessageAlerts();
  void UpdateAltOutMessageAlerts();
  void UpdateFoldBackMessageAlerts();
  void LiveMessageAlertsChanged();
  void FoldBackMessageAlertsChanged();
  void AltOutMessageAlertsChanged();
  // The message font popup changed the message element: a "Font_Size" of
  // text style 600 above 0.25 is cut to 0.25, then the queue goes on again.
  void LiveMessageFontChanged();
  void AltOutMessageFontChanged();
  void FoldBackMessageFontChanged();
  // The background colour picker chose a colour for the message element.
  void LiveMessageColorChanged(TColor Color);
  void AltOutMessageColorChanged(TColor Color);
  void FoldBackMessageColorChanged(TColor Color);

  // ---- Font buttons and size rules (ZVform.Options.VCL.Handlers.Fonts.cpp) ----
  // Every font button drops its font options popup down, every transition
  // button its transition options popup (the constructor connects them).
  void ConnectFontButtons();
  void ConnectTransitionButtons();
  void FontButtonDropDown(ThxButton* Button, const std::vector<ThxSlideElement*>& Elements, int Style,
                          int BaseStyle, int Horz, int Vert, bool Margins, bool Formatting, bool AutoSize, bool Reset,
                          std::function<void()> Changed);
  // "Font_Size" of Style := that of BaseStyle x its "Font_Relative_Size".
  void ApplyRelativeFontSize(ThxSlideElement* Element, ThxSlideElement* ScreenElement, int Style, int BaseStyle);
  void ApplyLiveDefaultFont();
  void ApplyAltOutDefaultFont();
  void ApplyFoldBackDefaultFont();
  void ApplyLiveSongFont();
  void ApplyAltOutSongFont();
  void ApplyFoldBackSongFont();
  void ApplyLiveScriptureFont();
  void ApplyAltOutScriptureFont();
  void ApplyFoldBackScriptureFont();
  // Styles 303 to 309 become copies of the working element's 302.
  void CopyLiveContentStyles();
  void CopyAltOutContentStyles();
  void LimitLiveNurseryFontSize();
  void LimitAltOutNurseryFontSize();
  void LimitClockFontSize();
  void LimitServiceIntervalFontSize();
  // The next-item element at the bottom, one or two lines of its font high.
  void LayoutNextItemElement();
  // The copyright elements at the bottom, twice their font size high.
  void LayoutCopyrightElements();
  // A "Font_Size" of Style above Limit (or not a number) is cut to Limit in
  // both elements; Size is the size kept. True when it was cut.
  bool LimitStyleFontSize(ThxSlideElement* Element, ThxSlideElement* ScreenElement, int Style, double Limit,
                          float& Size);
  void PopupLiveTransition(ThxButton* Button, const std::u16string& Section);
  void PopupAltOutTransition(ThxButton* Button, const std::u16string& Section);

  // ---- Option handlers (ZVform.Options.VCL.Handlers.cpp) ----------------------
  // Every option control's handler (the constructor connects them).
  void ConnectOptionHandlers();
  bool SetAltOutThemeOption(const std::u16string& Section, const std::u16string& FieldName, ThxFieldType FieldType,
                            const ThxVariant& Value);
  bool SetElementsTextStyleOption(ThxSlideElement* Element, ThxSlideElement* ScreenElement, int Style,
                                  const std::u16string& FieldName, ThxFieldType FieldType, const ThxVariant& Value);
  static void LockElementPair(ThxSlideElement* Element, ThxSlideElement* ScreenElement);
  static void UnlockElementPair(ThxSlideElement* Element, ThxSlideElement* ScreenElement);
  // The working element's Hidden, then the on-screen one's to the same.
  static void SetHiddenPair(ThxSlideElement* Element, ThxSlideElement* ScreenElement, bool Hidden);
  static void SetAlertThemeOption(ThxPresentation* Theme, ThxPresentation* ScreenTheme, const std::u16string& Section,
                                  const std::u16string& FieldName, ThxFieldType FieldType, const ThxVariant& Value);
  // "Background"/"Opacity" of both elements, under the pair's locks.
  static void SetBackgroundOpacity(ThxSlideElement* Element, ThxSlideElement* ScreenElement, int Value);
  // 0.06 (or 0) into the reference style's top and bottom (Indent: left
  // and right) margins.
  void SetReferenceMargins(ThxSlideElement* Element, ThxSlideElement* ScreenElement, bool Checked, bool Indent);
  // The minimum font size in points as a fraction of the live preview's
  // height; false (nothing written) for text that is no integer or a
  // preview of no height.
  bool SpinEdit_LiveMinFontSizeChange();
  void RefreshLiveTextElements();
  void CheckBox_FoldbackNextItemTwoLinesClick();
  // Starts the desktop's display settings program; false (and a message)
  // when there is none or it cannot start.
  bool Button_MonitorSetupClick();

  // ---- Output selection handlers (ZVform.Options.VCL.Handlers.Geometry.cpp) -
  // Which: 0 main output, 1 alternate output, 2 fold-back.
  void ConnectGeometryHandlers();
  void SelectOutputMonitor(int Which);
  // The key (alpha) or, with Preview, the NDI preview monitor of the main
  // or alternate output.
  void SelectKeyMonitor(int Which, bool Preview);
  void SelectOutputFormat(int Which);
  // All four custom values (the output moves to the custom position); false
  // and the stored size back in the box for a width or height <= 0.
  bool CustomPositionChange(int Which, ThxSpinEdit* Sender);
  // Key of the margin box that changed; false (nothing stored) over a
  // target side of 0 or an empty box.
  bool ScreenMarginChange(int Which, ThxSpinEdit* Sender, const std::u16string& Key);

  // ---- OK and closing -------------------------------------------------------
  void Button_OKClick();
  // Cancel, Escape or the close box outside a modal run: modal result 2,
  // then FormClose.
  void CloseWithCancel();
  // The window closed: its placement is stored, the real outputs go back
  // and the host hears of it.
  void FormClose();

  // ---- State, for the main window, the probe and the tests ------------------
  ThxPresentation* PrevLiveGlobalTheme() const { return FPrevLiveGlobalTheme; }
  ThxPresentation* PrevAltOutGlobalTheme() const { return FPrevAltOutGlobalTheme; }
  ThxPresentation* PrevFoldBackGlobalTheme() const { return FPrevFoldBackGlobalTheme; }
  ThxPresentation* PrevLivePresentation() const { return FPrevLivePresentation; }
  ThxPresentation* PrevAltOutPresentation() const { return FPrevAltOutPresentation; }
  ThxPresentation* PrevFoldBackPresentation() const { return FPrevFoldBackPresentation; }
  ThxPresentation* PrevLiveMessagePresentation() const { return FPrevLiveMessagePresentation; }
  ThxSlideElement* PrevLiveScriptureElement() const { return FPrevLiveScriptureElement; }
  ThxSlideElement* PrevLiveCopyrightElement() const { return FPrevLiveCopyrightElement; }
  ThxSlideElement* PrevLiveMessageAlertElement() const { return FPrevLive.MessageAlertElement; }
  ThxSlideElement* PrevFoldBackClockElement() const { return FPrevFoldBackClockElement; }
  bool FoldBackEnabled() const { return FFoldBackEnabled; }
  bool AltOutEnabled() const { return FAltOutEnabled; }
  int CustomIdx() const { return FCustomIdx; }
  int NewTekIdx() const { return FNewTekIdx; }
  int LiveTargetWidth() const { return FLiveTargetWidth; }
  int LiveTargetHeight() const { return FLiveTargetHeight; }
  bool PreviewLiveOutput() const { return FPreviewLiveOutput; }
  const std::shared_ptr<ThxMessageAlerts>& LiveMessageAlerts() const { return FLiveMessageAlerts; }
  const std::shared_ptr<ThxMessageAlerts>& FoldBackMessageAlerts() const { return FFoldBackMessageAlerts; }
  const std::shared_ptr<ThxMessageAlerts>& AltOutMessageAlerts() const { return FAltOutMessageAlerts; }
  IhxMainThreadTimer* TimerTransitionReset() const { return Timer_TransitionReset.get(); }
  IhxMainThreadTimer* TimerAltOutTransitionReset() const { return Timer_AltOutTransitionReset.get(); }
  // The last scripture sample built for a presentation (empty before).
  const std::vector<ThxSampleRun>& LastScriptureSample() const { return FLastScriptureSample; }
  const std::vector<ThxSampleRun>& LastCopyrightSample() const { return FLastCopyrightSample; }
  // Every named control of the window (for the probe's listing).
  std::vector<ThxControl*> NamedControlsOf(int PageId);
  // The caption shown beside a control, or above a group of them (empty
  // when it has none of its own).
  std::u16string CaptionOf(const std::u16string& ControlName) const;

  // ---- Controls -------------------------------------------------------------
  ThxPanel* Panel_Main;
  ThxPanel* Panel_Buttons;
  ThxPanel* Panel_Left;
  ThxPanel* Panel_Menu;
  ThxHighlightButton *Button_General, *Button_AltOut, *Button_Foldback, *Button_ServiceIntervals, *Button_Advanced;
  ThxPanel* Panel_PreviewMain;
  ThxPanel* Panel_PreviewAspect;
  ThxPanel* ImagePanel_Preview;
  TFrame_LiveOutput *Frame_PreviewLive, *Frame_PreviewFoldback, *Frame_PreviewAltOut;
  ThxPanel* Panel_Options;
  ThxTabPanel* TabPanel_Options;
  ThxPanel *TabPanel_Live_Options, *TabPanel_AltOut_Options, *TabPanel_FoldBack_Options;
  ThxScrollBox *ScrollBox_ServiceIntervals, *ScrollBox_Advanced;
  ThxTabPanel *TabPanel_Live_Option_Items, *TabPanel_AltOut_Option_Items, *TabPanel_FoldBack_Option_Items;
  ThxPanel *Panel_LiveLinks, *Panel_AltOutLinks, *Panel_FoldBackLinks;
  ThxLabel *Label_Live_General, *Label_Live_Song, *Label_Live_Scripture, *Label_Live_Presentation,
      *Label_Live_Transitions, *Label_Live_Alerts;
  ThxLabel *Label_AltOut_General, *Label_AltOut_Songs, *Label_AltOut_Scripture, *Label_AltOut_Presentation,
      *Label_AltOut_Transitions, *Label_AltOut_Alerts;
  ThxLabel *Label_Foldback_General, *Label_Foldback_Song, *Label_Foldback_Scripture,
      *Label_Foldback_AlertsAndClocks;
  ThxCaretLine *CaretLine_Live, *CaretLine_AltOut, *CaretLine_FoldBack;
  ThxButton *Button_OK, *Button_Cancel;
  ThxCheckBox* CheckBox_Preview;

  // Main output, General (100).
  ThxPanel *Panel_LiveOutputLeft, *Panel_LiveAlphaChannel, *Panel_LiveNewTekFormat, *Panel_LiveCustomPosition,
      *Panel_LiveMarginsInner, *Panel_LiveLogo;
  ThxComboBox *ComboBox_SelectLiveMonitor, *ComboBox_LiveAlphaChannel, *ComboBox_NewTekOutputFormat,
      *ComboBox_SelectPreviewMonitor;
  ThxLabel* Label_SelectPreviewMonitor;
  ThxSpinEdit *SpinEdit_LiveCustomLeft, *SpinEdit_LiveCustomTop, *SpinEdit_LiveCustomWidth,
      *SpinEdit_LiveCustomHeight;
  ThxSpinEdit *SpinEdit_LiveMarginLeft, *SpinEdit_LiveMarginTop, *SpinEdit_LiveMarginBottom,
      *SpinEdit_LiveMarginRight;
  ThxButton *Button_MonitorSetup, *Button_LiveDefaultFont;
  ThxCheckBox* CheckBox_LiveLogoEnabled;
  // Main output, Song (101).
  ThxButton *Button_LiveSongFont, *Button_LiveSongLabelFont, *Button_LiveSongLabelColors,
      *Button_LiveSongCopyrightFont;
  ThxCheckBox *CheckBox_LiveSongShowLabels, *CheckBox_LiveSongCopyrightVisible, *CheckBox_CopyrightFirstSlideOnly;
  ThxLabel* Label_LiveSongCopyrightInfo;
  ThxEdit* Edit_LiveSongCopyrightInfo;
  // Main output, Scripture (102).
  ThxPanel *Panel_LiveScriptureInner, *Panel_LiveScriptureShowReference;
  ThxCheckBox *CheckBox_LiveScriptureEnabled, *CheckBox_LiveScriptureFlow, *CheckBox_LiveScriptureBreakOnNewVerse,
      *CheckBox_LiveScriptureShowVesreNumbers, *CheckBox_LiveScriptureShowReference, *CheckBox_LiveScriptureRefIndent,
      *CheckBox_LiveScriptureReferenceSpace, *CheckBox_LiveScriptureAbbreviateBookNames,
      *CheckBox_LiveScriptureShowCompletePassage, *CheckBox_LiveScriptureOnlyShowReference;
  ThxButton *Button_LiveScriptureFont, *Button_LiveScriptureVerseFont, *Button_LiveScriptureReferenceFont;
  ThxLabel* Label_LiveScriptureMinFontSize;
  ThxSpinEdit* SpinEdit_LiveMinFontSize;
  ThxComboBox* ComboBox_LiveScriptureRefLocation;
  // Main output, Presentation (103) and Transitions (104).
  ThxButton *Button_LivePresentationTitleFont, *Button_LivePresentationSubTitleFont,
      *Button_LivePresentationContentFont;
  ThxLabel *Label_TransitionSlide, *Label_TransitionBlack, *Label_TransitionClear, *Label_TransitionLogo;
  ThxButton *Button_TransitionSlide, *Button_TransitionBlack, *Button_TransitionClear, *Button_TransitionLogo;
  // Main output, Alerts (105).
  ThxPanel* Panel_Live_Alerts;
  ThxCheckBox *CheckBox_LiveNurseryEnabled, *CheckBox_LiveNurseryAutoRemove, *CheckBox_LiveMessageEnabled;
  ThxButton *Button_LiveNurseryFont, *Button_LiveMessageFont;
  ThxColorCombo *ColorCombo_LiveNurseryBKColor, *ColorCombo_LiveMessageBKColor;
  ThxComboBox *ComboBox_LiveNurseryLocation, *ComboBox_LiveMessageLocation;
  ThxTimeEdit* TimeEdit_LiveNurseryRemoveAfter;
  ThxTrackBar *TrackBar_LiveNurseryOpacity, *TrackBar_LiveMessageOpacity, *TrackBar_LiveMessageScrollSpeed;
  ThxSpinEdit *SpinEdit_LiveNurseryOpacity, *SpinEdit_LiveMessageOpacity;

  // Alternate output, General (600).
  ThxPanel *Panel_AltOutOutputLeft, *Panel_SelectAltOutOutputMonitor, *Panel_AltOutAlphaChannel,
      *Panel_AltOutNewTekFormat, *Panel_AltOutCustomPosition, *Panel_AltOutMarginsInner;
  ThxComboBox *ComboBox_SelectAltOutMonitor, *ComboBox_AltOutAlphaChannel, *ComboBox_AltOutNewTekOutputFormat,
      *ComboBox_AltOutSelectPreviewMonitor;
  ThxSpinEdit *SpinEdit_AltOutCustomLeft, *SpinEdit_AltOutCustomTop, *SpinEdit_AltOutCustomWidth,
      *SpinEdit_AltOutCustomHeight;
  ThxSpinEdit *SpinEdit_AltOutMarginLeft, *SpinEdit_AltOutMarginTop, *SpinEdit_AltOutMarginBottom,
      *SpinEdit_AltOutMarginRight;
  ThxButton *Button_AltOutMonitorSetup, *Button_AltOutDefaultFont;
  ThxCheckBox *CheckBox_AltOutEnabled, *CheckBox_AltOutLogoEnabled;
  // Alternate output, Song (601), Scripture (602), Presentation (603), Transitions (604).
  ThxPanel *Panel_AltOutSong, *Panel_AltOutScripture, *Panel_AltOutScriptureInner,
      *Panel_AltOutScriptureShowReference, *Panel_AltOutPresentation, *Panel_AltOutTransitionOptionsInner;
  ThxButton *Button_AltOutSongFont, *Button_AltOutSongLabelFont;
  ThxCheckBox* CheckBox_AltOutSongShowLabels;
  ThxButton *Button_AltOutScriptureFont, *Button_AltOutScriptureVerseFont, *Button_AltOutScriptureReferenceFont;
  ThxCheckBox *CheckBox_AltOutScriptureShowVerseNumbers, *CheckBox_AltOutScriptureShowReference,
      *CheckBox_AltOutScriptureRefIndent, *CheckBox_AltOutScriptureReferenceSpace,
      *CheckBox_AltOutScriptureOnlyShowReference;
  ThxComboBox* ComboBox_AltOutScriptureRefLocation;
  ThxButton *Button_AltOutPresentationTitleFont, *Button_AltOutPresentationSubTitleFont,
      *Button_AltOutPresentationContentFont;
  ThxLabel* Label_AltOutTransitionLogo;
  ThxButton *Button_AltOutTransitionSlide, *Button_AltOutTransitionBlack, *Button_AltOutTransitionClear,
      *Button_AltOutTransitionLogo;
  // Alternate output, Alerts (605).
  ThxPanel* Panel_AltOut_Alerts;
  ThxCheckBox *CheckBox_AltOutNurseryEnabled, *CheckBox_AltOutNurseryAutoRemove, *CheckBox_AltOutMessageEnabled;
  ThxButton *Button_AltOutNurseryFont, *Button_AltOutMessageFont;
  ThxColorCombo *ColorCombo_AltOutNurseryBKColor, *ColorCombo_AltOutMessageBKColor;
  ThxComboBox *ComboBox_AltOutNurseryLocation, *ComboBox_AltOutMessageLocation;
  ThxTimeEdit* TimeEdit_AltOutNurseryRemoveAfter;
  ThxTrackBar *TrackBar_AltOutNurseryOpacity, *TrackBar_AltOutMessageOpacity, *TrackBar_AltOutMessageScrollSpeed;
  ThxSpinEdit *SpinEdit_AltOutNurseryOpacity, *SpinEdit_AltOutMessageOpacity;

  // Fold-back, General (200).
  ThxCheckBox* CheckBox_FoldBackEnabled;
  ThxPanel *Panel_SelectFoldbackOutputMonitorInner, *Panel_FoldbackCustomPosition, *Panel_FoldbackMarginsInner,
      *Panel_FoldBackNewTekFormat;
  ThxComboBox *ComboBox_SelectFoldbackMonitor, *ComboBox_FoldBackNewTekOutputFormat;
  ThxSpinEdit *SpinEdit_FoldbackCustomLeft, *SpinEdit_FoldbackCustomTop, *SpinEdit_FoldbackCustomWidth,
      *SpinEdit_FoldbackCustomHeight;
  ThxSpinEdit *SpinEdit_FoldbackMarginLeft, *SpinEdit_FoldbackMarginTop, *SpinEdit_FoldbackMarginBottom,
      *SpinEdit_FoldbackMarginRight;
  ThxButton *Button_FoldBackDefaultFont, *Button_FoldbackNextItemFont;
  ThxCheckBox *CheckBox_FoldbackNextItemEnabled, *CheckBox_FoldbackNextItemTwoLines;
  ThxColorCombo* ColorCombo_FoldbackNextItemBKColor;
  ThxLabel* Label_FoldbackNextItemBKColor;
  // Fold-back, Song (201) and Scripture (202).
  ThxPanel *Panel_FoldbackSong, *Panel_FoldbackScripture, *Panel_FoldBackScriptureInner,
      *Panel_FoldBackScriptureShowReference;
  ThxButton *Button_FoldbackSongFont, *Button_FoldbackSongLabelFont;
  ThxCheckBox* CheckBox_FoldbackSongShowLabels;
  ThxCheckBox *CheckBox_FoldbackScriptureEnabled, *CheckBox_FoldBackScriptureShowVesreNumbers,
      *CheckBox_FoldBackScriptureShowReference, *CheckBox_FoldBackScriptureRefIndent,
      *CheckBox_FoldBackScriptureReferenceSpace, *CheckBox_FoldbackScriptureOnlyShowReference;
  ThxButton *Button_FoldBackScriptureFont, *Button_FoldBackScriptureVerseFont,
      *Button_FoldBackScriptureReferenceFont;
  ThxComboBox* ComboBox_FoldBackScriptureRefLocation;
  // Fold-back, Alerts and Clocks (203).
  ThxPanel* Panel_FoldbackMiscOptions;
  ThxCheckBox *CheckBox_FoldbackClockEnabled, *CheckBox_FoldbackSIEnabled, *CheckBox_SIAllowOverrun,
      *CheckBox_FoldBackMessageEnabled;
  ThxButton *Button_FoldbackClockFont, *Button_FoldbackSIFont, *Button_FoldBackMessageFont;
  ThxColorCombo *ColorCombo_FoldbackClockBKColor, *ColorCombo_FoldbackSIBKColor, *ColorCombo_FoldBackMessageBKColor;
  ThxComboBox *ComboBox_FoldbackClockLocation, *ComboBox_FoldBackClockFormat, *ComboBox_FoldbackSILocation,
      *ComboBox_FoldBackSIFormat, *ComboBox_FoldBackMessageLocation;
  ThxEdit* Edit_FoldBackClockCustomFormat;
  ThxTrackBar *TrackBar_FoldBackMessageOpacity, *TrackBar_FoldBackMessageScrollSpeed;
  ThxSpinEdit* SpinEdit_FoldBackMessageOpacity;

  // Service intervals (500) and Advanced (300).
  TFrame_ServiceIntervalList* Frame_ServiceIntervalList;
  ThxButton* Button_AddServiceInterval;
  ThxPanel *Panel_Advanced, *Panel_RemoteControlName;
  ThxCheckBox *CheckBox_AdvancedShowLive, *CheckBox_AdvancedAutoAdvance, *CheckBox_UserPowerPointViewer,
      *CheckBox_AdvancedUsePreferredDVDVideoCodecs, *CheckBox_AdvancedPreventDVDSpinDown, *CheckBox_DisableShrinkFilter,
      *CheckBox_AdvancedScheduleFilePackFiles, *CheckBox_EnableRemoteControl;
  ThxLabel* Label_PowrPointViewerWarn;
  ThxButton *Button_FontFallbacksOptions, *Button_Superfonts;
  ThxEdit* Edit_RemoteControlName;

 private:
  struct TWorking;
  void BuildWindow();
  void BuildLivePages();
  void BuildAltOutPages();
  void BuildFoldBackPages();
  void BuildOtherPages();
  void BuildAlertsControls(bool Alt);
  // The captions of the controls that show none themselves, each beside
  // its control (ZVform.Options.VCL.Captions.cpp).
  void CaptionControls();
  std::map<std::u16string, ThxLabel*> FCaptions;
  void FormCreate();
  void FillMonitorLists();
  void DropWorkingCopies();
  bool CopyOutputScreens(TForm_LiveOutput* Output, TFrame_LiveOutput* Preview);
  // The layer's first presentation themed with a new working copy of
  // GlobalTheme, live on its first slide.
  ThxPresentation* MakeLayerCopy(ThxShowController* Layer, ThxPresentation* GlobalTheme,
                                 ThxPresentation*& Presentation);
  // A new sample presentation of the options theme type for the controller,
  // themed with a working copy of GlobalTheme.
  template <class TTheme>
  ThxPresentation* MakeSampleCopy(ThxShowController* Controller, ThxPresentation* GlobalTheme,
                                  ThxPresentation*& WorkingTheme);
  void LookUpLiveElements(ThxPresentation* Theme, bool Alt, bool Screen, bool Check);
  void LookUpFoldBackElements(ThxPresentation* Theme, bool Screen, bool CheckRequired);
  void RefreshTransitionButtons();
  // One output's General refresh (main or alternate).
  void RefreshOutputGeneral(bool Alt, int PageId);
  void RefreshAlertsPageOf(bool Alt);
  void LayoutPreview(TFrame_LiveOutput* Frame, const TRect& Output, bool Fit, bool Halve,
                     const std::u16string& MarginsSection, bool NDI);
  // The output's rectangle: the NDI format's size at the desktop's corner,
  // else the custom-position spin edits (main and alternate) or the stored
  // monitor or rectangle (FromMonitor).
  TRect OutputRectOf(const std::u16string& Prefix, bool FromMonitor, bool NDIAllowed, bool& NDI, bool Live);
  // A copy of an output's black or logo screen made by Into (null for null).
  static ThxPresentation* CopyScreen(ThxShowController* Into, ThxPresentation* From);
  void SetSampleSlides(int PageId);
  void CapMessageFont(ThxSlideElement* Element, ThxSlideElement* ScreenElement);
  void ApplyRelativeFonts(ThxSlideElement* Song, ThxSlideElement* ScreenSong, ThxSlideElement* Scripture,
                          ThxSlideElement* ScreenScripture);
  void CopyContentStyles(ThxSlideElement* Element, ThxSlideElement* ScreenElement);
  void MoveToBottom(ThxSlideElement* Element, ThxSlideElement* ScreenElement, float Height);
  void LayoutCopyrightPair(ThxSlideElement* Element, ThxSlideElement* ScreenElement);
  int StoredMonitorNumber(const std::u16string& Prefix, const std::u16string& SubPrefix);
  void OutputChanged(int Which);
  static void SetMessageLayerEnabled(ThxPresentation* Theme, ThxPresentation* ScreenTheme, bool Enabled,
                                     const std::shared_ptr<ThxMessageAlerts>& Queue);
  static void SetMessageScrollSpeedPair(ThxPresentation* Theme, ThxPresentation* ScreenTheme, int Speed);
  void PopupBackgroundColor(ThxColorCombo* Combo, ThxColorList* Recent, ThxSlideElement* const& Element,
                            ThxSlideElement* const& ScreenElement, std::function<void()> Refresh);
  void SetMessageColor(ThxSlideElement* Element, ThxSlideElement* ScreenElement, TColor Color);
  void StopLayerOnScreen(ThxPresentation*& Presentation, ThxPresentation*& Theme,
                         const std::shared_ptr<ThxMessageAlerts>& Queue);
  void StartScreenPreviewOf(bool Alt);
  void StopScreenPreviewOf(bool Alt);
  void PlayTransitionPreview(bool Alt, ThxPresentationWin* DisplayControl);
  void ResetTransitionPreview(bool Alt);
  TForm_LiveOutput* LiveOutputWindow() const;
  TForm_LiveOutput* AltOutputWindow() const;
  TForm_LiveOutput* FoldBackOutputWindow() const;
  bool ShowLiveChecked() const;
  ThxPresentationWin* PreviewWin(TFrame_LiveOutput* Frame) const;

  IzvOptionsHost* FHost = nullptr;
  bool FAlphaSideBySide = false, FAlphaSideBySideAlt = false;
  ThxGoLiveState FTransitionGoLiveState = lsSlide, FAltOutTransitionGoLiveState = lsSlide;
  bool FTran2 = false, FAltOutTran2 = false;
  bool FLiveLogoPresentation = false, FAltOutLogoPresentation = false;

  // Borrowed from the main window.
  ThxPresentation *FLiveGlobalTheme = nullptr, *FAltOutGlobalTheme = nullptr, *FFoldBackGlobalTheme = nullptr,
                  *FNurseryGlobalTheme = nullptr, *FLiveMessageGlobalTheme = nullptr,
                  *FFoldBackMessageGlobalTheme = nullptr, *FAltOutNurseryGlobalTheme = nullptr,
                  *FAltOutMessageGlobalTheme = nullptr;

  // Working copies (owned by the previews' controllers).
 public:
  // The element fields of the main or alternate output's working (Prev) or
  // on-screen (Screen) themes.
  struct ThxOutputElements {
    ThxSlide* ThemeSlide = nullptr;
    ThxPresentation *NurseryPresentation = nullptr, *MessagePresentation = nullptr, *Presentation = nullptr;
    ThxPresentation *GlobalTheme = nullptr, *NurseryGlobalTheme = nullptr, *MessageGlobalTheme = nullptr;
    ThxSlideElement *DefaultElement = nullptr, *SongElement = nullptr, *ScriptureElement = nullptr,
                    *TitleElement = nullptr, *SubTitleElement = nullptr, *PresentationElement = nullptr,
                    *CopyrightElement = nullptr, *NurseryAlertElement = nullptr, *MessageAlertElement = nullptr;
    ThxPresentation *BlackSav = nullptr, *LogoSav = nullptr;
  };
  struct ThxFoldBackElements {
    ThxPresentation *Presentation = nullptr, *GlobalTheme = nullptr, *MessagePresentation = nullptr,
                    *MessageGlobalTheme = nullptr;
    ThxSlideElement *ContentElement = nullptr, *SongElement = nullptr, *ScriptureElement = nullptr,
                    *NextItemElement = nullptr, *ClockElement = nullptr, *SIElement = nullptr,
                    *MessageAlertElement = nullptr, *TargetElement = nullptr;
  };
  const ThxOutputElements& PrevLive() const { return FPrevLive; }
  const ThxOutputElements& PrevAltOut() const { return FPrevAlt; }
  const ThxFoldBackElements& PrevFoldBack() const { return FPrevFold; }
  const ThxOutputElements& ScreenLive() const { return FScreenLive; }
  const ThxOutputElements& ScreenAltOut() const { return FScreenAlt; }
  const ThxFoldBackElements& ScreenFoldBack() const { return FScreenFold; }

 private:
  // The nursery and message layers of the main or alternate preview.
  void MakeLayerCopies(ThxOutputElements& Elements, ThxPresentationWin* Win, ThxPresentation* NurseryTheme,
                       ThxPresentation* MessageTheme);
  ThxOutputElements FPrevLive, FPrevAlt, FScreenLive, FScreenAlt;
  ThxFoldBackElements FPrevFold, FScreenFold;
  // Aliases the Parts' names use.
  ThxPresentation*& FPrevLiveGlobalTheme = FPrevLive.GlobalTheme;
  ThxPresentation*& FPrevLivePresentation = FPrevLive.Presentation;
  ThxPresentation*& FPrevLiveMessagePresentation = FPrevLive.MessagePresentation;
  ThxSlideElement*& FPrevLiveScriptureElement = FPrevLive.ScriptureElement;
  ThxSlideElement*& FPrevLiveCopyrightElement = FPrevLive.CopyrightElement;
  ThxPresentation*& FPrevAltOutGlobalTheme = FPrevAlt.GlobalTheme;
  ThxPresentation*& FPrevAltOutPresentation = FPrevAlt.Presentation;
  ThxPresentation*& FPrevFoldBackGlobalTheme = FPrevFold.GlobalTheme;
  ThxPresentation*& FPrevFoldBackPresentation = FPrevFold.Presentation;
  ThxSlideElement*& FPrevFoldBackClockElement = FPrevFold.ClockElement;

  bool FAltOutEnabled = false;
  std::shared_ptr<ThxMessageAlerts> FLiveMessageAlerts, FFoldBackMessageAlerts, FAltOutMessageAlerts;
  int FLiveTargetHeight = 768, FLiveTargetWidth = 1024, FFoldBackTargetWidth = 1024, FFoldBackTargetHeight = 768,
      FAltOutTargetWidth = 1024, FAltOutTargetHeight = 768;
  bool FPreviewLiveOutput = false, FPreviewAltOutOutput = false, FPreviewFoldBackOutput = false;
  bool FIEnabledLiveWin = false;
  bool FFoldBackEnabled = false;
  int FLastFoldBackClockFormatIndex = -1;
  int FCustomIdx = 0, FNewTekIdx = 0;
  int FAlphaCustomIdx = -1, FAlphaCustomIdxAlt = -1, FPreviewCustomIdx = -1, FPreviewCustomIdxAlt = -1;
  std::unique_ptr<ThxColorList> FFoldBackClockRecentColors, FFoldBackNextItemRecentColors, FNurseryAlertRecentColors,
      FMessageAlertRecentColors, FAltOutMessageAlertRecentColors, FAltOutNurseryAlertRecentColors;
  std::shared_ptr<IhxMainThreadTimer> Timer_TransitionReset, Timer_AltOutTransitionReset;
  std::vector<ThxSampleRun> FLastScriptureSample, FLastCopyrightSample;
  bool FShownOnce = false;
  // LockAllThemes' nesting, and what its outermost call locked.
  int FLockAllDepth = 0;
  std::vector<ThxPresentation*> FAllThemesLocked;
  std::vector<ThxShowController*> FAllThemesTaken;
};

}  // namespace zv
