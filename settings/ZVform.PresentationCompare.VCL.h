// The compare dialog of the schedule check: a schedule item and its library
// version side by side, each as a slide list with the slide's picture and
// number, and the answer which of the two stays ("Use Schedule Item" Yes,
// "Use Resource Item" Retry, "Skip" No, "Cancel").
//
// Guarantees:
// - the two presentations stay the caller's; the dialog lists copies and
//   lets go of them when it is freed, so the caller frees the dialog first
//   and its versions after;
// - one click of the view button puts both halves into the same view, and
//   each list remembers its zoom and ledger-view choice per presentation
//   type under its own section name;
// - following a slide of the schedule half moves the resource half to the
//   same number only when the library version has that many slides, so a
//   list is never set past its last slide.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "HX.Geometry.h"
#include "ZV.OptionsBase.h"
#include "ZVform.Base.VCL.h"

namespace zv {

class ThxButton;
class ThxLabel;
class ThxPanel;
class ThxPresentation;
class ThxSlideSelector;
class ThxSplitterPanel;
class ThxSpeedButton;
class TFrame_SlideViewSizer;

// A button of a dialog's button bar: named, captioned, 25 high, aligned.
ThxButton* MakeDialogButton(ThxPanel* Bar, const char16_t* Name, const char16_t* Caption, int Width, TAlign Align);

// A form as the placement store sees it.
class TzvFormPlacement : public IzvPlacedWindow {
 public:
  explicit TzvFormPlacement(ThxForm& Form) : FForm(Form) {}
  TRect GetNormalRect() const override;
  void SetNormalRect(const TRect& Rect) override;
  TWindowState GetWindowState() const override { return wsNormal; }
  void SetWindowState(TWindowState) override {}
  TRect GetBoundsRect() const override;
  void SetBoundsRect(const TRect& Rect) override;
  void BringToTop() override;
  double GetScaleFactor() const override;

 private:
  ThxForm& FForm;
};

class TForm_PresentationCompare : public TForm_Base, public TzvFormPlacement {
 public:
  explicit TForm_PresentationCompare(ThxComponent* AOwner);
  ~TForm_PresentationCompare() override;

  // Fills the dialog with the schedule version and the library version.
  void Init(ThxPresentation* Presentation1, ThxPresentation* Presentation2);

  // The view button: the next view for both halves.
  void ToolButton_SelectorViewSizerClick();
  // The view button's drop-down, and a change of it (Position -1: the
  // ledger view).
  TFrame_SlideViewSizer* OpenViewSizer();
  void ViewSizerChange(int Position, bool ShowText);
  void ViewSizerClosed();
  // The icon of the view button.
  const std::u16string& ViewIcon() const { return FViewIcon; }
  bool LedgerView(bool Resource) const { return Resource ? FResourceLedger : FScheduleLedger; }

  // Slide following (1-based slide numbers).
  void ScheduleListSlideChanged(int SlideNum);
  void ResourceListSlideChanged(int SlideNum);
  int ScheduleSlide() const;
  int ResourceSlide() const;

  // Places "Use Resource Item" under the resource half.
  void PlaceButtons();
  void FormShow();
  void FormClose();

  ThxPresentation* Presentation1() const { return FPresentation1; }
  ThxPresentation* Presentation2() const { return FPresentation2; }

  ThxSplitterPanel* SplitterPanel_ScheduleAndResource;
  ThxPanel* SplitterItem_Schedule;
  ThxPanel* SplitterItem_Resource;
  ThxLabel* Label_Schedule;
  ThxLabel* Label_Resource;
  ThxSlideSelector* SlideSelector_CompareSchedule;
  ThxSlideSelector* SlideSelector_CompareResource;
  ThxSpeedButton* ToolButton_SelectorViewSizer;
  ThxPanel* Panel_Buttons;
  ThxButton* Button_UseSchedule;
  ThxButton* Button_UseResource;
  ThxButton* Button_Skip;
  ThxButton* Button_Cancel;

 private:
  void ApplyView(bool Resource);
  void SetZoomBoth(int Zoom, bool Ledger);
  void LoadListSettings(ThxSlideSelector& List, const std::u16string& Name, bool Resource);
  void SaveListSettings(ThxSlideSelector& List, const std::u16string& Name, bool Resource);
  static bool MoveTo(ThxSlideSelector& List, ThxPresentation* Presentation, int SlideNum);

  ThxPresentation* FPresentation1 = nullptr;
  ThxPresentation* FPresentation2 = nullptr;
  std::u16string FViewIcon = u"view_large";
  bool FScheduleLedger = false;
  bool FResourceLedger = false;
  bool FFollowing = false;
  std::unique_ptr<TFrame_SlideViewSizer> FViewSizer;
};

}  // namespace zv
