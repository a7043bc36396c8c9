/*
 * Lays out the view popups and turns clicks and track bar moves into one position value. A button
 * click closes the popup and moves the track bar, whose change handler then tells the owner
 * through OnChange. In the media form the position scale is computed from where the buttons stand,
 * so layout has to come before any mapping between zoom and track bar. The radio buttons work
 * apart from this: they clear each other by message, and their state is read when asked for.
 */
#include "ZVframe.ResourceViewSizer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "HX.Messages.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.TrackBar.VCL.h"

namespace zv {

namespace {

constexpr int kFrameWidth = 180;
constexpr int kTrackWidth = 30;

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int RoundEven(double Value) { return int(std::nearbyint(Value)); }

// The parent is also the owner, so a panel is freed together with the control it sits in.
ThxPanel* MakePanel(ThxWinControl* Parent, const std::u16string& Name) {
  auto* panel = new ThxPanel(Parent);
  panel->SetName(Name);
  panel->SetParent(Parent);
  return panel;
}

}  // namespace

// ---- Radio button ----------------------------------------------------------------------

TFrame_SizerRadioButton::TFrame_SizerRadioButton(ThxComponent* AOwner) : ThxWinControl(AOwner) {
  FPanelButton = new ThxPanel(this);
  FPanelButton->SetParent(this);
  FPanelButton->SetAlign(alClient);
  FRadioButton = new ThxSpeedButton(this);
  FRadioButton->SetParent(FPanelButton);
  FRadioButton->SetAlign(alClient);
  FRadioButton->SetCaption(u"Button Text");
  FRadioButton->OnClick = [this](ThxComponent*) { RadioButtonClick(); };
  // The check mark follows the button's hover state.
  FRadioButton->OnTracking = [this](ThxCustomButtonBase*, const ThxThemeState&) { FPanelRadioButton->Invalidate(); };
  // The check mark is a sibling of the button, aligned to its left; when shown it takes a strip
  // from the button's width.
  FPanelRadioButton = new ThxPanel(this);
  FPanelRadioButton->SetParent(FRadioButton->Parent());
  FPanelRadioButton->SetAlign(alLeft);
  FPanelRadioButton->SetVisible(false);
}

void TFrame_SizerRadioButton::SetCaption(const std::u16string& Value) { FRadioButton->SetCaption(Value); }

// Does not fire OnChange, so code can set the state without it counting as a user's choice.
void TFrame_SizerRadioButton::SetChecked(bool Value) {
  if (Value == FChecked) return;
  // Must be set before the siblings are told, because they ask the sender whether it is checked.
  FChecked = Value;
  FPanelRadioButton->SetVisible(Value);
  // Sent on unchecking too, but then the receivers see an unchecked sender and keep their state.
  // Without a parent there is nobody to tell.
  if (ThxWinControl* parent = Parent())
    for (int i = 0; i < parent->ControlCount(); ++i)
      if (parent->Controls(i) != this)
        parent->Controls(i)->Perform(WM_SIZERRADIOCHECKED, 0, LPARAM(static_cast<ThxControl*>(this)));
}

// OnChange fires even if the button was already checked, so clicking the current choice again
// still closes the popup.
void TFrame_SizerRadioButton::RadioButtonClick() {
  SetChecked(true);
  if (OnChange) OnChange(this);
}

void TFrame_SizerRadioButton::WndProc(TMessage& Message) {
  if (Message.Msg == WM_SIZERRADIOCHECKED) {
    // The pointer must be read back as the same ThxControl type that SetChecked stored; only then
    // can the dynamic cast find the radio button.
    auto* sender = dynamic_cast<TFrame_SizerRadioButton*>(reinterpret_cast<ThxControl*>(Message.LParam));
    if (sender && sender != this && sender->Checked() && FChecked) {
      // Written directly instead of through SetChecked, which would send another round of
      // messages.
      FChecked = false;
      FPanelRadioButton->SetVisible(false);
      Invalidate();
    }
    return;
  }
  ThxWinControl::WndProc(Message);
}

// ---- The common popup ------------------------------------------------------------------

TFrame_ResourceViewSizer::TFrame_ResourceViewSizer(ThxComponent* AOwner) : TFrame_BasePopup(AOwner) {
  const double s = ScaledPercent();
  // With a scale factor of 1.5 a row is 36 high.
  FButtonHeight = int(std::trunc(24 * s));
  FPanelMain = MakePanel(this, u"hxPanel_Main");
  SetPopupPanel(FPanelMain);
  FPanelTrackBar = MakePanel(FPanelMain, u"hxPanel_TrackBar");
  FTrackBar = new ThxTrackBar(FPanelTrackBar);
  FTrackBar->SetParent(FPanelTrackBar);
  FTrackBar->SetOrientation(trVertical);
  FTrackBar->SetMin(0);
  // The common range has just the positions 0 and 1; the media form widens it.
  FTrackBar->SetMax(1);
  FTrackBar->SetPositionNoChange(1);
  FTrackBar->OnChange = [this](ThxControl*) { TrackBarChanged(); };
  // Dragging reports each change through OnChange; letting go of the mouse ends the choice.
  FTrackBar->OnMouseUp = [this](ThxControl*, TMouseButton, TShiftState, int, int) { CloseAfterChoice(); };
  FPanelButtons = MakePanel(FPanelMain, u"hxPanel_Buttons");
  FPanelCollectionContext = MakePanel(FPanelMain, u"hxPanel_CollectionContext");
  auto radio = [this](const std::u16string& Caption) {
    auto* button = new TFrame_SizerRadioButton(FPanelCollectionContext);
    button->SetParent(FPanelCollectionContext);
    button->SetCaption(Caption);
    button->OnChange = [this](ThxComponent*) { CloseAfterChoice(); };
    return button;
  };
  FRadioExclusions = radio(u"Exclusions");
  FRadioInclusions = radio(u"Inclusions");
  FRadioAll = radio(u"All Collection Items");
  Relayout();
}

ThxPanel* TFrame_ResourceViewSizer::AddButtonPanel(const std::u16string& Name) { return MakePanel(FPanelButtons, Name); }

ThxSpeedButton* TFrame_ResourceViewSizer::AddButton(ThxPanel* Panel, const std::u16string& Caption,
                                                    const std::u16string& Icon, int Tag) {
  auto* button = new ThxSpeedButton(Panel);
  button->SetParent(Panel);
  button->SetCaption(Caption);
  button->Icon().SetImageCollectionName(u"svg_buttons_small");
  button->Icon().SetImageName(Icon);
  button->Tag = Tag;
  // ButtonClick is virtual, so a button made here follows the mapping of the derived form.
  button->OnClick = [this, button](ThxComponent*) { ButtonClick(button); };
  Relayout();
  return button;
}

// Needs the three radio buttons to exist, so the constructor calls it last. In the media form at
// scale 1, the panels of 3, 1, 1 and 1 buttons give a body of 6 * 24 = 144, and visible radio
// buttons add 72, for a height of 216.
void TFrame_ResourceViewSizer::Relayout() {
  const double s = ScaledPercent();
  const int width = int(std::trunc(kFrameWidth * s));
  const int track = int(std::trunc(kTrackWidth * s));
  int y = 0;
  for (int i = 0; i < FPanelButtons->ControlCount(); ++i) {
    auto* panel = dynamic_cast<ThxPanel*>(FPanelButtons->Controls(i));
    // Hidden panels take no space, so the visible ones close up.
    if (!panel || !panel->Visible()) continue;
    int inner = 0;
    for (int j = 0; j < panel->ControlCount(); ++j) {
      panel->Controls(j)->SetBounds(0, inner, width - track, FButtonHeight);
      inner += FButtonHeight;
    }
    panel->SetBounds(0, y, width - track, inner);
    y += inner;
  }
  const bool has_track = FPanelTrackBar->Visible();
  const bool has_buttons = FPanelButtons->Visible();
  // The buttons decide the height. A track bar alone gets four rows, and with both hidden the
  // radio buttons start at the top.
  const int body = has_buttons ? y : (has_track ? 4 * FButtonHeight : 0);
  FPanelTrackBar->SetBounds(0, 0, track, has_track ? body : 0);
  FTrackBar->SetBounds(0, 0, track, has_track ? body : 0);
  FPanelButtons->SetBounds(has_track ? track : 0, 0, width - track, has_buttons ? body : 0);
  const int context = 3 * FButtonHeight;
  int top = 0;
  for (TFrame_SizerRadioButton* radio : {FRadioExclusions, FRadioInclusions, FRadioAll}) {
    radio->SetBounds(0, top, width, FButtonHeight);
    top += FButtonHeight;
  }
  FPanelCollectionContext->SetBounds(0, body, width, context);
  const int height = body + (FPanelCollectionContext->Visible() ? context : 0);
  FPanelMain->SetBounds(0, 0, width, height);
  SetBounds(Left(), Top(), width, height);
}

int TFrame_ResourceViewSizer::Position() const { return FTrackBar->Position(); }

void TFrame_ResourceViewSizer::SetPosition(int Value) { FTrackBar->SetPositionNoChange(Value); }

bool TFrame_ResourceViewSizer::ShowCollectionCtx() const { return FPanelCollectionContext->Visible(); }

void TFrame_ResourceViewSizer::SetShowCollectionCtx(bool Value) {
  FPanelCollectionContext->SetVisible(Value);
  Relayout();
}

// No radio button is checked at first; that counts as the whole collection.
ThxCollectionLoadContext TFrame_ResourceViewSizer::CollectionLoadCtx() const {
  if (FRadioInclusions->Checked()) return clcInclusions;
  if (FRadioExclusions->Checked()) return clcExclusions;
  return clcAll;
}

// Checking one clears the others through the message. Any value other than the two named ones
// selects the whole collection.
void TFrame_ResourceViewSizer::SetCollectionLoadCtx(ThxCollectionLoadContext Value) {
  (Value == clcInclusions ? FRadioInclusions : Value == clcExclusions ? FRadioExclusions : FRadioAll)
      ->SetChecked(true);
}

void TFrame_ResourceViewSizer::CloseAfterChoice() { CloseUp(); }

// The popup closes first, so a listener that the new position triggers runs after CloseUp.
void TFrame_ResourceViewSizer::ButtonClick(ThxSpeedButton* Button) {
  CloseAfterChoice();
  FTrackBar->SetPosition(int(Button->Tag));
}

void TFrame_ResourceViewSizer::TrackBarChanged() {
  if (OnChange) OnChange(this);
}

// ---- Song and scripture forms ---------------------------------------------------------

TFrame_SongViewSizer::TFrame_SongViewSizer(ThxComponent* AOwner) : TFrame_ResourceViewSizer(AOwner) {
  FPanelTrackBar->SetVisible(false);
  FPanelButtons->SetVisible(false);
  Relayout();
}

TFrame_ScriptureViewSizer::TFrame_ScriptureViewSizer(ThxComponent* AOwner) : TFrame_ResourceViewSizer(AOwner) {
  ThxPanel* icons = AddButtonPanel(u"hxPanel_Icons");
  // The tags are the two positions of the common track bar range, so the base ButtonClick fits
  // unchanged.
  FSingleLine = AddButton(icons, u"Single Line View", u"view_details", 0);
  FWordWrap = AddButton(icons, u"Word Wrap View", u"view_details", 1);
}

// ---- The media form --------------------------------------------------------------------

TFrame_MediaViewSizer::TFrame_MediaViewSizer(ThxComponent* AOwner) : TFrame_ResourceViewSizer(AOwner) {
  FTrackBar->SetMax(100);
  FPanelIcons = AddButtonPanel(u"hxPanel_Icons");
  // A tag above 0 is used as the position itself, while 0 or below means computing it from the
  // layout. The top button would compute to 0, which Position turns into 101; tag 1 gives the
  // largest size, 100.
  FLargeIcons = AddButton(FPanelIcons, u"Large Icons", u"view_large", 1);
  FMediumIcons = AddButton(FPanelIcons, u"Medium Icons", u"view_medium", 0);
  FSmallIcons = AddButton(FPanelIcons, u"Small Icons", u"view_small", 0);
  FPanelList = AddButtonPanel(u"hxPanel_List");
  FList = AddButton(FPanelList, u"List", u"view_list", 100);
  FPanelDetails = AddButtonPanel(u"hxPanel_Details");
  FDetails = AddButton(FPanelDetails, u"Details", u"view_details", -1);
  FPanelTiles = AddButtonPanel(u"hxPanel_Tiles");
  FTiles = AddButton(FPanelTiles, u"Tiles", u"view_tiles", -2);
  // Has to wait until all buttons exist, because the scale is measured from the first to the last.
  UpdateMax();
}

// Top is relative to the parent, so the offsets of the enclosing panels are added up to the frame.
int TFrame_MediaViewSizer::ButtonCentre(ThxSpeedButton* Button) const {
  int y = Button->Top() + Button->Height() / 2;
  for (ThxWinControl* c = Button->Parent(); c && c != this; c = c->Parent()) y += c->Top();
  return y;
}

// 0 at the large icons button, 1 at the reference button. With rows 24 high the centres run from
// 12 to 132, so "List" at 84 gives 72 / 120 = 0.6. Buttons that share one centre give 0 instead of
// a division by zero.
double TFrame_MediaViewSizer::Fraction(ThxSpeedButton* Button) const {
  const int top = ButtonCentre(FLargeIcons);
  const int span = ButtonCentre(Reference()) - top;
  return span == 0 ? 0.0 : double(ButtonCentre(Button) - top) / span;
}

int TFrame_MediaViewSizer::ButtonPosition(ThxSpeedButton* Button) const {
  const int max = FTrackBar->Max();
  return std::min(RoundEven(max * Fraction(Button)), max);
}

// Chooses the maximum so that "List" lands on 100: 100 / 0.6 rounds to 167, and 167 * 0.6 rounds
// back to 100. "Details" then lies at 134 and "Tiles" at 167. With sizes only, the small icons
// button is the end of the scale and the maximum is 100.
void TFrame_MediaViewSizer::UpdateMax() {
  const double f = Fraction(FShowSizeOnly ? FSmallIcons : FList);
  // Buttons not laid out yet have one centre: the maximum stays.
  if (f <= 0) return;
  FTrackBar->SetMax(RoundEven(100 / f));
}

int TFrame_MediaViewSizer::Position() const {
  const int p = FTrackBar->Position();
  // The bar runs against the zoom: position 1 is size 100 and position 100 is size 1.
  if (p <= 100) return 101 - p;
  if (FShowSizeOnly) return 100;
  // Needs an exact match with "Details", which holds because TrackBarChanged snaps; other
  // positions beyond 100 count as tiles.
  return p == ButtonPosition(FDetails) ? -1 : -2;
}

void TFrame_MediaViewSizer::SetPosition(int Value) {
  // A maximum of 100 may mean that the buttons had no layout yet, so it is tried again before
  // mapping.
  if (FTrackBar->Max() == 100) UpdateMax();
  int p;
  // Inverse of Position: size 30 gives 71, which reads back as 30.
  if (Value >= 0) p = 101 - Value;
  else if (FShowSizeOnly) p = 0;
  else if (Value == -1) p = ButtonPosition(FDetails);
  else if (Value == -2) p = ButtonPosition(FTiles);
  else p = FTrackBar->Max();
  FTrackBar->SetPositionNoChange(p);
}

void TFrame_MediaViewSizer::TrackBarChanged() {
  // Guards against a nested change while the snapped position is set.
  if (FInTrackChange) return;
  FInTrackChange = true;
  const int p = FTrackBar->Position();
  const int list = ButtonPosition(FList), details = ButtonPosition(FDetails), tiles = ButtonPosition(FTiles);
  int snapped = p;
  if (!FShowSizeOnly) {
    // Between two views the nearer one wins, and the middle goes to the earlier. With "List" at
    // 100, "Details" at 134 and "Tiles" at 167, 117 snaps to 100, 118 to 134 and 151 to 167. Icon
    // sizes up to 100 are left as they are.
    if (p > list && p < details) snapped = p <= list + (details - list) / 2 ? list : details;
    else if (p > details && p < tiles) snapped = p <= details + (tiles - details) / 2 ? details : tiles;
  }
  if (snapped != p) FTrackBar->SetPositionNoChange(snapped);
  FInTrackChange = false;
  // Called after snapping, so listeners read a position that stands for a real view.
  TFrame_ResourceViewSizer::TrackBarChanged();
}

void TFrame_MediaViewSizer::ButtonClick(ThxSpeedButton* Button) {
  CloseAfterChoice();
  FTrackBar->SetPosition(Button->Tag > 0 ? int(Button->Tag) : ButtonPosition(Button));
}

void TFrame_MediaViewSizer::SetShowSizeOnly(bool Value) {
  if (Value == FShowSizeOnly) return;
  FShowSizeOnly = Value;
  for (ThxPanel* panel : {FPanelList, FPanelDetails, FPanelTiles}) panel->SetVisible(!Value);
  // The layout comes before UpdateMax, which measures the centres. Setting 100 in between leaves a
  // valid maximum if UpdateMax returns early.
  Relayout();
  FTrackBar->SetMax(100);
  UpdateMax();
}

}  // namespace zv
