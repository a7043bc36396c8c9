// The transition options popup: edits one incoming transition of a theme
// slide (which transition, its duration, ease, background lock and the
// transition's own parameters) in the slide style section "TransitionIn"
// followed by a suffix ("", "Black", "Clear" or "Logo"). Every edit is
// written at once into the working slide and, when there is one, its
// on-screen copy, each under its presentation's lock; the button that
// opened the popup shows the new name, and a preview is asked for 350 ms
// after the first of a burst of edits (one preview per burst).
//
// The parameter rows are rebuilt only when the transition or the slide
// changes, and reloaded when the slide's layout revision moved; a row
// being edited is never rebuilt under the editor.
//
// Main thread only; the preview timer runs on the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "HX.Field.h"
#include "HXframe.BasePopup.VCL.h"

namespace zv {

class IhxMainThreadTimer;
class ThxCheckBox;
class ThxCustomButtonBase;
class ThxCustomCombo;
class ThxImageButton;
class ThxLabel;
class ThxPanel;
class ThxPresentationsTransitionItem;
class ThxPropertySet;
class ThxSlide;
class ThxTimeEdit;
class ThxTrackBar;
class TFrame_PropertyEditor;
class TFrame_TransitionSelector;

class TFrame_TransitionOptions : public TFrame_BasePopup {
 public:
  explicit TFrame_TransitionOptions(ThxComponent* AOwner);
  ~TFrame_TransitionOptions() override;

  static void PopupTransitionOptions(ThxWinControl* Parent, ThxControl* DropDownControl, ThxSlide* CurrentSlide,
                                     ThxSlide* CurrentSlideScreen, const std::u16string& Caption,
                                     ThxCustomButtonBase* ButtonToUpdate, ThxNotifyEvent OnPreviewTransition,
                                     const std::u16string& Section);
  // The frame as PopupTransitionOptions shows it, not shown.
  static std::unique_ptr<TFrame_TransitionOptions> Create(ThxWinControl* Parent, ThxSlide* CurrentSlide,
                                                          ThxSlide* CurrentSlideScreen, const std::u16string& Caption,
                                                          ThxCustomButtonBase* ButtonToUpdate,
                                                          ThxNotifyEvent OnPreviewTransition,
                                                          const std::u16string& Section);
  // The display name of the slide's transition of that section: "None",
  // "Unknown", or the name followed by its direction when it has one.
  static std::u16string GetTransitionName(ThxSlide* Slide, const std::u16string& Section);

  ThxSlide* CurrentSlide() const { return FCurrentSlide; }
  void SetCurrentSlide(ThxSlide* Value);
  ThxSlide* CurrentSlideScreen() const { return FCurrentSlideScreen; }
  void SetCurrentSlideScreen(ThxSlide* Value) { FCurrentSlideScreen = Value; }
  const std::u16string& Section() const { return FSection; }
  void SetSection(const std::u16string& Value);
  ThxNotifyEvent OnPreviewTransition;

  void ApplySlideValue(const std::u16string& Section, const std::u16string& FieldName, ThxFieldType FieldType, const ThxVariant& Value);
  void UpdateControls();
  void UpdateParameterEditor(ThxPresentationsTransitionItem* Item);

  // Handlers.
  void ComboBox_TransitionSelectorDropDown();
  void TransitionSelected(TFrame_TransitionSelector* Picker, int ID);
  void TrackBar_DurationChange();
  void TimeEdit_TransitionDurationChange();
  void TrackBar_RampChange();
  void CheckBox_TransitionBKLockClick();
  void ParameterChange(const std::u16string& FieldName, int32_t TranFieldType, const ThxVariant& Value);
  void ImageButton_TransitionPreviewClick();
  void Timer_PreviewTransitionTimer();
  IhxMainThreadTimer* PreviewTimer() const { return Timer_PreviewTransition.get(); }

  ThxPanel *Panel_TransitionOptions, *Panel_TransitionAdditionalOptions;
  ThxLabel *Label_SlideTransitionHeader, *Label_TransitionSelector;
  ThxCustomCombo* ComboBox_TransitionSelector;
  ThxImageButton* ImageButton_TransitionPreview;
  ThxTimeEdit* TimeEdit_TransitionDuration;
  ThxTrackBar *TrackBar_Duration, *TrackBar_Ramp;
  ThxCheckBox* CheckBox_TransitionBKLock;
  TFrame_PropertyEditor* Frame_PropertyEditorTransition;

 private:
  std::u16string DirectionText(const ThxVariant& Value) const;
  ThxVariant SlideValue(const std::u16string& FieldName) const;

  ThxSlide* FCurrentSlide = nullptr;
  ThxSlide* FCurrentSlideScreen = nullptr;
  std::u16string FLastTranUID;
  std::u16string FLastTranSlideUID;
  int64_t FLastTranSlideRevision = -1;
  bool FLockTransitionEditor = false;
  ThxCustomButtonBase* FButtonToUpdate = nullptr;
  std::unique_ptr<ThxPropertySet> FTransitionPropertySet;
  std::u16string FSection;
  std::u16string FTranInSection = u"TransitionIn";
  std::unique_ptr<IhxMainThreadTimer> Timer_PreviewTransition;
};

}  // namespace zv
