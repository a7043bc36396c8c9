// The options window's construction, its monitor lists, the page
// navigation, OK and closing (see ZVform.Options.VCL.h).
#include "ZVform.Options.VCL.h"

#include <QWidget>

#include <iostream>
#include <string>

#include "HX.AdvEditRTF.h"
#include "HX.ContextBase.h"
#include "HX.Screens.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "HX.ThemeColors.VCL.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.CaretLine.VCL.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.ColorCombo.VCL.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.HighlightButton.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.ScrollBox.VCL.h"
#include "HXctrl.SpinEdit.VCL.h"
#include "HXctrl.TimeEdit.VCL.h"
#include "HXctrl.TrackBar.VCL.h"
#include "ZVform.FontFallbacks.VCL.h"
#include "ZVform.Superfonts.VCL.h"
#include "ZVframe.PopupLabelInfo.VCL.h"
#include "ZV.MainThreadTimer.h"
#include "ZV.MessageAlerts.h"
#include "ZV.Options.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsShared.h"
#include "ZVform.LiveOutput.VCL.h"
#include "ZVform.Options.Values.h"
#include "ZVframe.ColorPicker.VCL.h"
#include "ZVframe.LiveOutput.VCL.h"
#include "ZVframe.ServiceIntervals.VCL.h"

namespace zv {

namespace {

// The key under which MakeSampleQueue files the one message in each of the three sample queues.
// The queues are separate objects, so sharing one key does not make them collide.
constexpr char16_t kSampleMessageID[] = u"SAMPLE_MESSAGE";
constexpr char16_t kSampleMessageText[] = u"This is a sample message alert.";
// The key for the stored window placement. DoShow reads with it and FormClose writes with it, so
// both must keep using this one constant, and changing its text leaves placements stored under the
// old key unread.
constexpr char16_t kWindowName[] = u"Options_Window";

// Lays controls out top to bottom in a parent.
class TColumn {
 public:
  // A column is just a cursor over a parent. Owner goes to each control's constructor, while
  // Parent is the surface the coordinates refer to. It deletes nothing, so a temporary such as
  // TColumn(this, panel).Combo(...) may vanish at once and the control stays. Two columns on the
  // same parent would both start at top 8 and overlap.
  TColumn(ThxComponent* Owner, ThxWinControl* Parent, int Left = 8) : FOwner(Owner), FParent(Parent), FLeft(Left) {}
  // Creates, names, parents and places one control, then moves the cursor down by its height plus
  // a gap of 4. With the default height of 22 the controls start at 8, 34, 60 and so on, a step of
  // 26.
  template <class T>
  T* Add(const char16_t* Name, int Width = 220, int Height = 22) {
    T* control = new T(FOwner);
    control->SetName(Name);
    control->SetParent(FParent);
    control->SetBounds(FLeft, FTop, Width, Height);
    // The cursor moves by the requested height, not by what the control may later become. Hiding
    // or resizing a control afterwards therefore does not close up or shift the ones below it.
    FTop += Height + 4;
    return control;
  }
  // A string as the second argument selects this overload, a number the one above. Placement stays
  // with the other overload, so the cursor moves once per control.
  template <class T>
  T* Add(const char16_t* Name, const std::u16string& Caption, int Width = 220, int Height = 22) {
    T* control = Add<T>(Name, Width, Height);
    control->SetCaption(Caption);
    return control;
  }
  // Reserves a fixed height in this column. The inside is filled by another TColumn that starts
  // again at 8, and nothing grows the panel to fit, so the caller must work out the height. Four
  // default-height controls end at 8 + 3 * 26 + 22 = 108, which is why the panels holding four
  // spin edits are 110 high.
  ThxPanel* Panel(const char16_t* Name, int Height) {
    ThxPanel* panel = Add<ThxPanel>(Name, 440, Height);
    return panel;
  }
  // The drop-down-list style lets the user pick an entry but not type one. Items keep the order
  // given, so an entry's position is its index. Nothing is selected here, and an empty list is
  // normal for combos that FillMonitorLists fills later.
  ThxComboBox* Combo(const char16_t* Name, std::initializer_list<const char16_t*> Items = {}) {
    ThxComboBox* combo = Add<ThxComboBox>(Name);
    combo->SetStyle(csDropDownList);
    for (const char16_t* item : Items) combo->Items().Add(item);
    return combo;
  }
  // The limits are set before the value, so the starting value meets the range it belongs to
  // rather than the control's initial one. The width is fixed at 80 instead of the column's usual
  // 220.
  ThxSpinEdit* Spin(const char16_t* Name, int Min, int Max, int Value) {
    ThxSpinEdit* spin = Add<ThxSpinEdit>(Name, 80);
    spin->SetMinValue(Min);
    spin->SetMaxValue(Max);
    spin->SetValueNoChange(Value);
    return spin;
  }
  // Track bars here run from 0 to 100, the same scale as the opacity spin edits, so a position can
  // be carried across without conversion. Position must lie in that range; the callers pass 100
  // for opacity and 15 for scroll speed.
  ThxTrackBar* Track(const char16_t* Name, int Position) {
    ThxTrackBar* track = Add<ThxTrackBar>(Name);
    track->SetMin(0);
    track->SetMax(100);
    track->SetPositionNoChange(Position);
    return track;
  }
  void Skip(int Pixels) { FTop += Pixels; }

