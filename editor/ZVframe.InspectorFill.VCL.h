// The inspector's fill page: one fill of the selected slides, the slide
// background (section "SlideBackground") or the background of the selected
// elements ("Background"). The frame holds no fill of its own: it shows the
// inspector's style properties (a key mixed across the selection shows its
// mixed state), writes each change into them and has the presentation apply
// the fill to every selected slide. Every change is bracketed by the
// before and after events (the after event fires also when the change
// raises), through which the inspector records one named undo step.
//
// Choosing a style writes the defaults it needs when they are absent
// (opacity 100, blue 0x00FF0000, gradient angle 0, not mirrored, blue to
// black, automatic aspect). Choosing a media item reads its library row
// through the loader's media dataset list; a row that is gone, or a feed
// without its feed-type or device row, writes nothing.
//
// Every write runs inside the show controller's BeginUpdate/EndUpdate of
// the current presentation's list. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "HXframe.Base.VCL.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.PresentationsTypes.h"

namespace zv {

class ThxCheckBox;
class ThxColorCombo;
class ThxColorList;
class ThxComboBox;
class ThxCustomButton;
class ThxCustomCombo;
class ThxPanel;
class ThxPresentation;
class ThxPropertySet;
class ThxShowController;
class ThxSpeedButton;
class ThxSpinDial;
class ThxSpinEdit;
class ThxSQLDB;
class ThxTabPanel;
class ThxTrackBar;
class TFrame_PopupMediaSelector;

using TFrame_InspectorFillBeforePropertyChange =
    std::function<void(ThxComponent* Sender, const std::u16string& PropertyCaption)>;

class TFrame_InspectorFill : public TFrame_Base {
 public:
  explicit TFrame_InspectorFill(ThxComponent* AOwner);
  ~TFrame_InspectorFill() override;

  // Once per frame right after creation; the first call makes the media
  // popup (background media only). The popup opens its library when it
  // first drops down, so an unreadable library never keeps the inspector
  // from opening.
  void Init(ThxFillSection FillSection, const TRect& OutputSize, int64_t UserID);
  // The same over given folders (the media popup's library and cache).
  void Init(ThxFillSection FillSection, const TRect& OutputSize, int64_t UserID, const std::string& ResourcePath,
            const std::string& DataPath, const std::string& LocalDataCache);
  // Shows the fill of StyleProperties; nothing is written.
  void UpdateUI(ThxPresentation* CurrentPresentation, ThxPropertySet* StyleProperties, bool Enabled);

  ThxPresentation* CurrentPresentation() const { return FCurrentPresentation; }
  void SetCurrentPresentation(ThxPresentation* Value) { FCurrentPresentation = Value; }
  const std::u16string& SectionName() const { return FSectionName; }
  ThxFillSection FillSection() const { return FFillSection; }
  ThxColorList* ColorThemeColors() const { return FColorThemeColors.get(); }
  ThxColorList* GradientThemeColors() const { return FGradientThemeColors.get(); }
  ThxColorList* ColorRecentColors() const { return FColorRecentColors.get(); }
  ThxColorList* GradientRecentColors() const { return FGradientRecentColors.get(); }
  TFrame_PopupMediaSelector* PopupMediaSelector() const { return FPopupMediaSelector; }
  bool MediaSelectorShowing() const { return FMediaSelectorShowing; }

  TFrame_InspectorFillBeforePropertyChange OnBeforePropertyChange;
  ThxNotifyEvent OnAfterPropertyChange;
  // Opens the media popup under CustomCombo_FillMedia; tests and the probe
  // replace it (the real one is modal).
  std::function<void(TFrame_InspectorFill*)> OnOpenMediaPopup;

  // The operator's changes (what the controls' events call).
  void ComboBox_FillChange();
  void FillColorPicked(TColor Color);
  void GradientColorFromPicked(TColor Color);
  void GradientColorToPicked(TColor Color);
  void GradientStylePicked(int Angle, bool Mirror, TColor FromColor, TColor ToColor);
  void GradientAngleChange(int Angle);
  void GradientMirrorClick();
  void RotationChange(int Angle);
  void AspectSelect(int Tag);
  void UsageSelect(int Tag);
  void RepeatingSelect(int Tag);
  void MuteClick();
  void VolumeChange(int Volume);
  void OpacityChange(int Opacity, bool FromSpinEdit);
  void MediaDropDown();
  // The media popup's choice: the row of the media library DB.
  void MediaSelected(ThxSQLDB& DB, int64_t RowID);
  // The same from a row's media dataset list; false when it wrote nothing.
  bool ApplyMediaDataSets(const ThxDataSetList& List);

