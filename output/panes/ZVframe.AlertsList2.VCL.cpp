/*
 * Builds the alerts popup as one column of a tab row, a page area and a sizer strip, and runs it
 * from two values: the last tab and the requested focus. The constructor creates the controls of
 * both pages whatever is enabled, then hides or moves parts, so later methods can use a part that
 * is not shown. CreateWnd turns the focus into a tab through LinkClick and queues the follow-up
 * that HandleAlertMsg carries out. LinkClick is where label colours, active page, remembered tab
 * and caret change together, so tab changes should go through it.
 */
#include "ZVframe.AlertsList2.VCL.h"

#include <QWidget>

#include "HX.Strings.h"
#include "HX.ThemeColors.VCL.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.CaretLine.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.HeaderControl.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.Spacer.VCL.h"
#include "HXctrl.SplitterPanel.VCL.h"
#include "Platform.MainThread.h"
#include "Platform.VirtualKeys.h"
#include "ZV.PaneRows.h"
#include "ZVframe.MessageList.VCL.h"
#include "ZVframe.Messages.VCL.h"
#include "ZVframe.NurseryList.VCL.h"

namespace zv {

namespace {

constexpr int kWidth = 400;
constexpr int kMinHeight = 200;
constexpr int kMessageColumnWidth = 300;
constexpr float kNurseryShare = 0.398f;
constexpr int kNurseryMinimum = 23;

// LinkClick hands the Tag to SetActiveTab and keeps it as the last tab, so 0 has to stay the live
// page and 1 the fold-back page.
ThxLabel* TabLabel(ThxComponent* Owner, ThxWinControl* Parent, const char16_t* Name, const char16_t* Caption, int Tag,
                   int Left) {
  auto* label = PlacePaneChild<ThxLabel>(Owner, Parent, Name, Left, 4, 70, 18);
  label->SetCaption(Caption);
  label->Tag = Tag;
  return label;
}

// Changes a copy of the font and assigns it back, which keeps the label's other font settings.
void SetFontColor(ThxLabel& Label, TColor Color) {
  TFont font = Label.Font();
  font.Color = Color;
  Label.SetFont(font);
}

TFrame_Messages* MessagesFrame(ThxComponent* Owner, ThxWinControl* Parent, const char16_t* Name) {
  auto* frame = new TFrame_Messages(Owner);
  frame->SetName(Name);
  frame->SetParent(Parent);
  frame->SetAlign(alClient);
  if (ThxHeaderColumn* column = frame->Frame_MessageList->HeaderControl->Columns().Items(2))
    column->SetWidth(kMessageColumnWidth);
  return frame;
}

}  // namespace

TFrame_AlertsList2::TFrame_AlertsList2(ThxComponent* AOwner, bool NurseryEnabled, bool MessageEnabled,
                                       bool FoldBackMessageEnabled, ThxAlertFocus AlertFocus)
    : TFrame_BasePopup(AOwner), FAlertFocus(AlertFocus) {
  SetName(u"Frame_AlertsList2");
  SetBounds(0, 0, kWidth, 420);
  Panel_Main = MakePaneChild<ThxPanel>(this, this, alClient, kWidth, u"Panel_Main");
  Panel_Main->SetBevelOuter(bvNone);
  // Equal minimum and maximum widths pin the popup at 400, so a resize can change just its height,
  // down to 200.
  Panel_Main->Constraints().SetMinWidth(kWidth);
  Panel_Main->Constraints().SetMaxWidth(kWidth);
  Panel_Main->Constraints().SetMinHeight(kMinHeight);
  Panel_Main->OnResize = [this](ThxControl*) { Panel_MainResize(); };
  SetPopupPanel(Panel_Main);

  Panel_SizerBar = MakePaneChild<ThxPanel>(this, Panel_Main, alBottom, kWidth, u"Panel_SizerBar");
  Panel_SizerBar->SetBevelOuter(bvNone);
  Panel_SizerBar->SetHeight(10);
  Button_Sizer = PlacePaneChild<ThxImageButton>(this, Panel_SizerBar, u"Button_Sizer", (kWidth - 24) / 2, 0, 24, 10);
  Button_Sizer->Pictures().Normal().SetImageCollectionName(u"svg_light");
  Button_Sizer->Pictures().Normal().SetImageName(u"sizer_grip");

  Panel_OptionsSelector = MakePaneChild<ThxPanel>(this, Panel_Main, alTop, kWidth, u"Panel_OptionsSelector");
  Panel_OptionsSelector->SetBevelOuter(bvNone);
  Panel_OptionsSelector->SetHeight(30);
  Label_Live = TabLabel(this, Panel_OptionsSelector, u"Label_Live", u"LIVE", 0, 10);
  Spacer = PlacePaneChild<ThxSpacer>(this, Panel_OptionsSelector, u"Spacer", 82, 6, 10, 14);
  Label_FoldBack = TabLabel(this, Panel_OptionsSelector, u"Label_FoldBack", u"FOLDBACK", 1, 94);
  // The label is captured by value, so each handler passes its own label to LinkClick; other mouse
  // buttons are ignored.
  for (ThxLabel* label : {Label_Live, Label_FoldBack})
    label->OnMouseUp = [this, label](ThxControl*, TMouseButton Button, TShiftState, int, int) {
      if (Button == mbLeft) LinkClick(label);
    };
  CaretLine = PlacePaneChild<ThxCaretLine>(this, Panel_OptionsSelector, u"CaretLine", 0, 24, kWidth, 6);

  TabPanel_Main = MakePaneChild<ThxTabPanel>(this, Panel_Main, alClient, kWidth, u"TabPanel_Main");
  TabPanel_Main->SetBevelOuter(bvNone);
  Panel_Live = MakePaneChild<ThxPanel>(this, TabPanel_Main, alClient, kWidth, u"Panel_Live");
  Panel_Live->SetBevelOuter(bvNone);
  Panel_Live->Tag = 0;
  Panel_FoldBack = MakePaneChild<ThxPanel>(this, TabPanel_Main, alClient, kWidth, u"Panel_FoldBack");
  Panel_FoldBack->SetBevelOuter(bvNone);
  Panel_FoldBack->Tag = 1;
  Frame_MessagesFoldBack = MessagesFrame(this, Panel_FoldBack, u"Frame_MessagesFoldBack");
  // Has to run before the visibility code below, which hides the splitter and moves the parts made
  // here.
  BuildLivePage();

  // Only the parts enabled are shown.
  const bool live = NurseryEnabled || MessageEnabled;
  Label_Live->SetVisible(live);
  Label_FoldBack->SetVisible(FoldBackMessageEnabled);
  Spacer->SetVisible(live && FoldBackMessageEnabled);
  Panel_Live->SetVisible(live);
  Panel_FoldBack->SetVisible(FoldBackMessageEnabled);
  // Exactly one live part is enabled. It is taken out of its splitter item to fill the live page,
  // and the splitter is hidden with the disabled part still inside. With nursery on and messages
  // off, Panel_LiveNursery is the one that moves.
  if (live && NurseryEnabled != MessageEnabled) {
    ThxWinControl* part = NurseryEnabled ? static_cast<ThxWinControl*>(Panel_LiveNursery) : Frame_MessagesLive;
    part->SetParent(Panel_Live);
    part->SetAlign(alClient);
    SplitterPanel_Live->SetVisible(false);
  }
  // Settled before CreateWnd switches on it; otherwise a follow-up would be queued for a hidden
  // part. With apfNursery and the nursery disabled, CreateWnd just reopens the last tab and posts
  // nothing.
  if ((FAlertFocus == ThxAlertFocus::apfNursery && !NurseryEnabled) ||
      (FAlertFocus == ThxAlertFocus::apfMessage && !MessageEnabled) ||
      (FAlertFocus == ThxAlertFocus::apfFoldback && !FoldBackMessageEnabled))
    FAlertFocus = ThxAlertFocus::apfDontCare;
  Frame_MessagesLive->SetAlertType(ThxAlertType::atLive);
  Frame_MessagesFoldBack->SetAlertType(ThxAlertType::atFoldBack);
  ThemeChanged();
}

// Post tags its calls with this frame, and each call captures the frame; one left in the queue
// would run on a destroyed object.
TFrame_AlertsList2::~TFrame_AlertsList2() { platform::RemoveQueuedProcs(this); }

void TFrame_AlertsList2::BuildLivePage() {
  SplitterPanel_Live = MakePaneChild<ThxSplitterPanel>(this, Panel_Live, alClient, kWidth, u"SplitterPanel_Live");
  SplitterPanel_Live->SetSplitterLayout(slVertical);
  SplitterItem_Nursery = new ThxSplitterItem(SplitterPanel_Live);
  SplitterItem_Nursery->SetParent(SplitterPanel_Live);
  SplitterItem_Messages = new ThxSplitterItem(SplitterPanel_Live);
  SplitterItem_Messages->SetParent(SplitterPanel_Live);
  SplitterPanel_Live->SetPanel1(SplitterItem_Nursery);
  SplitterPanel_Live->SetPanel2(SplitterItem_Messages);
  SplitterPanel_Live->SetPercent(kNurseryShare);
  SplitterPanel_Live->SetSplitterMin1(kNurseryMinimum);

  Panel_LiveNursery = MakePaneChild<ThxPanel>(this, SplitterItem_Nursery, alClient, kWidth, u"Panel_LiveNursery");
  Panel_LiveNursery->SetBevelOuter(bvNone);
  Panel_LiveNurseryHeader = MakePaneChild<ThxPanel>(this, Panel_LiveNursery, alTop, kWidth, u"Panel_LiveNurseryHeader");
  Panel_LiveNurseryHeader->SetBevelOuter(bvNone);
  Panel_LiveNurseryHeader->SetHeight(30);
  Panel_LiveNurseryHeader->SetBorderStyleEx(sbsSingle);
  // Three edges are cleared so that the single border shows as a line under the header;
  // ThemeChanged gives that bottom edge its colour.
  for (auto set : {&ThxBorderColors::SetLeftColor, &ThxBorderColors::SetTopColor, &ThxBorderColors::SetRightColor})
    (Panel_LiveNurseryHeader->BorderColors().*set)(clNone);
  Label_NurseryAlert =
      PlacePaneChild<ThxLabel>(this, Panel_LiveNurseryHeader, u"Label_NurseryAlert", 8, 7, 100, 18);
  Label_NurseryAlert->SetCaption(u"Nursery Alert");
  Edit_LiveNursery = PlacePaneChild<ThxEdit>(this, Panel_LiveNurseryHeader, u"Edit_LiveNursery", 112, 3, 200, 24);
  Edit_LiveNursery->OnKeyDown = [this](ThxWinControl*, uint16_t& Key, TShiftState) {
    // Enter does the same as the Add button. Setting Key to 0 marks the key as handled; other keys
    // pass through unchanged.
    if (Key != platform::VK_RETURN) return;
    SpeedButton_NurseryAddClick();
    Key = 0;
  };
  SpeedButton_NurseryAdd =
      PlacePaneChild<ThxSpeedButton>(this, Panel_LiveNurseryHeader, u"SpeedButton_NurseryAdd", 318, 3, 70, 24);
  SpeedButton_NurseryAdd->SetCaption(u"Add");
  SpeedButton_NurseryAdd->OnClick = [this](ThxComponent*) { SpeedButton_NurseryAddClick(); };
  Frame_NurseryList = new TFrame_NurseryList(this);
  Frame_NurseryList->SetName(u"Frame_NurseryList");
  Frame_NurseryList->SetParent(Panel_LiveNursery);
  Frame_NurseryList->SetAlign(alClient);

  Frame_MessagesLive = MessagesFrame(this, SplitterItem_Messages, u"Frame_MessagesLive");
}

void TFrame_AlertsList2::SetOptionsPath(const std::string& Value) {
  Frame_MessagesLive->SetOptionsPath(Value);
  Frame_MessagesFoldBack->SetOptionsPath(Value);
}

// Expects one of the two tab labels, and a null sender changes nothing. The caret goes to the
// middle of the label: "FOLDBACK" at 94 and 70 wide gives 94 + 35 = 129.
void TFrame_AlertsList2::LinkClick(ThxLabel* Sender) {
  if (!Sender) return;
  SetFontColor(*Sender, SystemColor(COLOR_HIGHLIGHT));
  TabPanel_Main->SetActiveTab(static_cast<int>(Sender->Tag));
  FLastAlertTab = static_cast<int>(Sender->Tag);
  for (ThxLabel* label : {Label_Live, Label_FoldBack})
    if (label != Sender) SetFontColor(*label, SystemColor(COLOR_WINDOWTEXT));
  CaretLine->SetPosition(Sender->Left() + Sender->Width() / 2);
}

// The value is not range-checked, but LinkClick then stores the tab really opened: 5, or 1 while
// the fold-back label is hidden, ends up as 0 with the live page selected. Setting the value
// already held selects nothing anew.
void TFrame_AlertsList2::SetLastAlertTab(int Value) {
  if (Value == FLastAlertTab) return;
  FLastAlertTab = Value;
  SelectLastTab();
}

void TFrame_AlertsList2::SelectLastTab() {
  ThxLabel* label = Label_Live;
  if (Label_FoldBack->Visible()) {
    if (!Label_Live->Visible()) {
      // As the only tab it moves to the left edge. This has to come before LinkClick, which reads
      // Left to place the caret, here at 0 + 35.
      Label_FoldBack->SetLeft(0);
      label = Label_FoldBack;
    } else if (FLastAlertTab == 1) {
      label = Label_FoldBack;
    }
  }
  LinkClick(label);
}

// The numbers posted here are the cases of HandleAlertMsg, so the two must be changed together.
// The tab is selected at once; only the follow-up waits in the queue.
void TFrame_AlertsList2::CreateWnd() {
  TFrame_BasePopup::CreateWnd();
  switch (FAlertFocus) {
    case ThxAlertFocus::apfDontCare:
      SelectLastTab();
      break;
    case ThxAlertFocus::apfNursery:
      LinkClick(Label_Live);
      Post(1);
      break;
    case ThxAlertFocus::apfMessage:
      LinkClick(Label_Live);
      Post(2);
      break;
    case ThxAlertFocus::apfFoldback:
      LinkClick(Label_FoldBack);
      Post(3);
      break;
  }
}

void TFrame_AlertsList2::Post(int64_t LParam) {
  platform::QueueProc([this, LParam] { HandleAlertMsg(LParam); }, this);
}

void TFrame_AlertsList2::HandleAlertMsg(int64_t LParam) {
  switch (LParam) {
    case 1:
      // The call runs later than the opening, so the edit is asked again whether it can take the
      // focus.
      if (Edit_LiveNursery->CanFocus()) Edit_LiveNursery->SetFocus();
      break;
    case 2:
      Frame_MessagesLive->PostNewSimpleTextMessage();
      break;
    case 3:
      Frame_MessagesFoldBack->PostNewSimpleTextMessage();
      break;
    default:
      break;
  }
}

void TFrame_AlertsList2::SpeedButton_NurseryAddClick() {
  const std::u16string text = Edit_LiveNursery->Text();
  // Trimming serves only the blank test; the number is handed on as typed, surrounding spaces
  // included.
  if (!Trim(text).empty()) Frame_NurseryList->AddNurseryID(text);
  Edit_LiveNursery->SetText(u"");
}

void TFrame_AlertsList2::Panel_MainResize() {
  if (Button_Sizer && Panel_SizerBar)
    Button_Sizer->SetLeft((Panel_SizerBar->ClientWidth() - Button_Sizer->Width()) / 2);
}

void TFrame_AlertsList2::DoOnAlign(ThxPopupAnchor Anchor) {
  if (Anchor != paBotLeft && Anchor != paBotRight) return;
  // Opened above its anchor: the grip goes to the edge away from it.
  Panel_SizerBar->SetAlign(alTop);
  // Both panels are now aligned to the top and stack by their Top values: the sizer strip at 0,
  // the tab row at the strip's height, 10, and so below it.
  Panel_SizerBar->SetTop(0);
  Panel_OptionsSelector->SetTop(Panel_SizerBar->Height());
  Panel_SizerBar->SetBorderStyleEx(sbsSingle);
  for (auto set : {&ThxBorderColors::SetLeftColor, &ThxBorderColors::SetTopColor, &ThxBorderColors::SetRightColor})
    (Panel_SizerBar->BorderColors().*set)(clNone);
  Panel_SizerBar->BorderColors().SetBottomColor(SystemColor(COLOR_WINDOWFRAME));
}

void TFrame_AlertsList2::ThemeChanged() {
  // The header pointer starts as null, so a call before BuildLivePage does nothing; the
  // constructor calls again once the header exists.
  if (!Panel_LiveNurseryHeader) return;
  Panel_LiveNurseryHeader->BorderColors().SetBottomColor(
      PaneThemeColor(&ThxThemeColorItem::BottomBreak, SystemColor(COLOR_BTNSHADOW)));
}

}  // namespace zv