 private:
  ThxComponent* FOwner;
  ThxWinControl* FParent;
  int FLeft;
  // Top edge of the next control in the parent's coordinates, starting with a margin of 8. A
  // panel's inner column has its own FTop, so filling the panel does not disturb the outer column.
  int FTop = 8;
};

// Makes a panel that fills whatever its aligned siblings leave free. Tag is the page id when
// Parent is a tab panel. Plain containers such as Panel_Main and Panel_Options pass 0, which is
// not used as a page id.
ThxPanel* MakePagePanel(ThxComponent* Owner, ThxWinControl* Parent, const char16_t* Name, int Tag) {
  auto* panel = new ThxPanel(Owner);
  panel->SetName(Name);
  panel->SetParent(Parent);
  panel->SetAlign(alClient);
  // The id must match the Tag of the button or link that opens the page, since navigation passes
  // that number to SetActiveTab and NamedControlsOf looks the page up by it.
  panel->Tag = Tag;
  return panel;
}

// Adds one link to a row and moves Left on to where the next one begins, so links must be made in
// their visible order and Left reset for each new row. Tag is the id of the page that LinkClick
// opens.
ThxLabel* MakeLink(ThxComponent* Owner, ThxWinControl* Row, const char16_t* Name, const char16_t* Caption, int Tag,
                   int& Left, TForm_Options* Form) {
  auto* label = new ThxLabel(Owner);
  label->SetName(Name);
  label->SetParent(Row);
  label->SetCaption(Caption);
  label->Tag = Tag;
  // The width is estimated from the character count, not measured from the font. "General" has 7
  // characters, giving 12 + 7 * 7 = 61; placed at 8, it moves Left to 8 + 61 + 8 = 77 for the next
  // link. A much wider font would need a larger factor.
  const int width = 12 + 7 * static_cast<int>(std::u16string(Caption).size());
  label->SetBounds(Left, 4, width, 18);
  Left += width + 8;
  // The handler ignores which mouse button was released and where, and passes the label itself on,
  // because LinkClick reads the page id from its Tag. Form is captured as a plain pointer, so the
  // label must not outlive the form; the callers also pass the form as its owner.
  label->OnMouseUp = [Form](ThxControl* Sender, TMouseButton, TShiftState, int, int) { Form->LinkClick(Sender); };
  return label;
}

// The main, alternate and foldback format combos share this list, so an index means the same
// format in all three. Reordering or inserting entries shifts the indexes for each of them. The
// inner and trailing spaces are part of the item text.
const std::initializer_list<const char16_t*> kNDIFormats = {
    u"NTSC 1920 x 1080 29 Hz", u"NTSC 1920 x 1080 24 Hz", u"NTSC 1280 x 720   60 Hz", u"NTSC   720 x 480   29 Hz",
    u"PAL    1920 x 1080 25 Hz ", u"PAL    1280 x 720   50 Hz", u"PAL      720 x 576   25 Hz"};
// Shared by the two nursery location combos and by the foldback clock and service interval ones.
// The order fixes the indexes: 0 is Top Left and 3 is Bottom Right.
const std::initializer_list<const char16_t*> kCorners = {u"Top Left", u"Top Right", u"Bottom Left",
                                                          u"Bottom Right"};

// Builds a hidden queue holding one sample message and subscribes Changed to it. Owner serves only
// as the key of the subscription, and the destructor of the form passes the same pointer to
// RemoveOnChanged. The queue is shared, so presentations can hold it as well as the form.
std::shared_ptr<ThxMessageAlerts> MakeSampleQueue(const void* Owner, std::function<void()> Changed) {
  std::shared_ptr<ThxMessageAlerts> queue = ThxMessageAlerts::Create();
  queue->SetVisible(false);
  queue->AddMessageAlert(kSampleMessageID, PlainTextToRTF(kSampleMessageText), -1, nullptr);
  // Subscribing comes last so that hiding the queue and adding the sample do not call back. The
  // form's constructor makes its queues before BuildWindow, when the controls do not exist yet.
  // Changed must hold a callable, as an empty std::function throws when called.
  queue->AddOnChanged(Owner, [Changed = std::move(Changed)](ThxMessageAlerts&) { Changed(); });
  return queue;
}

// Walks the tree depth first and appends to Out without clearing it, a parent before its children.
// An unnamed panel is left out of the list but still searched, so its named children are found.
void CollectNamed(ThxWinControl* Parent, std::vector<ThxControl*>& Out) {
  for (int i = 0; i < Parent->ControlCount(); ++i) {
    ThxControl* child = Parent->Controls(i);
    if (!child->Name().empty()) Out.push_back(child);
    if (auto* win = dynamic_cast<ThxWinControl*>(child)) {
      // A compound control's inner parts are no page controls.
      if (dynamic_cast<ThxPanel*>(win) || dynamic_cast<ThxScrollBox*>(win)) CollectNamed(win, Out);
    }
  }
}

}  // namespace

// The order matters. Colour lists, sample queues and timers come first and need no controls.
// BuildWindow then creates the controls, among them the service interval frame that LoadList is
// called on. FormCreate runs last because it selects pages and fills combos that must already
// exist.
TForm_Options::TForm_Options(ThxComponent* AOwner) : TForm_Base(AOwner) {
  FLastFoldBackClockFormatIndex = -1;
  FFoldBackClockRecentColors = std::make_unique<ThxColorList>();
  FFoldBackNextItemRecentColors = std::make_unique<ThxColorList>();
  FNurseryAlertRecentColors = std::make_unique<ThxColorList>();
  FMessageAlertRecentColors = std::make_unique<ThxColorList>();
  FAltOutMessageAlertRecentColors = std::make_unique<ThxColorList>();
  FAltOutNurseryAlertRecentColors = std::make_unique<ThxColorList>();
  // Each callback captures this, and each queue is registered with this as its key. A queue can
  // live longer than the form, so the destructor has to remove these subscriptions.
  FLiveMessageAlerts = MakeSampleQueue(this, [this] { LiveMessageAlertsChanged(); });
  FFoldBackMessageAlerts = MakeSampleQueue(this, [this] { FoldBackMessageAlertsChanged(); });
  FAltOutMessageAlerts = MakeSampleQueue(this, [this] { AltOutMessageAlertsChanged(); });
  // Both timers are switched off before their handlers are attached, so neither can fire while the
  // window is still being built. Their handlers capture this, which is why the destructor switches
  // them off before anything else.
  Timer_TransitionReset = CreateMainThreadTimer();
  Timer_TransitionReset->SetEnabled(false);
  Timer_TransitionReset->SetOnTimer([this] { ResetLiveTransitionPreview(); });
  Timer_AltOutTransitionReset = CreateMainThreadTimer();
  Timer_AltOutTransitionReset->SetEnabled(false);
  Timer_AltOutTransitionReset->SetOnTimer([this] { ResetAltOutTransitionPreview(); });
  BuildWindow();
  ConnectFontButtons();
  ConnectOptionHandlers();
  ConnectGeometryHandlers();
  Frame_ServiceIntervalList->LoadList();
  FormCreate();
}

TForm_Options::~TForm_Options() {
  // The timers stop first because their handlers use the form and its previews, which are about to
  // be taken apart.
  Timer_TransitionReset->SetEnabled(false);
  Timer_AltOutTransitionReset->SetEnabled(false);
  // The queues outlive the window in any display still holding them: take
  // them off the message presentations first.
  for (ThxPresentation* p : {FPrevLive.MessagePresentation, FScreenLive.MessagePresentation,
                             FPrevFold.MessagePresentation, FScreenFold.MessagePresentation,
                             FPrevAlt.MessagePresentation, FScreenAlt.MessagePresentation})
    if (p) SetOrUpdateMessageAlerts(*p, nullptr);
  // The three pointers were set in the constructor. Removing the callback is needed as well as the
  // reset: reset only drops this form's share, and a queue still held elsewhere would go on
  // calling a lambda with a dead form pointer.
  for (auto* queue : {&FLiveMessageAlerts, &FFoldBackMessageAlerts, &FAltOutMessageAlerts}) {
    (*queue)->RemoveOnChanged(this);
    queue->reset();
  }
}

// ---- Building -------------------------------------------------------------------

void TForm_Options::BuildWindow() {
  // The window is built from the outside in, because each control needs its parent first. Page ids
  // tie the parts together: the 100s are the main output, the 200s foldback, the 600s the
  // alternate output, with 300 for Advanced and 500 for Service Intervals. Buttons, links and page
  // panels carry these ids in Tag.
  SetName(u"Form_Options");
  Widget()->setWindowTitle(QStringLiteral("Options"));
  SetBounds(0, 0, 675, 493);
  // Over the main window until the operator places it (the stored
  // placement wins once there is one).
  SetPosition(poMainFormCenter);
  // The minimum equals the starting size, so the window can grow but not shrink below the layout,
  // whose controls mostly have fixed positions and widths.
  Constraints().SetMinWidth(675);
  Constraints().SetMinHeight(493);
  Panel_Buttons = new ThxPanel(this);
  Panel_Buttons->SetName(u"Panel_Buttons");
  Panel_Buttons->SetParent(Panel_Form);
  Panel_Buttons->SetHeight(39);
  // The button strip is aligned to the bottom, and Panel_Main then fills the rest. Both sit in
  // Panel_Form, so the buttons stay in view whichever page is open.
  Panel_Buttons->SetAlign(alBottom);
  Panel_Main = MakePagePanel(this, Panel_Form, u"Panel_Main", 0);

  Button_OK = new ThxButton(this);
  Button_OK->SetName(u"Button_OK");
  Button_OK->SetParent(Panel_Buttons);
  Button_OK->SetCaption(u"OK");
  // The modal result ends ShowModal and the click handler does the work of OK: Button_OKClick
  // copies the working themes into the real ones. Both are needed, as the result alone would close
  // the window without taking over any changes.
  Button_OK->SetModalResult(mrOk);
  Button_OK->SetBounds(480, 8, 80, 25);
  Button_OK->OnClick = [this](ThxComponent*) { Button_OKClick(); };
  Button_Cancel = new ThxButton(this);
  Button_Cancel->SetName(u"Button_Cancel");
  Button_Cancel->SetParent(Panel_Buttons);
  Button_Cancel->SetCaption(u"Cancel");
  // Cancel has no click handler. Its modal result ends ShowModal, and Execute then calls
  // FormClose, which stops the preview. The working themes are simply not copied back.
  // SetCancel(true) makes it the button for the Escape key, as in the VCL.
  Button_Cancel->SetModalResult(mrCancel);
  Button_Cancel->SetCancel(true);
  Button_Cancel->SetBounds(568, 8, 80, 25);
  CheckBox_Preview = new ThxCheckBox(this);
  CheckBox_Preview->SetName(u"CheckBox_Preview");
  CheckBox_Preview->SetParent(Panel_Buttons);
  CheckBox_Preview->SetCaption(u"Preview Output");
  CheckBox_Preview->SetBounds(8, 10, 160, 20);
  CheckBox_Preview->OnClick = [this](ThxComponent*) { CheckBox_PreviewClick(); };

  Panel_Left = new ThxPanel(this);
  Panel_Left->SetName(u"Panel_Left");
  Panel_Left->SetParent(Panel_Main);
  Panel_Left->SetWidth(188);
  Panel_Left->SetAlign(alLeft);
  Panel_Menu = new ThxPanel(this);
  Panel_Menu->SetName(u"Panel_Menu");
  Panel_Menu->SetParent(Panel_Left);
  Panel_Menu->SetHeight(200);
  Panel_Menu->SetAlign(alTop);
  // Button is a reference to the form's member pointer, so the loop that creates the buttons also
  // fills the members. The rows are in visible order, top to bottom, which is not the order of the
  // page ids.
  struct TPageButton {
    ThxHighlightButton*& Button;
    const char16_t* Name;
    const char16_t* Caption;
    int Tag;
  } buttons[] = {{Button_General, u"Button_General", u"Main Output", 100},
                 {Button_AltOut, u"Button_AltOut", u"Alternate Output", 600},
                 {Button_Foldback, u"Button_Foldback", u"Foldback", 200},
                 {Button_ServiceIntervals, u"Button_ServiceIntervals", u"Service Intervals", 500},
                 {Button_Advanced, u"Button_Advanced", u"Advanced", 300}};
  int top = 4;
  for (TPageButton& b : buttons) {
    b.Button = new ThxHighlightButton(this);
    b.Button->SetName(b.Name);
    b.Button->SetParent(Panel_Menu);
    b.Button->SetCaption(b.Caption);
    // The five buttons share group 1. Button_Click only marks the clicked button as selected and
    // does not clear the others itself, so a new page button must join this group too.
    b.Button->SetGroupIndex(1);
    b.Button->Tag = b.Tag;
    b.Button->SetBounds(4, top, 180, 30);
    b.Button->OnClick = [this](ThxComponent* Sender) { Button_Click(Sender); };
    // Buttons are 30 high, so a step of 34 leaves a gap of 4 and a step of 42 a gap of 12 after
    // Foldback and Service Intervals. The tops are 4, 38, 72, 114 and 156, and the last button
    // ends at 186, inside the 200 of Panel_Menu. A sixth button would need a higher panel.
    top += (b.Tag == 200 || b.Tag == 500) ? 42 : 34;  // the dividers
  }

  Panel_PreviewMain = new ThxPanel(this);
  Panel_PreviewMain->SetName(u"Panel_PreviewMain");
  Panel_PreviewMain->SetParent(Panel_Left);
  Panel_PreviewMain->SetAlign(alBottom);
  Panel_PreviewMain->SetHeight(146);
  Panel_PreviewMain->Padding().SetBounds(6, 6, 6, 6);
  Panel_PreviewAspect = MakePagePanel(this, Panel_PreviewMain, u"Panel_PreviewAspect", 0);
  ImagePanel_Preview = new ThxPanel(this);
  ImagePanel_Preview->SetName(u"ImagePanel_Preview");
  ImagePanel_Preview->SetParent(Panel_PreviewAspect);
  // 176 x 134 is the left column's 188 x 146 preview area less 6 pixels of padding on each side.
  // The client alignment below keeps the panel filling that space.
  ImagePanel_Preview->SetBounds(0, 0, 176, 134);
  ImagePanel_Preview->SetAlign(alClient);
  // The preview stays hidden and disabled until DoShow switches it on, so the frames inside are
  // not on view while the window is being built.
  ImagePanel_Preview->SetVisible(false);
  ImagePanel_Preview->SetEnabled(false);
  // The three preview frames lie on top of each other in the same client area. The margins take 16
  // from the width and 14 from the height, so a 176 x 134 panel leaves 160 x 120 for the picture,
  // a 4:3 shape.
  for (TFrame_LiveOutput** frame : {&Frame_PreviewLive, &Frame_PreviewFoldback, &Frame_PreviewAltOut}) {
    *frame = new TFrame_LiveOutput(this);
    (*frame)->SetParent(ImagePanel_Preview);
    (*frame)->SetAlignWithMargins(true);
    (*frame)->Margins().SetBounds(8, 7, 8, 7);
    (*frame)->SetAlign(alClient);
  }
  Frame_PreviewLive->SetName(u"Frame_PreviewLive");
  Frame_PreviewFoldback->SetName(u"Frame_PreviewFoldback");
  Frame_PreviewAltOut->SetName(u"Frame_PreviewAltOut");

  Panel_Options = MakePagePanel(this, Panel_Main, u"Panel_Options", 0);
  // The outer tab panel holds five pages: three panels with a link row and a second tab panel
  // inside, and two scroll boxes without sub-pages. That difference is why GetCurrentPageId asks
  // an inner tab panel only for 100, 200 and 600.
  TabPanel_Options = new ThxTabPanel(this);
  TabPanel_Options->SetName(u"TabPanel_Options");
  TabPanel_Options->SetParent(Panel_Options);
  TabPanel_Options->SetAlign(alClient);
  TabPanel_Live_Options = MakePagePanel(this, TabPanel_Options, u"TabPanel_Live_Options", 100);
  TabPanel_AltOut_Options = MakePagePanel(this, TabPanel_Options, u"TabPanel_AltOut_Options", 600);
  TabPanel_FoldBack_Options = MakePagePanel(this, TabPanel_Options, u"TabPanel_FoldBack_Options", 200);
  ScrollBox_ServiceIntervals = new ThxScrollBox(this);
  ScrollBox_ServiceIntervals->SetName(u"ScrollBox_ServiceIntervals");
  ScrollBox_ServiceIntervals->SetParent(TabPanel_Options);
  ScrollBox_ServiceIntervals->SetAlign(alClient);
  // The scroll boxes are not made by MakePagePanel, so their page ids are set by hand here and for
  // Advanced below. Without them NamedControlsOf would not find these pages.
  ScrollBox_ServiceIntervals->Tag = 500;
  ScrollBox_Advanced = new ThxScrollBox(this);
  ScrollBox_Advanced->SetName(u"ScrollBox_Advanced");
  ScrollBox_Advanced->SetParent(TabPanel_Options);
  ScrollBox_Advanced->SetAlign(alClient);
  ScrollBox_Advanced->Tag = 300;

  // Page is a plain copy of a pointer, so the three option panels must exist before this table is
  // initialised. Row, Items and Caret are references to members, and the loop below fills those
  // members through them.
  struct TLinkRow {
    ThxPanel* Page;
    ThxPanel*& Row;
    ThxTabPanel*& Items;
    ThxCaretLine*& Caret;
    const char16_t* RowName;
    const char16_t* ItemsName;
  } rows[] = {
      {TabPanel_Live_Options, Panel_LiveLinks, TabPanel_Live_Option_Items, CaretLine_Live, u"Panel_LiveLinks",
       u"TabPanel_Live_Option_Items"},
      {TabPanel_AltOut_Options, Panel_AltOutLinks, TabPanel_AltOut_Option_Items, CaretLine_AltOut,
       u"Panel_AltOutLinks", u"TabPanel_AltOut_Option_Items"},
      {TabPanel_FoldBack_Options, Panel_FoldBackLinks, TabPanel_FoldBack_Option_Items, CaretLine_FoldBack,
       u"Panel_FoldBackLinks", u"TabPanel_FoldBack_Option_Items"},
  };
  for (TLinkRow& r : rows) {
    r.Row = new ThxPanel(this);
    r.Row->SetName(r.RowName);
    r.Row->SetParent(r.Page);
    r.Row->SetHeight(30);
    r.Row->SetAlign(alTop);
    // The caret line gets no name, because HighlightLink finds it by type among the row's
    // children. It lies at 24 to 30 in the 30-pixel row, just under the links, which end at 22.
    // Its left edge is 0, so a label's horizontal position can be used for the caret unchanged.
    r.Caret = new ThxCaretLine(this);
    r.Caret->SetParent(r.Row);
    r.Caret->SetBounds(0, 24, 460, 6);
    r.Items = new ThxTabPanel(this);
    r.Items->SetName(r.ItemsName);
    r.Items->SetParent(r.Page);
    r.Items->SetAlign(alClient);
  }
  // The running left edge starts again at 8 for each row. The first link of a row has the same id
  // as its outer page (100, 600 or 200), which lets Button_Click open a page and its first
  // sub-page with related ids.
  int left = 8;
  Label_Live_General = MakeLink(this, Panel_LiveLinks, u"Label_Live_General", u"General", 100, left, this);
  Label_Live_Song = MakeLink(this, Panel_LiveLinks, u"Label_Live_Song", u"Song", 101, left, this);
  Label_Live_Scripture = MakeLink(this, Panel_LiveLinks, u"Label_Live_Scripture", u"Scripture", 102, left, this);
  Label_Live_Presentation =
      MakeLink(this, Panel_LiveLinks, u"Label_Live_Presentation", u"Presentation", 103, left, this);
  Label_Live_Transitions =
      MakeLink(this, Panel_LiveLinks, u"Label_Live_Transitions", u"Transitions", 104, left, this);
  Label_Live_Alerts = MakeLink(this, Panel_LiveLinks, u"Label_Live_Alerts", u"Alerts", 105, left, this);
  left = 8;
  Label_AltOut_General = MakeLink(this, Panel_AltOutLinks, u"Label_AltOut_General", u"General", 600, left, this);
  Label_AltOut_Songs = MakeLink(this, Panel_AltOutLinks, u"Label_AltOut_Songs", u"Song", 601, left, this);
  Label_AltOut_Scripture =
      MakeLink(this, Panel_AltOutLinks, u"Label_AltOut_Scripture", u"Scripture", 602, left, this);
  Label_AltOut_Presentation =
      MakeLink(this, Panel_AltOutLinks, u"Label_AltOut_Presentation", u"Presentation", 603, left, this);
  Label_AltOut_Transitions =
      MakeLink(this, Panel_AltOutLinks, u"Label_AltOut_Transitions", u"Transitions", 604, left, this);
  Label_AltOut_Alerts = MakeLink(this, Panel_AltOutLinks, u"Label_AltOut_Alerts", u"Alerts", 605, left, this);
  left = 8;
  Label_Foldback_General =
      MakeLink(this, Panel_FoldBackLinks, u"Label_Foldback_General", u"General", 200, left, this);
  Label_Foldback_Song = MakeLink(this, Panel_FoldBackLinks, u"Label_Foldback_Song", u"Song", 201, left, this);
  Label_Foldback_Scripture =
      MakeLink(this, Panel_FoldBackLinks, u"Label_Foldback_Scripture", u"Scripture", 202, left, this);
  Label_Foldback_AlertsAndClocks = MakeLink(this, Panel_FoldBackLinks, u"Label_Foldback_AlertsAndClocks",
                                            u"Alerts and Clocks", 203, left, this);

  // These calls need the inner tab panels from the loop above as parents. BuildOtherPages needs
  // the two scroll boxes instead. CaptionControls comes last, when the controls of all the pages
  // exist.
  BuildLivePages();
  BuildAltOutPages();
  BuildFoldBackPages();
  BuildOtherPages();
  CaptionControls();
}

void TForm_Options::BuildLivePages() {
  {
    // The column c fills the page, while o, n, p and m fill the panels nested in it. The nesting
    // lets a whole block, such as the custom position or the margins, be addressed through a
    // single panel.
    ThxPanel* page = MakePagePanel(this, TabPanel_Live_Option_Items, u"Panel_Live_General", 100);
    TColumn c(this, page);
    Panel_LiveOutputLeft = c.Panel(u"Panel_LiveOutputLeft", 380);
    TColumn o(this, Panel_LiveOutputLeft);
    ComboBox_SelectLiveMonitor = o.Combo(u"ComboBox_SelectLiveMonitor");
    Panel_LiveAlphaChannel = o.Panel(u"Panel_LiveAlphaChannel", 30);
    // "Disabled" takes index 0 and FillMonitorLists appends the monitors after it, so the first
    // monitor is at index 1 here but at index 0 in ComboBox_SelectLiveMonitor. The two indexes
    // must not be mixed.
    ComboBox_LiveAlphaChannel = TColumn(this, Panel_LiveAlphaChannel).Combo(u"ComboBox_LiveAlphaChannel", {u"Disabled"});
    Panel_LiveNewTekFormat = o.Panel(u"Panel_LiveNewTekFormat", 60);
    TColumn n(this, Panel_LiveNewTekFormat);
    ComboBox_NewTekOutputFormat = n.Combo(u"ComboBox_NewTekOutputFormat", kNDIFormats);
    Label_SelectPreviewMonitor = n.Add<ThxLabel>(u"Label_SelectPreviewMonitor", u"Preview Monitor");
    ComboBox_SelectPreviewMonitor = n.Combo(u"ComboBox_SelectPreviewMonitor", {u"Disabled"});
    // The preview monitor label and combo are hidden on the main page but must still be created:
    // FillMonitorLists fills this combo and copies its items to the alternate output's preview
    // combo.
    Label_SelectPreviewMonitor->SetVisible(false);
    ComboBox_SelectPreviewMonitor->SetVisible(false);
    Panel_LiveCustomPosition = o.Panel(u"Panel_LiveCustomPosition", 110);
    TColumn p(this, Panel_LiveCustomPosition);
    SpinEdit_LiveCustomLeft = p.Spin(u"SpinEdit_LiveCustomLeft", 0, 0, 10);
    SpinEdit_LiveCustomTop = p.Spin(u"SpinEdit_LiveCustomTop", 0, 0, 10);
    SpinEdit_LiveCustomWidth = p.Spin(u"SpinEdit_LiveCustomWidth", 100, 15000, 100);
    SpinEdit_LiveCustomHeight = p.Spin(u"SpinEdit_LiveCustomHeight", 100, 15000, 100);
    Button_MonitorSetup = o.Add<ThxButton>(u"Button_MonitorSetup", u"Monitor Setup");
    Panel_LiveMarginsInner = o.Panel(u"Panel_LiveMarginsInner", 110);
    TColumn m(this, Panel_LiveMarginsInner);
    SpinEdit_LiveMarginLeft = m.Spin(u"SpinEdit_LiveMarginLeft", 0, 10000, 10);
    SpinEdit_LiveMarginTop = m.Spin(u"SpinEdit_LiveMarginTop", 0, 10000, 10);
    SpinEdit_LiveMarginBottom = m.Spin(u"SpinEdit_LiveMarginBottom", 0, 10000, 10);
    SpinEdit_LiveMarginRight = m.Spin(u"SpinEdit_LiveMarginRight", 0, 10000, 10);
    Button_LiveDefaultFont = c.Add<ThxButton>(u"Button_LiveDefaultFont", u"Default Font");
    Panel_LiveLogo = c.Panel(u"Panel_LiveLogo", 26);
    Panel_LiveLogo->SetVisible(false);
    CheckBox_LiveLogoEnabled =
        TColumn(this, Panel_LiveLogo).Add<ThxCheckBox>(u"CheckBox_LiveLogoEnabled", u"Disable Logo on Live Output");
  }
  {
    ThxPanel* page = MakePagePanel(this, TabPanel_Live_Option_Items, u"Panel_Live_Song", 101);
    TColumn c(this, page);
    Button_LiveSongFont = c.Add<ThxButton>(u"Button_LiveSongFont", u"Song Font");
    CheckBox_LiveSongShowLabels = c.Add<ThxCheckBox>(u"CheckBox_LiveSongShowLabels", u"Show Verse/Chorus Label");
    Button_LiveSongLabelFont = c.Add<ThxButton>(u"Button_LiveSongLabelFont", u"Label Font");
    Button_LiveSongLabelColors = c.Add<ThxButton>(u"Button_LiveSongLabelColors", u"Labels");
    // The lambda reads the button member when the click happens and passes it to Popup with the
    // form, so the popup knows which button it was opened from.
    Button_LiveSongLabelColors->OnClick = [this](ThxComponent*) {
      TFrame_PopupLabelInfo::Popup(this, Button_LiveSongLabelColors);
    };
    CheckBox_LiveSongCopyrightVisible =
        c.Add<ThxCheckBox>(u"CheckBox_LiveSongCopyrightVisible", u"Display Copyright Information");
    Button_LiveSongCopyrightFont = c.Add<ThxButton>(u"Button_LiveSongCopyrightFont", u"Copyright Font");
    Label_LiveSongCopyrightInfo = c.Add<ThxLabel>(u"Label_LiveSongCopyrightInfo", u"License Info");
    Edit_LiveSongCopyrightInfo = c.Add<ThxEdit>(u"Edit_LiveSongCopyrightInfo");
    CheckBox_CopyrightFirstSlideOnly =
        c.Add<ThxCheckBox>(u"CheckBox_CopyrightFirstSlideOnly", u"Show on first displayed slide only");
  }
  {
    ThxPanel* page = MakePagePanel(this, TabPanel_Live_Option_Items, u"Panel_Live_Scripture", 102);
    TColumn c(this, page);
    CheckBox_LiveScriptureEnabled =
        c.Add<ThxCheckBox>(u"CheckBox_LiveScriptureEnabled", u"Enable support for displaying scriptures", 300);
    // Everything on the page except the enabling check box sits in this panel, so the scripture
    // options can be handled as one group while the check box stays reachable.
    Panel_LiveScriptureInner = c.Panel(u"Panel_LiveScriptureInner", 380);
    TColumn s(this, Panel_LiveScriptureInner);
    Button_LiveScriptureFont = s.Add<ThxButton>(u"Button_LiveScriptureFont", u"Scripture Font");
    CheckBox_LiveScriptureFlow = s.Add<ThxCheckBox>(u"CheckBox_LiveScriptureFlow",
                                                    u"Automatically Flow Scripture on Multiple Slides", 320);
    Label_LiveScriptureMinFontSize = s.Add<ThxLabel>(u"Label_LiveScriptureMinFontSize",
                                                     u"Minimum font size before breaking slide", 300);
    SpinEdit_LiveMinFontSize = s.Spin(u"SpinEdit_LiveMinFontSize", 14, 200, 14);
    CheckBox_LiveScriptureBreakOnNewVerse =
        s.Add<ThxCheckBox>(u"CheckBox_LiveScriptureBreakOnNewVerse", u"Break on new verse");
    CheckBox_LiveScriptureShowVesreNumbers =
        s.Add<ThxCheckBox>(u"CheckBox_LiveScriptureShowVesreNumbers", u"Show verse numbers");
    Button_LiveScriptureVerseFont = s.Add<ThxButton>(u"Button_LiveScriptureVerseFont", u"Verse Font");
    CheckBox_LiveScriptureShowReference =
        s.Add<ThxCheckBox>(u"CheckBox_LiveScriptureShowReference", u"Show Reference");
    Button_LiveScriptureReferenceFont = s.Add<ThxButton>(u"Button_LiveScriptureReferenceFont", u"Reference Font");
    Panel_LiveScriptureShowReference = s.Panel(u"Panel_LiveScriptureShowReference", 160);
    TColumn r(this, Panel_LiveScriptureShowReference);
    // The main output has a third choice, "After Each Passage", at index 2. The alternate and
    // foldback combos stop at index 1, so a value taken from here may have no entry there.
    ComboBox_LiveScriptureRefLocation = r.Combo(u"ComboBox_LiveScriptureRefLocation",
                                                {u"Before Each Slide", u"After Each Slide", u"After Each Passage"});
    CheckBox_LiveScriptureRefIndent = r.Add<ThxCheckBox>(u"CheckBox_LiveScriptureRefIndent", u"Reference Indent");
    CheckBox_LiveScriptureReferenceSpace =
        r.Add<ThxCheckBox>(u"CheckBox_LiveScriptureReferenceSpace", u"Additional Line Spacing");
    CheckBox_LiveScriptureAbbreviateBookNames =
        r.Add<ThxCheckBox>(u"CheckBox_LiveScriptureAbbreviateBookNames", u"Abbreviate Book Names");
    CheckBox_LiveScriptureShowCompletePassage =
        r.Add<ThxCheckBox>(u"CheckBox_LiveScriptureShowCompletePassage", u"Show Complete Passage");
    CheckBox_LiveScriptureOnlyShowReference = r.Add<ThxCheckBox>(u"CheckBox_LiveScriptureOnlyShowReference",
                                                                 u"Show Reference Only (Hide Scripture Text)", 300);
  }
  {
    ThxPanel* page = MakePagePanel(this, TabPanel_Live_Option_Items, u"Panel_Live_Presentation", 103);
    TColumn c(this, page);
    Button_LivePresentationTitleFont = c.Add<ThxButton>(u"Button_LivePresentationTitleFont", u"Title Font");
    Button_LivePresentationSubTitleFont = c.Add<ThxButton>(u"Button_LivePresentationSubTitleFont", u"SubTitle Font");
    Button_LivePresentationContentFont = c.Add<ThxButton>(u"Button_LivePresentationContentFont", u"Content Font");
  }
  {
    ThxPanel* page = MakePagePanel(this, TabPanel_Live_Option_Items, u"Panel_Live_Transitions", 104);
    TColumn c(this, page);
    Label_TransitionSlide = c.Add<ThxLabel>(u"Label_TransitionSlide", u"Slide Transition");
    Button_TransitionSlide = c.Add<ThxButton>(u"Button_TransitionSlide");
    Label_TransitionBlack = c.Add<ThxLabel>(u"Label_TransitionBlack", u"Black Transition");
    Button_TransitionBlack = c.Add<ThxButton>(u"Button_TransitionBlack");
    Label_TransitionClear = c.Add<ThxLabel>(u"Label_TransitionClear", u"Clear Transition");
    Button_TransitionClear = c.Add<ThxButton>(u"Button_TransitionClear");
    Label_TransitionLogo = c.Add<ThxLabel>(u"Label_TransitionLogo", u"Logo Transition");
    Button_TransitionLogo = c.Add<ThxButton>(u"Button_TransitionLogo");
  }
  {
    // The member must be set before BuildAlertsControls runs, since that method takes its parent
    // from Panel_Live_Alerts or Panel_AltOut_Alerts, depending on the flag.
    Panel_Live_Alerts = MakePagePanel(this, TabPanel_Live_Option_Items, u"Panel_Live_Alerts", 105);
    BuildAlertsControls(false);
  }
}

void TForm_Options::BuildAltOutPages() {
  {
    ThxPanel* page = MakePagePanel(this, TabPanel_AltOut_Option_Items, u"Panel_AltOut_General", 600);
    TColumn c(this, page);
    CheckBox_AltOutEnabled =
        c.Add<ThxCheckBox>(u"CheckBox_AltOutEnabled", u"Enable support for display Alternate Output", 320);
    // Everything below the enabling check box that concerns the output's monitor, position and
    // margins sits in this panel. The font button and the logo check box are placed in the page's
    // own column c beneath it.
    Panel_AltOutOutputLeft = c.Panel(u"Panel_AltOutOutputLeft", 388);
    TColumn o(this, Panel_AltOutOutputLeft);
    Panel_SelectAltOutOutputMonitor = o.Panel(u"Panel_SelectAltOutOutputMonitor", 30);
    ComboBox_SelectAltOutMonitor = TColumn(this, Panel_SelectAltOutOutputMonitor).Combo(u"ComboBox_SelectAltOutMonitor");
    Panel_AltOutAlphaChannel = o.Panel(u"Panel_AltOutAlphaChannel", 30);
    // This combo is built empty, without the "Disabled" entry of its main output counterpart,
    // because FillMonitorLists copies that combo's complete list into it, including "Disabled" at
    // index 0.
    ComboBox_AltOutAlphaChannel = TColumn(this, Panel_AltOutAlphaChannel).Combo(u"ComboBox_AltOutAlphaChannel");
    Panel_AltOutNewTekFormat = o.Panel(u"Panel_AltOutNewTekFormat", 60);
    TColumn n(this, Panel_AltOutNewTekFormat);
    ComboBox_AltOutNewTekOutputFormat = n.Combo(u"ComboBox_AltOutNewTekOutputFormat", kNDIFormats);
    ComboBox_AltOutSelectPreviewMonitor = n.Combo(u"ComboBox_AltOutSelectPreviewMonitor", {u"Disabled"});
    Panel_AltOutCustomPosition = o.Panel(u"Panel_AltOutCustomPosition", 110);
    TColumn p(this, Panel_AltOutCustomPosition);
    SpinEdit_AltOutCustomLeft = p.Spin(u"SpinEdit_AltOutCustomLeft", 0, 0, 10);
    SpinEdit_AltOutCustomTop = p.Spin(u"SpinEdit_AltOutCustomTop", 0, 0, 10);
    SpinEdit_AltOutCustomWidth = p.Spin(u"SpinEdit_AltOutCustomWidth", 100, 15000, 100);
    SpinEdit_AltOutCustomHeight = p.Spin(u"SpinEdit_AltOutCustomHeight", 100, 15000, 100);
    Button_AltOutMonitorSetup = o.Add<ThxButton>(u"Button_AltOutMonitorSetup", u"Monitor Setup");
    Panel_AltOutMarginsInner = o.Panel(u"Panel_AltOutMarginsInner", 110);
    TColumn m(this, Panel_AltOutMarginsInner);
    SpinEdit_AltOutMarginLeft = m.Spin(u"SpinEdit_AltOutMarginLeft", 0, 10000, 10);
    SpinEdit_AltOutMarginTop = m.Spin(u"SpinEdit_AltOutMarginTop", 0, 10000, 10);
    SpinEdit_AltOutMarginBottom = m.Spin(u"SpinEdit_AltOutMarginBottom", 0, 10000, 10);
    SpinEdit_AltOutMarginRight = m.Spin(u"SpinEdit_AltOutMarginRight", 0, 10000, 10);
    Button_AltOutDefaultFont = c.Add<ThxButton>(u"Button_AltOutDefaultFont", u"Default Font");
    CheckBox_AltOutLogoEnabled =
        c.Add<ThxCheckBox>(u"CheckBox_AltOutLogoEnabled", u"Disable Logo on Alternate Output", 300);
    CheckBox_AltOutLogoEnabled->SetVisible(false);
  }
  {
    ThxPanel* page = MakePagePanel(this, TabPanel_AltOut_Option_Items, u"Panel_AltOut_Song", 601);
    Panel_AltOutSong = TColumn(this, page).Panel(u"Panel_AltOutSong", 120);
    TColumn c(this, Panel_AltOutSong);
    Button_AltOutSongFont = c.Add<ThxButton>(u"Button_AltOutSongFont", u"Song Font");
    CheckBox_AltOutSongShowLabels = c.Add<ThxCheckBox>(u"CheckBox_AltOutSongShowLabels", u"Show Verse/Chorus Label");
    Button_AltOutSongLabelFont = c.Add<ThxButton>(u"Button_AltOutSongLabelFont", u"Label Font");
  }
  {
    ThxPanel* page = MakePagePanel(this, TabPanel_AltOut_Option_Items, u"Panel_AltOut_Scripture", 602);
    // The page holds an outer panel and that one an inner panel. The inner panel starts at 8 and
    // is 360 high, so it ends at 368 within the outer 380. Raising one height means checking the
    // other.
    Panel_AltOutScripture = TColumn(this, page).Panel(u"Panel_AltOutScripture", 380);
    Panel_AltOutScriptureInner = TColumn(this, Panel_AltOutScripture).Panel(u"Panel_AltOutScriptureInner", 360);
    TColumn s(this, Panel_AltOutScriptureInner);
    Button_AltOutScriptureFont = s.Add<ThxButton>(u"Button_AltOutScriptureFont", u"Scripture Font");
    CheckBox_AltOutScriptureShowVerseNumbers =
        s.Add<ThxCheckBox>(u"CheckBox_AltOutScriptureShowVerseNumbers", u"Show verse numbers");
    Button_AltOutScriptureVerseFont = s.Add<ThxButton>(u"Button_AltOutScriptureVerseFont", u"Verse Font");
    CheckBox_AltOutScriptureShowReference =
        s.Add<ThxCheckBox>(u"CheckBox_AltOutScriptureShowReference", u"Show Reference");
    Button_AltOutScriptureReferenceFont =
        s.Add<ThxButton>(u"Button_AltOutScriptureReferenceFont", u"Reference Font");
    Panel_AltOutScriptureShowReference = s.Panel(u"Panel_AltOutScriptureShowReference", 120);
    TColumn r(this, Panel_AltOutScriptureShowReference);
    ComboBox_AltOutScriptureRefLocation =
        r.Combo(u"ComboBox_AltOutScriptureRefLocation", {u"Before Each Slide", u"After Each Slide"});
    CheckBox_AltOutScriptureRefIndent = r.Add<ThxCheckBox>(u"CheckBox_AltOutScriptureRefIndent", u"Reference Indent");
    CheckBox_AltOutScriptureReferenceSpace =
        r.Add<ThxCheckBox>(u"CheckBox_AltOutScriptureReferenceSpace", u"Additional Line Spacing");
    CheckBox_AltOutScriptureOnlyShowReference = r.Add<ThxCheckBox>(
        u"CheckBox_AltOutScriptureOnlyShowReference", u"Show Reference Only (Hide Scripture Text)", 300);
  }
  {
    ThxPanel* page = MakePagePanel(this, TabPanel_AltOut_Option_Items, u"Panel_AltOut_Presentation", 603);
    Panel_AltOutPresentation = TColumn(this, page).Panel(u"Panel_AltOutPresentation", 100);
    TColumn c(this, Panel_AltOutPresentation);
    Button_AltOutPresentationTitleFont = c.Add<ThxButton>(u"Button_AltOutPresentationTitleFont", u"Title Font");
    Button_AltOutPresentationSubTitleFont =
        c.Add<ThxButton>(u"Button_AltOutPresentationSubTitleFont", u"SubTitle Font");
    Button_AltOutPresentationContentFont =
        c.Add<ThxButton>(u"Button_AltOutPresentationContentFont", u"Content Font");
  }
  {
    ThxPanel* page = MakePagePanel(this, TabPanel_AltOut_Option_Items, u"Panel_AltOut_Transitions", 604);
    Panel_AltOutTransitionOptionsInner = TColumn(this, page).Panel(u"Panel_AltOutTransitionOptionsInner", 220);
    TColumn c(this, Panel_AltOutTransitionOptionsInner);
    // The slide, black and clear labels are not kept in members and can be reached only through
    // their parent, owner or name. The logo label below is kept, like the buttons.
    c.Add<ThxLabel>(u"Label_AltOutTransitionSlide", u"Slide Transition");
    Button_AltOutTransitionSlide = c.Add<ThxButton>(u"Button_AltOutTransitionSlide");
    c.Add<ThxLabel>(u"Label_AltOutTransitionBlack", u"Black Transition");
    Button_AltOutTransitionBlack = c.Add<ThxButton>(u"Button_AltOutTransitionBlack");
    c.Add<ThxLabel>(u"Label_AltOutTransitionClear", u"Clear Transition");
    Button_AltOutTransitionClear = c.Add<ThxButton>(u"Button_AltOutTransitionClear");
    Label_AltOutTransitionLogo = c.Add<ThxLabel>(u"Label_AltOutTransitionLogo", u"Logo Transition");
    Button_AltOutTransitionLogo = c.Add<ThxButton>(u"Button_AltOutTransitionLogo");
  }
  {
    Panel_AltOut_Alerts = MakePagePanel(this, TabPanel_AltOut_Option_Items, u"Panel_AltOut_Alerts", 605);
    BuildAlertsControls(true);
  }
}

// The nursery and message controls of the main or alternate Alerts page,
// named after their output.
void TForm_Options::BuildAlertsControls(bool Alt) {
  // One body serves both outputs. Each (Alt ? A : B) = ... picks one of two member pointers and
  // assigns the new control to it, so exactly one output's members are set per call. Both members
  // of a pair must have the same type for this to compile.
  TColumn c(this, Alt ? Panel_AltOut_Alerts : Panel_Live_Alerts);
  const std::u16string o = Alt ? u"AltOut" : u"Live";
  // Joins kind, underscore, output and rest: with Alt set, "CheckBox" and "NurseryEnabled" give
  // "CheckBox_AltOutNurseryEnabled"; without it, "CheckBox_LiveNurseryEnabled". The result matches
  // the member's name.
  auto name = [&o](const char16_t* Kind, const char16_t* Rest) { return std::u16string(Kind) + u"_" + o + Rest; };
  std::vector<std::u16string> names;
  // Add takes a character pointer, so the joined string has to live somewhere until the control is
  // named. It is stored in names and the pointer into it is returned.
  auto n = [&names, &name](const char16_t* Kind, const char16_t* Rest) {
    names.push_back(name(Kind, Rest));
    return names.back().c_str();
  };
  // Fifteen names are made below, so the vector does not reallocate and the pointers from n stay
  // valid until the method ends. Adding more than one further control means raising this number,
  // or a reallocation could move the strings.
  names.reserve(16);
  (Alt ? CheckBox_AltOutNurseryEnabled : CheckBox_LiveNurseryEnabled) =
      c.Add<ThxCheckBox>(n(u"CheckBox", u"NurseryEnabled"), u"Enable Nursery Alert");
  (Alt ? Button_AltOutNurseryFont : Button_LiveNurseryFont) =
      c.Add<ThxButton>(n(u"Button", u"NurseryFont"), u"Nursery Font");
  (Alt ? ColorCombo_AltOutNurseryBKColor : ColorCombo_LiveNurseryBKColor) =
      c.Add<ThxColorCombo>(n(u"ColorCombo", u"NurseryBKColor"));
  (Alt ? ComboBox_AltOutNurseryLocation : ComboBox_LiveNurseryLocation) =
      c.Combo(n(u"ComboBox", u"NurseryLocation"), kCorners);
  (Alt ? CheckBox_AltOutNurseryAutoRemove : CheckBox_LiveNurseryAutoRemove) =
      c.Add<ThxCheckBox>(n(u"CheckBox", u"NurseryAutoRemove"), u"Automatically Remove");
  (Alt ? TimeEdit_AltOutNurseryRemoveAfter : TimeEdit_LiveNurseryRemoveAfter) =
      c.Add<ThxTimeEdit>(n(u"TimeEdit", u"NurseryRemoveAfter"));
  (Alt ? TrackBar_AltOutNurseryOpacity : TrackBar_LiveNurseryOpacity) = c.Track(n(u"TrackBar", u"NurseryOpacity"), 100);
  (Alt ? SpinEdit_AltOutNurseryOpacity : SpinEdit_LiveNurseryOpacity) =
      c.Spin(n(u"SpinEdit", u"NurseryOpacity"), 0, 100, 100);
  (Alt ? CheckBox_AltOutMessageEnabled : CheckBox_LiveMessageEnabled) =
      c.Add<ThxCheckBox>(n(u"CheckBox", u"MessageEnabled"), u"Enable Message Alert");
  (Alt ? Button_AltOutMessageFont : Button_LiveMessageFont) =
      c.Add<ThxButton>(n(u"Button", u"MessageFont"), u"Message Font");
  (Alt ? ColorCombo_AltOutMessageBKColor : ColorCombo_LiveMessageBKColor) =
      c.Add<ThxColorCombo>(n(u"ColorCombo", u"MessageBKColor"));
  (Alt ? ComboBox_AltOutMessageLocation : ComboBox_LiveMessageLocation) =
      c.Combo(n(u"ComboBox", u"MessageLocation"), {u"Top", u"Bottom"});
  (Alt ? TrackBar_AltOutMessageOpacity : TrackBar_LiveMessageOpacity) = c.Track(n(u"TrackBar", u"MessageOpacity"), 100);
  (Alt ? SpinEdit_AltOutMessageOpacity : SpinEdit_LiveMessageOpacity) =
      c.Spin(n(u"SpinEdit", u"MessageOpacity"), 0, 100, 100);
  (Alt ? TrackBar_AltOutMessageScrollSpeed : TrackBar_LiveMessageScrollSpeed) =
      c.Track(n(u"TrackBar", u"MessageScrollSpeed"), 15);
}

void TForm_Options::BuildFoldBackPages() {
  {
    ThxPanel* page = MakePagePanel(this, TabPanel_FoldBack_Option_Items, u"Panel_FoldBack_General", 200);
    TColumn c(this, page);
    // The check box stays outside the monitor panel that follows, so it does not go away with the
    // panel if that is hidden or disabled.
    CheckBox_FoldBackEnabled =
        c.Add<ThxCheckBox>(u"CheckBox_FoldBackEnabled", u"Enable support for display Foldback (stage display)", 340);
    Panel_SelectFoldbackOutputMonitorInner = c.Panel(u"Panel_SelectFoldbackOutputMonitorInner", 300);
    TColumn o(this, Panel_SelectFoldbackOutputMonitorInner);
    ComboBox_SelectFoldbackMonitor = o.Combo(u"ComboBox_SelectFoldbackMonitor");
    Panel_FoldBackNewTekFormat = o.Panel(u"Panel_FoldBackNewTekFormat", 30);
    ComboBox_FoldBackNewTekOutputFormat =
        TColumn(this, Panel_FoldBackNewTekFormat).Combo(u"ComboBox_FoldBackNewTekOutputFormat", kNDIFormats);
    Panel_FoldbackCustomPosition = o.Panel(u"Panel_FoldbackCustomPosition", 110);
    TColumn p(this, Panel_FoldbackCustomPosition);
    SpinEdit_FoldbackCustomLeft = p.Spin(u"SpinEdit_FoldbackCustomLeft", 0, 0, 10);
    SpinEdit_FoldbackCustomTop = p.Spin(u"SpinEdit_FoldbackCustomTop", 0, 0, 10);
    // Foldback accepts a custom size down to 25 x 25, where the main and alternate outputs stop at
    // 100. The upper limit of 15000 is the same for all three.
    SpinEdit_FoldbackCustomWidth = p.Spin(u"SpinEdit_FoldbackCustomWidth", 25, 15000, 25);
    SpinEdit_FoldbackCustomHeight = p.Spin(u"SpinEdit_FoldbackCustomHeight", 25, 15000, 25);
    Panel_FoldbackMarginsInner = o.Panel(u"Panel_FoldbackMarginsInner", 110);
    TColumn m(this, Panel_FoldbackMarginsInner);
    // Foldback margins stop at 100, against 10000 for the other two outputs, so a margin taken
    // over from one of those may not fit here.
    SpinEdit_FoldbackMarginLeft = m.Spin(u"SpinEdit_FoldbackMarginLeft", 0, 100, 10);
    SpinEdit_FoldbackMarginTop = m.Spin(u"SpinEdit_FoldbackMarginTop", 0, 100, 10);
    SpinEdit_FoldbackMarginBottom = m.Spin(u"SpinEdit_FoldbackMarginBottom", 0, 100, 10);
    SpinEdit_FoldbackMarginRight = m.Spin(u"SpinEdit_FoldbackMarginRight", 0, 100, 10);
    Button_FoldBackDefaultFont = c.Add<ThxButton>(u"Button_FoldBackDefaultFont", u"Default Font");
    CheckBox_FoldbackNextItemEnabled =
        c.Add<ThxCheckBox>(u"CheckBox_FoldbackNextItemEnabled", u"Enable next item info");
    Button_FoldbackNextItemFont = c.Add<ThxButton>(u"Button_FoldbackNextItemFont", u"Next Item Font");
    Label_FoldbackNextItemBKColor = c.Add<ThxLabel>(u"Label_FoldbackNextItemBKColor", u"Background Color");
    ColorCombo_FoldbackNextItemBKColor = c.Add<ThxColorCombo>(u"ColorCombo_FoldbackNextItemBKColor");
    CheckBox_FoldbackNextItemTwoLines = c.Add<ThxCheckBox>(u"CheckBox_FoldbackNextItemTwoLines", u"Show Two Lines");
  }
  {
    ThxPanel* page = MakePagePanel(this, TabPanel_FoldBack_Option_Items, u"Panel_FoldBack_Song", 201);
    Panel_FoldbackSong = TColumn(this, page).Panel(u"Panel_FoldbackSong", 120);
    TColumn c(this, Panel_FoldbackSong);
    Button_FoldbackSongFont = c.Add<ThxButton>(u"Button_FoldbackSongFont", u"Song Font");
    CheckBox_FoldbackSongShowLabels =
        c.Add<ThxCheckBox>(u"CheckBox_FoldbackSongShowLabels", u"Show Verse/Chorus Label");
    Button_FoldbackSongLabelFont = c.Add<ThxButton>(u"Button_FoldbackSongLabelFont", u"Label Font");
  }
  {
    ThxPanel* page = MakePagePanel(this, TabPanel_FoldBack_Option_Items, u"Panel_FoldBack_Scripture", 202);
    Panel_FoldbackScripture = TColumn(this, page).Panel(u"Panel_FoldbackScripture", 400);
    TColumn c(this, Panel_FoldbackScripture);
    CheckBox_FoldbackScriptureEnabled =
        c.Add<ThxCheckBox>(u"CheckBox_FoldbackScriptureEnabled", u"Enable support for displaying scriptures", 300);
    Panel_FoldBackScriptureInner = c.Panel(u"Panel_FoldBackScriptureInner", 330);
    TColumn s(this, Panel_FoldBackScriptureInner);
    Button_FoldBackScriptureFont = s.Add<ThxButton>(u"Button_FoldBackScriptureFont", u"Scripture Font");
    CheckBox_FoldBackScriptureShowVesreNumbers =
        s.Add<ThxCheckBox>(u"CheckBox_FoldBackScriptureShowVesreNumbers", u"Show verse numbers");
    Button_FoldBackScriptureVerseFont = s.Add<ThxButton>(u"Button_FoldBackScriptureVerseFont", u"Verse Font");
    CheckBox_FoldBackScriptureShowReference =
        s.Add<ThxCheckBox>(u"CheckBox_FoldBackScriptureShowReference", u"Show Reference");
    Button_FoldBackScriptureReferenceFont =
        s.Add<ThxButton>(u"Button_FoldBackScriptureReferenceFont", u"Reference Font");
    Panel_FoldBackScriptureShowReference = s.Panel(u"Panel_FoldBackScriptureShowReference", 120);
    TColumn r(this, Panel_FoldBackScriptureShowReference);
    ComboBox_FoldBackScriptureRefLocation =
        r.Combo(u"ComboBox_FoldBackScriptureRefLocation", {u"Before Each Slide", u"After Each Slide"});
    CheckBox_FoldBackScriptureRefIndent =
        r.Add<ThxCheckBox>(u"CheckBox_FoldBackScriptureRefIndent", u"Reference Indent");
    CheckBox_FoldBackScriptureReferenceSpace =
        r.Add<ThxCheckBox>(u"CheckBox_FoldBackScriptureReferenceSpace", u"Additional Line Spacing");
    CheckBox_FoldbackScriptureOnlyShowReference = r.Add<ThxCheckBox>(
        u"CheckBox_FoldbackScriptureOnlyShowReference", u"Show Reference Only (Hide Scripture Text)", 300);
  }
  {
    ThxPanel* page = MakePagePanel(this, TabPanel_FoldBack_Option_Items, u"Panel_FoldBack_Alerts", 203);
    // The 19 controls below step by 26 from 8, so the last one starts at 476 and ends at 498,
    // inside the 600. There is room for three more at the default height.
    Panel_FoldbackMiscOptions = TColumn(this, page).Panel(u"Panel_FoldbackMiscOptions", 600);
    TColumn c(this, Panel_FoldbackMiscOptions);
    CheckBox_FoldbackClockEnabled = c.Add<ThxCheckBox>(u"CheckBox_FoldbackClockEnabled", u"Enable Foldback Clock");
    Button_FoldbackClockFont = c.Add<ThxButton>(u"Button_FoldbackClockFont", u"Clock Font");
    ColorCombo_FoldbackClockBKColor = c.Add<ThxColorCombo>(u"ColorCombo_FoldbackClockBKColor");
    ComboBox_FoldbackClockLocation = c.Combo(u"ComboBox_FoldbackClockLocation", kCorners);
    // In these Delphi-style patterns nn stands for minutes. The last entry, at index 6, is the
    // word "custom" and not a pattern. "hh:nn:ss " ends in a space that belongs to the item text,
    // so a comparison by text has to include it.
    ComboBox_FoldBackClockFormat =
        c.Combo(u"ComboBox_FoldBackClockFormat", {u"hh:nn", u"hh:nn:ss ", u"hh:nn am/pm", u"hh:nn:ss am/pm",
                                                  u"HH:NN", u"HH:NN:SS", u"custom"});
    Edit_FoldBackClockCustomFormat = c.Add<ThxEdit>(u"Edit_FoldBackClockCustomFormat");
    CheckBox_FoldbackSIEnabled = c.Add<ThxCheckBox>(u"CheckBox_FoldbackSIEnabled", u"Enable Sevice Interval");
    Button_FoldbackSIFont = c.Add<ThxButton>(u"Button_FoldbackSIFont", u"Font");
    ColorCombo_FoldbackSIBKColor = c.Add<ThxColorCombo>(u"ColorCombo_FoldbackSIBKColor");
    ComboBox_FoldbackSILocation = c.Combo(u"ComboBox_FoldbackSILocation", kCorners);
    // This list has its own entries and order, so its indexes do not correspond to those of the
    // clock format. "hh:nn " again carries a trailing space.
    ComboBox_FoldBackSIFormat =
        c.Combo(u"ComboBox_FoldBackSIFormat", {u"hh:nn{ss}", u"hh:nn:ss", u"hh:nn ", u"nn:ss"});
    CheckBox_SIAllowOverrun = c.Add<ThxCheckBox>(u"CheckBox_SIAllowOverrun", u"Allow Overrun");
    CheckBox_FoldBackMessageEnabled =
        c.Add<ThxCheckBox>(u"CheckBox_FoldBackMessageEnabled", u"Enable Message Alert");
    Button_FoldBackMessageFont = c.Add<ThxButton>(u"Button_FoldBackMessageFont", u"Message Font");
    ColorCombo_FoldBackMessageBKColor = c.Add<ThxColorCombo>(u"ColorCombo_FoldBackMessageBKColor");
    ComboBox_FoldBackMessageLocation = c.Combo(u"ComboBox_FoldBackMessageLocation", {u"Top", u"Bottom"});
    TrackBar_FoldBackMessageOpacity = c.Track(u"TrackBar_FoldBackMessageOpacity", 100);
    SpinEdit_FoldBackMessageOpacity = c.Spin(u"SpinEdit_FoldBackMessageOpacity", 0, 100, 100);
    TrackBar_FoldBackMessageScrollSpeed = c.Track(u"TrackBar_FoldBackMessageScrollSpeed", 15);
  }
}

void TForm_Options::BuildOtherPages() {
  // The frame is created here because the constructor calls LoadList on it right after the window
  // is built. No column is used on this page: the frame ends at 308, and the Add button follows at
  // 316.
  Frame_ServiceIntervalList = new TFrame_ServiceIntervalList(this);
  Frame_ServiceIntervalList->SetName(u"Frame_ServiceIntervalList");
  Frame_ServiceIntervalList->SetParent(ScrollBox_ServiceIntervals);
  Frame_ServiceIntervalList->SetBounds(8, 8, 440, 300);
  Button_AddServiceInterval = new ThxButton(this);
  Button_AddServiceInterval->SetName(u"Button_AddServiceInterval");
  Button_AddServiceInterval->SetParent(ScrollBox_ServiceIntervals);
  Button_AddServiceInterval->SetCaption(u"Add");
  Button_AddServiceInterval->SetBounds(8, 316, 80, 25);

  Panel_Advanced = new ThxPanel(this);
  Panel_Advanced->SetName(u"Panel_Advanced");
  Panel_Advanced->SetParent(ScrollBox_Advanced);
  // The panel has a fixed size and no alignment, so it can be larger than the visible part of the
  // scroll box. The controls below end at 338, well inside the height of 480.
  Panel_Advanced->SetBounds(0, 0, 460, 480);
  TColumn c(this, Panel_Advanced);
  CheckBox_AdvancedShowLive = c.Add<ThxCheckBox>(u"CheckBox_AdvancedShowLive", u"Show live screen on startup", 320);
  CheckBox_AdvancedAutoAdvance =
      c.Add<ThxCheckBox>(u"CheckBox_AdvancedAutoAdvance", u"Advance Schedule after Go Live is pressed", 320);
  CheckBox_UserPowerPointViewer = c.Add<ThxCheckBox>(
      u"CheckBox_UserPowerPointViewer", u"Use the PowerPoint Viewer instead of the Full PowerPoint Application", 440);
  // The longer warning gets a height of 36, and the column allows for it: the label starts at 86,
  // so the next check box starts at 86 + 36 + 4 = 126.
  Label_PowrPointViewerWarn = c.Add<ThxLabel>(
      u"Label_PowrPointViewerWarn",
      u"PLEASE NOTE: USING THE VIEWER IS AN UNSUPPORTED FEATURE AND MAY RESULT IN EMPTY POWERPOINT THUMBNAILS "
      u"ON SOME VIDEO CARDS.",
      440, 36);
  CheckBox_AdvancedUsePreferredDVDVideoCodecs = c.Add<ThxCheckBox>(u"CheckBox_AdvancedUsePreferredDVDVideoCodecs",
                                                                   u"Use preferred DVD video codecs", 320);
  CheckBox_AdvancedPreventDVDSpinDown =
      c.Add<ThxCheckBox>(u"CheckBox_AdvancedPreventDVDSpinDown", u"Prevent DVD spin down", 320);
  CheckBox_DisableShrinkFilter = c.Add<ThxCheckBox>(u"CheckBox_DisableShrinkFilter", u"Disable GPU Shrink Filter");
  CheckBox_AdvancedScheduleFilePackFiles = c.Add<ThxCheckBox>(
      u"CheckBox_AdvancedScheduleFilePackFiles", u"Pack files in new schedule by default (recommended)", 360);
  Button_FontFallbacksOptions = c.Add<ThxButton>(u"Button_FontFallbacksOptions", u"Edit Font Fallback List");
  // The dialog is a local object, so each click opens a fresh one. ShowModal does not return until
  // it is closed, and it is destroyed when the handler ends.
  Button_FontFallbacksOptions->OnClick = [this](ThxComponent*) {
    TForm_FontFallbacks dialog(this);
    dialog.ShowModal();
  };
  Button_Superfonts = c.Add<ThxButton>(u"Button_Superfonts", u"Edit Compatibility Fonts List");
  Button_Superfonts->OnClick = [this](ThxComponent*) {
    TForm_Superfonts dialog(this);
    dialog.ShowModal();
  };
  CheckBox_EnableRemoteControl = c.Add<ThxCheckBox>(u"CheckBox_EnableRemoteControl", u"Enable Remote Control");
  Panel_RemoteControlName = c.Panel(u"Panel_RemoteControlName", 30);
  Edit_RemoteControlName = TColumn(this, Panel_RemoteControlName).Add<ThxEdit>(u"Edit_RemoteControlName");
}

// The building steps that need the whole window.
void TForm_Options::FormCreate() {
  // Sets the opening state directly instead of through Button_Click or LinkClick, so
  // ShowOptionsPage is not called from here. DoShow makes the full Button_Click on the first
  // showing.
  Button_General->SelectedNoChange(true);
  TabPanel_Options->SetActiveTab(100);
  TabPanel_Live_Option_Items->SetActiveTab(100);
  TabPanel_FoldBack_Option_Items->SetActiveTab(200);
  TabPanel_AltOut_Option_Items->SetActiveTab(600);
  HighlightLink(Label_Live_General);
  HighlightLink(Label_Foldback_General);
  HighlightLink(Label_AltOut_General);
  FillMonitorLists();
  Button_AltOut->SetVisible(true);
}

void TForm_Options::FillMonitorLists() {
  // Fills the main output's combos first and then copies the lists. The combos are not cleared
  // before the monitors are added, so a second call would list them twice. With two monitors the
  // live combo reads: 0 and 1 the monitors, 2 "Custom Position", 3 "NDI Stream".
  const std::vector<ThxScreen> screens = ThxScreens::Screens();
  bool secondaryNamed = false;
  for (const ThxScreen& s : screens) {
    // Monitor numbers count from 0 and the text from 1, so number 0 reads "Monitor 1".
    std::u16string text = u"Monitor " + IntToUStr(s.Info.MonitorNum + 1);
    if (s.Info.Primary) {
      text += u" (Primary)";
    } else if (!secondaryNamed) {
      // Only the first non-primary monitor found is called secondary; a third monitor shows just
      // its number.
      text += u" (Secondary)";
      secondaryNamed = true;
    }
    ComboBox_SelectLiveMonitor->Items().Add(text);
    ComboBox_LiveAlphaChannel->Items().Add(text);
    ComboBox_SelectPreviewMonitor->Items().Add(text);
  }
  // An index of -1 means the combo has no such entry. The alpha channel combos get no "Custom
  // Position", so their two stay at -1, while the preview indexes are set again just below.
  FAlphaCustomIdx = FAlphaCustomIdxAlt = FPreviewCustomIdx = FPreviewCustomIdxAlt = -1;
  // Count is read before the entry is added, so it equals the index the new entry will get.
  // Swapping the two lines would make the index one too high.
  FCustomIdx = ComboBox_SelectLiveMonitor->Items().Count();
  ComboBox_SelectLiveMonitor->Items().Add(u"Custom Position");
  // The preview combo begins with "Disabled", so its custom entry lies one further on than in the
  // live combo: index 3 with two monitors, against FCustomIdx at 2. That is why it has an index of
  // its own.
  FPreviewCustomIdx = FPreviewCustomIdxAlt = ComboBox_SelectPreviewMonitor->Items().Count();
  ComboBox_SelectPreviewMonitor->Items().Add(u"Custom Position");
  FNewTekIdx = ComboBox_SelectLiveMonitor->Items().Count();
  ComboBox_SelectLiveMonitor->Items().Add(u"NDI Stream");
  // The copies must come after the last Add, so that the lists are complete. Because foldback and
  // alternate get the same items in the same order, FCustomIdx and FNewTekIdx hold for all three
  // output combos.
  ComboBox_SelectFoldbackMonitor->Items().Assign(ComboBox_SelectLiveMonitor->Items());
  ComboBox_SelectAltOutMonitor->Items().Assign(ComboBox_SelectLiveMonitor->Items());
  ComboBox_AltOutAlphaChannel->Items().Assign(ComboBox_LiveAlphaChannel->Items());
  ComboBox_AltOutSelectPreviewMonitor->Items().Assign(ComboBox_SelectPreviewMonitor->Items());
}

// ---- Theme, showing and closing ---------------------------------------------------

void TForm_Options::InitTheme() {
  // Painting is held while the colours change. The lock is released only if LockPaint reported
  // true here, so a lock taken by someone else is not undone. The null checks cover a call made
  // before the panels exist.
  const bool locked = Panel_Form ? Panel_Form->LockPaint() : false;
  TForm_Base::InitTheme();
  // Set after the base class has applied its theme, so the menu's window colour is the last one
  // assigned here.
  if (Panel_Menu) Panel_Menu->SetColor(SystemColor(COLOR_WINDOW));
  if (locked) Panel_Form->UnLockPaint();
}

void TForm_Options::DoShow() {
  TForm_Base::DoShow();
  // The stored placement and the jump to the Main Output page apply to the first showing only;
  // later ones keep the position and page. The flag is set before the read, so a failed read is
  // reported once and not tried again, and the window still opens.
  if (!FShownOnce) {
    FShownOnce = true;
    try {
      GlobalOptions().LoadWinPos(kWindowName, *this, false);
    } catch (const std::exception& e) {
      std::cerr << "zevarinthal: options window placement not read: " << e.what() << "\n";
    }
    Button_Click(Button_General);
  }
  ImagePanel_Preview->SetVisible(true);
  ImagePanel_Preview->SetEnabled(true);
}

TModalResult TForm_Options::Execute() {
  // Any result other than mrOk counts as cancel, so callers need to handle just two outcomes. The
  // reduced result is stored before FormClose runs, and closing tasks are done after OK and Cancel
  // alike.
  const TModalResult result = ShowModal() == mrOk ? mrOk : mrCancel;
  SetModalResult(result);
  FormClose();
  return result;
}

// ---- Navigation -------------------------------------------------------------------

int TForm_Options::GetCurrentPageId() {
  // Returns the innermost page in view. With Main Output open on Scripture the outer tab is 100
  // and the result 102. Service Intervals and Advanced have no inner tabs, so 500 and 300 come
  // back unchanged.
  const int page = TabPanel_Options->ActiveTab();
  if (page == 100) return TabPanel_Live_Option_Items->ActiveTab();
  if (page == 200) return TabPanel_FoldBack_Option_Items->ActiveTab();
  if (page == 600) return TabPanel_AltOut_Option_Items->ActiveTab();
  return page;
}

void TForm_Options::Button_Click(ThxComponent* Sender) {
  // A sender that is null or not a highlight button is ignored. For the three pages with links,
  // the first link is clicked as well, so choosing a page always returns to its General sub-page.
  // The inner tab and link are set before the outer page is brought forward.
  auto* button = dynamic_cast<ThxHighlightButton*>(Sender);
  if (!button) return;
  const int pageId = static_cast<int>(button->Tag);
  ShowOptionsPage(pageId);
  if (pageId == 100) LinkClick(Label_Live_General);
  if (pageId == 200) LinkClick(Label_Foldback_General);
  if (pageId == 600) LinkClick(Label_AltOut_General);
  TabPanel_Options->SetActiveTab(pageId);
  button->SelectedNoChange(true);
  Repaint();
}

void TForm_Options::LinkClick(ThxComponent* Sender) {
  auto* label = dynamic_cast<ThxLabel*>(Sender);
  if (!label) return;
  // The hundreds decide which inner tab panel is switched: 103 goes to the main output's, 203 to
  // foldback's, 605 to the alternate's. An id outside these ranges leaves the tabs alone, but the
  // link is still highlighted and ShowOptionsPage still called.
  const int pageId = static_cast<int>(label->Tag);
  ThxTabPanel* items = pageId >= 100 && pageId < 200   ? TabPanel_Live_Option_Items
                       : pageId >= 200 && pageId < 300 ? TabPanel_FoldBack_Option_Items
                       : pageId >= 600 && pageId < 700 ? TabPanel_AltOut_Option_Items
                                                       : nullptr;
  HighlightLink(label);
  if (items) items->SetActiveTab(pageId);
  ShowOptionsPage(pageId);
}

void TForm_Options::HighlightLink(ThxLabel* Label) {
  // Goes through the whole row once, resetting the other links to the normal text colour while
  // marking the chosen one and looking for the caret. No record of the previous link is needed. A
  // label without a parent is ignored.
  ThxWinControl* row = Label->Parent();
  if (!row) return;
  ThxCaretLine* caret = nullptr;
  for (int i = 0; i < row->ControlCount(); ++i) {
    ThxControl* child = row->Controls(i);
    if (auto* line = dynamic_cast<ThxCaretLine*>(child)) caret = line;
    auto* other = dynamic_cast<ThxLabel*>(child);
    if (!other) continue;
    // The font is copied, recoloured and set back, so its size, style and name stay as they were.
    TFont font = other->Font();
    font.Color = other == Label ? SystemColor(COLOR_HIGHLIGHT) : SystemColor(COLOR_WINDOWTEXT);
    other->SetFont(font);
  }
  // Centres the caret under the link. "General" at left 8 with width 61 gives 8 + 61 / 2 = 38, in
  // whole pixels.
  if (caret) caret->SetPosition(Label->Left() + Label->Width() / 2);
}

void TForm_Options::CheckBox_PreviewClick() {
  if (CheckBox_Preview->Checked())
    StartOutputPreview();
  else
    StopOutputPreview();
}

// Returns pointers to the named controls inside one page, without the page itself; the form's
// controls stay where they are. The ids 100, 200 and 600 mean the General sub-page, not the whole
// output. An unknown id gives an empty list.
std::vector<ThxControl*> TForm_Options::NamedControlsOf(int PageId) {
  std::vector<ThxControl*> out;
  ThxWinControl* page = nullptr;
  auto find = [&](ThxWinControl* Tabs) {
    for (int i = 0; i < Tabs->ControlCount(); ++i)
      if (auto* win = dynamic_cast<ThxWinControl*>(Tabs->Controls(i)); win && win->Tag == PageId) page = win;
  };
  if (PageId == 300 || PageId == 500)
    find(TabPanel_Options);
  else if (PageId >= 100 && PageId < 200)
    find(TabPanel_Live_Option_Items);
  else if (PageId >= 200 && PageId < 300)
    find(TabPanel_FoldBack_Option_Items);
  else if (PageId >= 600 && PageId < 700)
    find(TabPanel_AltOut_Option_Items);
  if (page) CollectNamed(page, out);
  return out;
}

// ---- OK and closing ---------------------------------------------------------------

void TForm_Options::Button_OKClick() {
  // A schedule without a file name takes its packing setting from the default just chosen. The
  // value is read from the working theme because the real one is not updated until the loop below.
  // If nothing is stored, packing defaults to true.
  if (FHost && FHost->ScheduleFileName().empty())
    FHost->SetSchedulePackFiles(
        options::GlobalBool(FPrevLive.GlobalTheme, u"C", u"Computer_Settings", u"Default_Pack_Files", true));
  // Each pair has the real theme first and the working copy second, and the copy runs from second
  // to first. A new theme with a working copy has to be added here, or OK would drop its changes.
  const std::pair<ThxPresentation*, ThxPresentation*> pairs[] = {
      {FLiveGlobalTheme, FPrevLive.GlobalTheme},          {FAltOutGlobalTheme, FPrevAlt.GlobalTheme},
      {FFoldBackGlobalTheme, FPrevFold.GlobalTheme},      {FNurseryGlobalTheme, FPrevLive.NurseryGlobalTheme},
      {FLiveMessageGlobalTheme, FPrevLive.MessageGlobalTheme},
      {FFoldBackMessageGlobalTheme, FPrevFold.MessageGlobalTheme},
      {FAltOutNurseryGlobalTheme, FPrevAlt.NurseryGlobalTheme},
      {FAltOutMessageGlobalTheme, FPrevAlt.MessageGlobalTheme}};
  for (const auto& [theme, working] : pairs) {
    // A pair with either side missing is skipped, so the remaining themes are still taken over.
    if (!theme || !working) continue;
    theme->Assign(working, true, false);
    // The fresh revision id is set after Assign, so it replaces whatever the copy left there, and
    // each theme gets an id of its own.
    theme->SetRevUID(CreateUID());
  }
  // This has to follow the loop, since it reads the real theme, which now holds the new choice.
  // The stored option says "disable", hence the negation: with nothing stored, false turns into an
  // enabled filter.
  SetShrinkFilterEnabled(
      !options::GlobalBool(FLiveGlobalTheme, u"C", u"Computer_Settings", u"Disable_Shrink_Filter", false));
  // With the preview box unchecked, the new geometry is applied to the three output windows here,
  // before the window closes. FPreviewLiveOutput is raised just around these three calls and
  // lowered again. The values come from the working themes, which match the real ones by now.
  if (!CheckBox_Preview->Checked()) {
    FPreviewLiveOutput = true;
    ApplyOutputGeometry(FPrevLive.GlobalTheme, u"Live", LiveOutputWindow());
    ApplyOutputGeometry(FPrevFold.GlobalTheme, u"FoldBack", FoldBackOutputWindow());
    ApplyOutputGeometry(FPrevAlt.GlobalTheme, u"Alt", AltOutputWindow());
    FPreviewLiveOutput = false;
  }
  SetModalResult(mrOk);
}

// Closes as cancelled without copying anything. It calls FormClose itself because it does not pass
// through Execute, which makes that call for the modal case.
void TForm_Options::CloseWithCancel() {
  SetModalResult(mrCancel);
  FormClose();
}

void TForm_Options::FormClose() {
  // A placement that cannot be saved is reported and then passed over, so the preview is still
  // stopped and the host still told. The host is told last, when the form has finished its own
  // closing work.
  try {
    GlobalOptions().SaveWinPos(kWindowName, *this);
  } catch (const std::exception& e) {
    std::cerr << "zevarinthal: options window placement not saved: " << e.what() << "\n";
  }
  StopOutputPreview();
  if (FHost) FHost->OptionsWindowClosed();
}

// The output windows belong to the host and are asked for on each call, not stored. Without a host
// the result is null, so callers have to allow for it.
TForm_LiveOutput* TForm_Options::LiveOutputWindow() const { return FHost ? FHost->OptionsLiveOutput() : nullptr; }
TForm_LiveOutput* TForm_Options::AltOutputWindow() const { return FHost ? FHost->OptionsAltOutput() : nullptr; }
TForm_LiveOutput* TForm_Options::FoldBackOutputWindow() const {
  return FHost ? FHost->OptionsFoldBackOutput() : nullptr;
}
// Without a host this is false, the same answer as when the host reports the live output as not
// checked.
bool TForm_Options::ShowLiveChecked() const { return FHost && FHost->ShowLiveOutputChecked(); }

}  // namespace zv
