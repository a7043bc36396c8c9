// The compare dialog of the schedule check: a schedule item and its library
// version side by side in a splitter, each half a slide list or (the ledger
// view) a read-only outline above a preview player, and the answer which of the two stays ("Use Schedule Item" Yes,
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
//   list, outline or preview is never set past its last slide; a list or
//   outline leads only while it has the focus (the previews always); the
//   previews' slide changes reach the dialog on the main thread even when
//   their show controller reports from another one, and a report that comes
//   after the dialog is gone is dropped;
// - the outer and both inner splitters keep their sizes per window.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "HX.Geometry.h"
#include "ZV.OptionsBase.h"
#include "ZV.WindowPlacement.h"
#include "ZVform.Base.VCL.h"

namespace zv {

class ThxButton;
class ThxLabel;
class ThxPanel;
class ThxPresentation;
class ThxSlideSelector;
class ThxSplitterItem;
class ThxSplitterPanel;
class TFrame_OutlineView;
class TFrame_PresentationPreview;
class ThxSpeedButton;
class TFrame_SlideViewSizer;

// A button of a dialog's button bar: named, captioned, 25 high, aligned.
ThxButton* MakeDialogButton(ThxPanel* Bar, const char16_t* Name, const char16_t* Caption, int Width, TAlign Align);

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
  // The outlines' active slide (0-based, as the outline editors count).
  void ScheduleOutlineSlideChanged(int SlideIndex);
  void ResourceOutlineSlideChanged(int SlideIndex);
  // A preview's transport moved (its show controller's slide change);
  // safe from any thread.
  void PreviewSlideChanged(bool Resource);
  int ScheduleSlide() const;
  int ResourceSlide() const;
  // The slide a preview shows (1-based; 0: none).
  int PreviewSlide(bool Resource) const;
  // The share of the first pane: the outer splitter (Inner false) or the
  // half's inner splitter.
  double SplitterPercent(bool Inner, bool Resource) const;
  void SetSplitterPercent(bool Inner, bool Resource, double Percent);

  // Places "Use Resource Item" under the resource half.
  void PlaceButtons();
  // The width of the schedule half, which "Use Resource Item" steps over.
  int ScheduleHalfWidth() const;
  void FormShow();
  void FormClose();

  ThxPresentation* Presentation1() const { return FPresentation1; }
  ThxPresentation* Presentation2() const { return FPresentation2; }

  ThxSplitterPanel* SplitterPanel_ScheduleAndResource;
  ThxSplitterItem* SplitterItem_Schedule;
  ThxSplitterItem* SplitterItem_Resource;
  ThxSplitterPanel* SplitterPanel_CompareSchedule;
  ThxSplitterPanel* SplitterPanel_CompareResource;
  ThxLabel* Label_Schedule;
  ThxLabel* Label_Resource;
  ThxLabel* Label_SchedulePreview;
  ThxLabel* Label_ResourcePreview;
  ThxSlideSelector* SlideSelector_CompareSchedule;
  ThxSlideSelector* SlideSelector_CompareResource;
  TFrame_OutlineView* Frame_ScheduleOutlineView;
  TFrame_OutlineView* Frame_ResourceOutlineView;
  TFrame_PresentationPreview* Frame_SchedulePreview;
  TFrame_PresentationPreview* Frame_ResourcePreview;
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
  static void MoveOutline(TFrame_OutlineView& Outline, ThxPresentation* Presentation, int SlideNum);
  static void MovePreview(TFrame_PresentationPreview& Preview, int SlideNum);
  // The whole resource half to SlideNum, each part bounded by its count.
  void ResourceFollows(int SlideNum);
  void LoadSplitters();
  void SaveSplitters();

  ThxPresentation* FPresentation1 = nullptr;
  ThxPresentation* FPresentation2 = nullptr;
  std::u16string FViewIcon = u"view_large";
  bool FScheduleLedger = false;
  bool FResourceLedger = false;
  bool FFollowing = false;
  std::unique_ptr<TFrame_SlideViewSizer> FViewSizer;
  // Lets a queued preview report see whether the dialog still exists.
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace zv
