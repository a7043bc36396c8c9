/*
 * Builds the popup's panels, stacks them in Relayout and converts between three scales: button
 * centres in pixels, track bar positions that grow downwards, and the zoom that Position reports,
 * which grows upwards. Relayout ends in UpdateRange, because the track bar's maximum is derived
 * from where the buttons ended up. Thumb moves arrive in TrackBarChanged, which snaps them if
 * needed and then calls OnChange. Button clicks take the same way by setting the track bar's
 * position.
 */
#include "ZVframe.SlideViewSizer.VCL.h"

#include <algorithm>
#include <cmath>

#include "HXctrl.Button.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.TrackBar.VCL.h"
#include "ZVframe.SizerCheckButton.VCL.h"

namespace zv {

namespace {

constexpr int kFrameWidth = 180;
constexpr int kTrackWidth = 30;
constexpr int kGutter = 4;
constexpr int kDivider = 1;

ThxPanel* MakePanel(ThxWinControl* Parent, const std::u16string& Name) {
  auto* panel = new ThxPanel(Parent);
  panel->SetName(Name);
  panel->SetParent(Parent);
  return panel;
}

}  // namespace

TFrame_SlideViewSizer::TFrame_SlideViewSizer(ThxComponent* AOwner) : TFrame_BasePopup(AOwner) {
  FButtonHeight = int(std::trunc(24 * ScaledPercent()));
  FPanelMain = MakePanel(this, u"hxPanel_Main");
  SetPopupPanel(FPanelMain);
  FPanelCheckBox = MakePanel(FPanelMain, u"Panel_CheckBox");
  FCheckFrame = new TFrame_SizerCheckButton(FPanelCheckBox);
  FCheckFrame->SetName(u"Frame_SizerCheckButton");
  FCheckFrame->SetParent(FPanelCheckBox);
  FCheckFrame->SetCaption(u"Show Text with Icon");
  // The owner is told before the popup closes, so its handler runs while the popup is still up.
  FCheckFrame->OnChange = [this](ThxComponent*) {
    if (OnChange) OnChange(this);
    CloseUp();
  };
  FPanelButtons = MakePanel(FPanelMain, u"hxPanel_Buttons");
  FPanelIcons = MakePanel(FPanelButtons, u"hxPanel_Icons");
  FPanelExtraItem = MakePanel(FPanelButtons, u"hxPanel_ExtraItem");
  auto button = [this](ThxPanel* Panel, const std::u16string& Name, const std::u16string& Caption,
                       const std::u16string& Icon, int Tag) {
    auto* b = new ThxSpeedButton(Panel);
    b->SetName(Name);
    b->SetParent(Panel);
    b->SetCaption(Caption);
    b->Icon().SetImageCollectionName(u"svg_buttons_small");
    b->Icon().SetImageName(Icon);
    b->Tag = Tag;
    b->OnClick = [this, b](ThxComponent*) { ButtonClick(b); };
    return b;
  };
  // The last argument becomes the Tag. A positive tag is a fixed track bar position in
  // ButtonPosition, while 0 and -1 make it compute the position from the layout. The extra item's
  // -1 is also the value Position returns for it.
  FLargeIcons = button(FPanelIcons, u"SpeedButton_LargeIcons", u"Large Icons", u"view_large", 0);
  FMediumIcons = button(FPanelIcons, u"SpeedButton_MediumIcons", u"Medium Icons", u"view_medium", 50);
  FSmallIcons = button(FPanelIcons, u"SpeedButton_SmallIcons", u"Small Icons", u"view_small", 100);
  FExtraItem = button(FPanelExtraItem, u"SpeedButton_ExtraItem", u"", u"view_details", -1);
  FPanelExtraItem->SetVisible(false);
  FPanelTrackBar = MakePanel(FPanelMain, u"hxPanel_TrackBar");
  FTrackBar = new ThxTrackBar(FPanelTrackBar);
  FTrackBar->SetName(u"TrackBar");
  FTrackBar->SetParent(FPanelTrackBar);
  FTrackBar->SetOrientation(trVertical);
  FTrackBar->SetMin(0);
  FTrackBar->SetMax(100);
  // Track bar position 100 is the "Small Icons" end, which Position reports as 0.
  FTrackBar->SetPositionNoChange(100);
  FTrackBar->SetLineSize(8);
  FTrackBar->SetPageSize(1);
  FTrackBar->OnChange = [this](ThxControl*) { TrackBarChanged(); };
  // Closing waits for the mouse button to be released, so a drag can pass through many positions
  // with the popup open.
  FTrackBar->OnMouseUp = [this](ThxControl*, TMouseButton, TShiftState, int, int) { CloseUp(); };
  Relayout();
}

// At a scale of 1 the width is 180, the track column 30 + 4 = 34 and the buttons get 146. With a
// button height of 24 and no extra item, the buttons take 3 * 24 + 1 = 73, and a visible check
// panel adds 25 for a height of 98.
void TFrame_SlideViewSizer::Relayout() {
  const double s = ScaledPercent();
  const int width = int(std::trunc(kFrameWidth * s));
  const int track = int(std::trunc(kTrackWidth * s)) + kGutter;
  const int inner = width - track;
  const int h = FButtonHeight;
  int y = 0;
  for (ThxSpeedButton* b : {FLargeIcons, FMediumIcons, FSmallIcons}) {
    b->SetBounds(0, y, inner, h);
    y += h;
  }
  FPanelIcons->SetBounds(0, 0, inner, y);
  FExtraItem->SetBounds(0, 0, inner, h);
  FPanelExtraItem->SetBounds(0, y, inner, h);
  // The extra panel always gets its bounds below the three buttons, but it adds height only while
  // shown.
  if (ExtraShown()) y += h;
  const int buttons = y + kDivider;
  FPanelButtons->SetBounds(track, 0, inner, buttons);
  FPanelTrackBar->SetBounds(0, 0, track, buttons);
  FTrackBar->SetBounds(0, 0, track - kGutter, buttons);
  const int check = kDivider + h;
  FCheckFrame->SetBounds(0, kDivider, width, h);
  FPanelCheckBox->SetBounds(0, buttons, width, check);
  const int height = buttons + (FPanelCheckBox->Visible() ? check : 0);
  FPanelMain->SetBounds(0, 0, width, height);
  SetBounds(Left(), Top(), width, height);
  // The track bar's panel was resized with the buttons.
  UpdateRange();
}

bool TFrame_SlideViewSizer::ExtraShown() const { return FPanelExtraItem->Visible(); }

std::u16string TFrame_SlideViewSizer::ExtraItem() const { return FExtraItem->Caption(); }

void TFrame_SlideViewSizer::SetExtraItem(const std::u16string& Value) {
  FExtraItem->SetCaption(Value);
  FPanelExtraItem->SetVisible(!Value.empty());
  Relayout();
}

bool TFrame_SlideViewSizer::GetCheckBoxSelected() const { return FCheckFrame->Checked(); }
void TFrame_SlideViewSizer::SetCheckBoxSelected(bool Value) { FCheckFrame->SetChecked(Value); }
bool TFrame_SlideViewSizer::ShowCheckOption() const { return FPanelCheckBox->Visible(); }

void TFrame_SlideViewSizer::SetShowCheckOption(bool Value) {
  FPanelCheckBox->SetVisible(Value);
  Relayout();
}

// Adds up the tops of all parents below this frame, since the extra item lives in another panel
// than the icon buttons. With a height of 24, "Small Icons" gives 48 + 12 = 60 and the extra item
// 12 + 72 = 84.
int TFrame_SlideViewSizer::ButtonCentre(ThxSpeedButton* Button) const {
  int y = Button->Top() + Button->Height() / 2;
  for (ThxWinControl* c = Button->Parent(); c && c != this; c = c->Parent()) y += c->Top();
  return y;
}

// Where a button's centre lies between "Large Icons" (0) and the last shown button (1). With the
// centres 12, 36, 60 and 84, "Small Icons" gives 48 / 72 = 2/3, or 1 while the extra item is
// hidden. A zero span gives 0 and avoids the division.
double TFrame_SlideViewSizer::Fraction(ThxSpeedButton* Button) const {
  const int top = ButtonCentre(FLargeIcons);
  const int span = ButtonCentre(ExtraShown() ? FExtraItem : FSmallIcons) - top;
  return span == 0 ? 0.0 : double(ButtonCentre(Button) - top) / span;
}

int TFrame_SlideViewSizer::ButtonPosition(ThxSpeedButton* Button) const {
  if (Button->Tag > 0) return int(Button->Tag);
  const int max = FTrackBar->Max();
  return std::min(int(std::nearbyint(max * Fraction(Button))), max);
}

void TFrame_SlideViewSizer::UpdateRange() {
  const double r = Fraction(FSmallIcons);
  // Buttons not laid out yet share one centre: the range stays.
  if (r <= 0) return;
  // Chosen so that "Small Icons" stays at position 100 whatever the maximum is. A fraction of 2/3
  // gives 150, which puts the extra item at 150, and a fraction of 1 gives 100.
  FTrackBar->SetMax(int(std::nearbyint(100 / r)));
}

int TFrame_SlideViewSizer::Position() const {
  const int p = FTrackBar->Position();
  // Position 30 reads as 70, and anything above 100 belongs to the extra item and reads as -1.
  return p <= 100 ? 100 - p : int(FExtraItem->Tag);
}

void TFrame_SlideViewSizer::SetPosition(int Value) {
  if (FTrackBar->Max() == 100) UpdateRange();
  // A negative value asks for the extra item and falls back to "Small Icons" while that is hidden.
  // Values above 100 are cut to 100, the top of the track.
  if (Value < 0)
    FTrackBar->SetPositionNoChange(ButtonPosition(ExtraShown() ? FExtraItem : FSmallIcons));
  else
    FTrackBar->SetPositionNoChange(100 - std::min(Value, 100));
}

void TFrame_SlideViewSizer::TrackBarChanged() {
  if (FInTrackChange) return;
  if (ExtraShown()) {
    const int p = FTrackBar->Position();
    const int lo = ButtonPosition(FSmallIcons), hi = ButtonPosition(FExtraItem);
    if (p > lo && p < hi) {
      FInTrackChange = true;
      // With the ends at 100 and 150, position 125 goes back to 100 and 126 goes on to 150. The
      // flag keeps a change notice raised by this move from entering the method again, and
      // OnChange below runs after the snap.
      FTrackBar->SetPositionNoChange(p <= lo + (hi - lo) / 2 ? lo : hi);
      FInTrackChange = false;
    }
  }
  if (OnChange) OnChange(this);
}

void TFrame_SlideViewSizer::ButtonClick(ThxSpeedButton* Button) {
  CloseUp();
  // SetPosition is used here and not SetPositionNoChange, so that the move reaches TrackBarChanged
  // and through it OnChange.
  FTrackBar->SetPosition(ButtonPosition(Button));
}

std::u16string SlideListViewIcon(bool Ledger, int Zoom) {
  if (Ledger) return u"view_list";
  // A negative zoom, such as the -1 that Position returns for the extra item, also ends here
  // unless Ledger is set.
  if (Zoom <= 33) return u"view_small";
  if (Zoom > 66) return u"view_large";
  return u"view_medium";
}

}  // namespace zv