  ThxPanel* Panel_Main;
  ThxPanel* Panel_FillStyle;
  ThxComboBox* ComboBox_Fill;
  ThxTabPanel* TabPanel_Fill;
  ThxPanel *Panel_FillNone, *Panel_FillColor, *Panel_FillGradient, *Panel_FillMedia;
  ThxPanel* Panel_FillOpacity;
  ThxTrackBar* TrackBar_FillOpacity;
  ThxSpinEdit* SpinEdit_FillOpacity;
  ThxPanel* Panel_FillRotate;
  ThxSpinEdit* SpinEdit_FillRotate;
  ThxSpinDial* SpinDial_FillRotate;
  ThxColorCombo* ColorCombo_FillColor;
  ThxSpeedButton* Button_FillGradientStyle;
  ThxSpinEdit* SpinEdit_FillGradientAngle;
  ThxSpinDial* SpinDial_FillGradientAngle;
  ThxCheckBox* CheckBox_FillGradientMirror;
  ThxColorCombo *ColorCombo_FillGradientColor1, *ColorCombo_FillGradientColor2;
  ThxCustomCombo* CustomCombo_FillMedia;
  ThxPanel *Panel_MediaUsage, *Panel_AspectRatio, *Panel_Repeating, *Panel_Audio, *Panel_Volume, *Panel_MediaOpacity;
  ThxSpeedButton *Button_MediaUsageBackground, *Button_MediaUsageForeground;
  ThxSpeedButton *Button_AspectAuto, *Button_AspectMaintain, *Button_AspectStretch, *Button_AspectZoom;
  ThxSpeedButton *Button_RepeatingAuto, *Button_RepeatingOn, *Button_RepeatingOff;
  ThxCheckBox* CheckBox_Mute;
  ThxTrackBar* TrackBar_Volume;
  ThxSpinEdit* SpinEdit_Volume;
  ThxTrackBar* TrackBar_MediaOpacity;
  ThxSpinEdit* SpinEdit_MediaOpacity;

  // The button the automatic aspect or repeat choice stands for (painted
  // with the light selection), or null.
  ThxSpeedButton* ImpliedAspectButton() const;
  ThxSpeedButton* ImpliedRepeatingButton() const;

 private:
  void BuildControls();
  bool InitSection(ThxFillSection FillSection);
  // The popup's library, opened on the first drop-down.
  void EnsurePopupLibrary();
  void LayoutPages();
  // One change: before event, Write, after event (also on failure).
  void Change(const std::u16string& Caption, const std::function<void()>& Write);
  void Write(const std::u16string& Key, ThxFieldType Type, const ThxVariant& Value);
  bool Has(const std::u16string& Key) const;
  bool Mixed(const std::u16string& Key) const;
  bool Common(const std::u16string& Key) const;
  ThxVariant Value(const std::u16string& Key) const;
  ThxShowController* Controller() const;

  void ApplyOpacity();
  void ApplyNone();
  void ApplyColor();
  void ApplyGradient();
  void ApplyMedia();
  void ApplyStyle(int Index);

  void UpdateColorDisplay();
  void UpdateGradientDisplay();
  void UpdateOpacityDisplay();
  void UpdateMediaDisplay();
  void PaintImpliedChoice();

  ThxPresentation* FCurrentPresentation = nullptr;
  ThxPropertySet* FStyleProperties = nullptr;
  ThxFillSection FFillSection = fsBackground;
  std::u16string FSectionName;
  TFrame_PopupMediaSelector* FPopupMediaSelector = nullptr;
  std::unique_ptr<ThxColorList> FColorThemeColors, FGradientThemeColors, FColorRecentColors, FGradientRecentColors;
  bool FMediaSelectorShowing = false;
  std::function<void()> FInitPopupLibrary;
};

}  // namespace zv
