/*
 * Builds a message box out of nested panels, fills it with text, icon and buttons, and runs it
 * modally. hxMessageDlgEx drives the sequence, and the default result must be known before the
 * buttons are made, since each button compares its own result with it. Heights given in the
 * constructor are provisional: DoShow measures the wrapped text and fits the window to it. The
 * icon folder and the show hook are file-wide state, read by dialogs made after they are set.
 */
#include "HXform.MessageDlg.VCL.h"

#include <QPainter>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

#include "HX.SVGFile.h"
#include "HX.SysUtils.h"
#include "HX.WinUtils.VCL.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.Panel.VCL.h"

namespace zv {

namespace {

std::string g_iconFolder;
std::function<void(TForm_MessageDlg&)> g_showHook;

// Null means no icon; mtCustom and values outside the enum end up there.
const char* IconFile(TMsgDlgType AType) {
  switch (AType) {
    case mtWarning: return "MsgWarning.svg";
    case mtError: return "MsgError.svg";
    case mtInformation: return "MsgInformation.svg";
    case mtConfirmation: return "MsgConfirmation.svg";
    case mtCustom: break;
  }
  return nullptr;
}

// The system icon size at 96 dpi.
constexpr int IconSize = 32;

}  // namespace

// Read on each MessageIcon call, so a new folder reaches an existing dialog only when its type is
// set or its scale changes.
void SetMessageIconFolder(const std::string& Folder) { g_iconFolder = Folder; }

QImage MessageIcon(TMsgDlgType AType, int Size) {
  const char* file = IconFile(AType);
  if (!file || g_iconFolder.empty() || Size <= 0) return {};
  return SVGFileImage(g_iconFolder + "/" + file, Size, Size);
}

// The hook stays in force for later dialogs until it is replaced; an empty function turns it off.
void SetMessageDlgShowHook(std::function<void(TForm_MessageDlg&)> Hook) { g_showHook = std::move(Hook); }

void TImage::SetPicture(const QImage& Value) {
  FPicture = Value;
  Invalidate();
}

// Draws at the origin without stretching, so the picture has to be made at the control's size, as
// LoadIcon does.
void TImage::Paint(ThxCanvas& Canvas) {
  if (!FPicture.isNull()) Canvas.Painter().drawImage(QPoint(0, 0), FPicture);
}

void ThxMessageText::SetCaption(const std::u16string& Value) {
  FCaption = Value;
  Invalidate();
}

// Measures on a 1 by 1 scratch image, since there is no canvas outside Paint. Font and wrapping
// flags must match those in Paint, or the height reserved would not fit the lines drawn.
int ThxMessageText::TextHeight() const {
  QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
  ThxCanvas canvas(scratch);
  canvas.Font = Font();
  // The width is at least 1 so that a control not laid out yet still has something to wrap in.
  // DT_CALCRECT draws nothing and moves the bottom from 0 to the end of the text.
  TRect r(0, 0, std::max(1, Width()), 0);
  canvas.DrawText(FCaption, r, DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
  return r.Height();
}

void ThxMessageText::Paint(ThxCanvas& Canvas) {
  Canvas.Font = Font();
  Canvas.Brush.Style = bsClear;
  TRect r(0, 0, Width(), Height());
  Canvas.DrawText(FCaption, r, DT_WORDBREAK | DT_NOPREFIX);
}

// The form owns every control, while SetParent decides where each one is laid out: the buttons
// along the bottom, the icon at the left of what remains, the message in the rest.
TForm_MessageDlg::TForm_MessageDlg(ThxComponent* AOwner) : ThxForm(AOwner, false) {
  SetBounds(0, 0, 400, 140);
  Panel_Buttons = new ThxPanel(this);
  Panel_Buttons->SetName(u"Panel_Buttons");
  Panel_Buttons->SetParent(this);
  Panel_Buttons->SetBevelOuter(bvNone);
  // The buttons' 25 pixels inside the padding.
  Panel_Buttons->SetBounds(0, 99, 400, 41);
  Panel_Buttons->SetAlign(alBottom);
  Panel_Buttons->Padding().SetBounds(8, 8, 8, 8);
  Panel_Main = new ThxPanel(this);
  Panel_Main->SetName(u"Panel_Main");
  Panel_Main->SetParent(this);
  Panel_Main->SetBevelOuter(bvNone);
  Panel_Main->SetAlign(alClient);
  Panel_Main->Padding().SetBounds(12, 12, 12, 4);
  Panel_Icon = new ThxPanel(this);
  Panel_Icon->SetName(u"Panel_Icon");
  Panel_Icon->SetParent(Panel_Main);
  Panel_Icon->SetBevelOuter(bvNone);
  // 44 wide: the 32 pixel icon and 12 pixels that keep the text away from it.
  Panel_Icon->SetBounds(0, 0, IconSize + 12, IconSize);
  Panel_Icon->SetAlign(alLeft);
  Icon = new TImage(this);
  Icon->SetName(u"Icon");
  Icon->SetParent(Panel_Icon);
  Icon->SetBounds(0, 0, IconSize, IconSize);
  Panel_Message = new ThxPanel(this);
  Panel_Message->SetName(u"Panel_Message");
  Panel_Message->SetParent(Panel_Main);
  Panel_Message->SetBevelOuter(bvNone);
  Panel_Message->SetAlign(alClient);
  Label_Msg = new ThxMessageText(this);
  Label_Msg->SetName(u"Label_Msg");
  Label_Msg->SetParent(Panel_Message);
  Label_Msg->SetAlign(alTop);
  Label_Msg->SetHeight(15);
  InitTheme();
}

void TForm_MessageDlg::SetCaption(const std::u16string& Value) {
  FCaption = Value;
  Widget()->setWindowTitle(QString::fromStdU16String(Value));
}

const std::u16string& TForm_MessageDlg::Msg() const { return Label_Msg->Caption(); }
void TForm_MessageDlg::SetMsg(const std::u16string& Value) { Label_Msg->SetCaption(Value); }

void TForm_MessageDlg::SetMsgType(TMsgDlgType Value) {
  FMsgType = Value;
  LoadIcon();
}

void TForm_MessageDlg::LoadIcon() {
  // The icon's own width at this scale: drawn from the vector file, so no
  // scale-down loader is needed.
  Icon->SetPicture(MessageIcon(FMsgType, Icon->Width()));
}

// The inherited call comes first because LoadIcon reads the icon's width, which must already be
// the scaled one.
void TForm_MessageDlg::ChangeScale(int M, int D) {
  ThxForm::ChangeScale(M, D);
  LoadIcon();
}

void TForm_MessageDlg::SetButtons(const ThxDlgButtons& LeftButtons, const ThxDlgButtons& RightButtons) {
  SetSideButtons(LeftButtons, alLeft);
  SetSideButtons(RightButtons, alRight);
  // Escape answers as the mildest button there is: Cancel, else No, else
  // OK (a box with only OK closes with Escape too).
  const std::vector<ThxButton*> buttons = Buttons();
  // Only the first match is marked: Yes, No and Cancel give Escape to Cancel, Yes and No give it
  // to No. If none of the three results is present, no button gets it.
  for (TModalResult mild : {mrCancel, mrNo, mrOk}) {
    const auto it = std::find_if(buttons.begin(), buttons.end(), [mild](ThxButton* b) { return b->ModalResult() == mild; });
    if (it == buttons.end()) continue;
    (*it)->SetCancel(true);
    break;
  }
}

void TForm_MessageDlg::SetSideButtons(const ThxDlgButtons& Pairs, TAlign Side) {
  // Runs from the last index down, because deleting a control takes it out of the list being
  // walked.
  for (int i = Panel_Buttons->ControlCount() - 1; i >= 0; --i) {
    ThxControl* c = Panel_Buttons->Controls(i);
    if (c->Align() == Side) delete c;
  }
  // The buttons are made at the form's present scale: at 1.5 the gap is 9 pixels and the starting
  // width 120.
  const double scale = ScaledPercent();
  const int gap = static_cast<int>(Round(6 * scale));
  std::vector<ThxButton*> made;
  int widest = 0;
  // Layout waits until the widths are final; otherwise the row would be arranged again for each
  // button.
  Panel_Buttons->DisableAlign();
  for (const ThxDlgButton& pair : Pairs) {
    auto* b = new ThxButton(this);
    b->SetParent(Panel_Buttons);
    // Right buttons line up from the right edge: each new one goes left of
    // the ones made before it, so it starts at the panel's left.
    b->SetBounds(Side == alRight ? 0 : Panel_Buttons->Width(), 0, static_cast<int>(Round(80 * scale)), 25);
    b->SetCaption(pair.Caption);
    b->Tag = pair.Result;
    b->SetModalResult(pair.Result);
    b->SetDefault(pair.Result == FDefaultResult);
    b->Margins().SetBounds(Side == alRight ? gap : 0, 0, Side == alLeft ? gap : 0, 0);
    b->SetAlignWithMargins(true);
    b->SetAlign(Side);
    // Caption width plus 20 pixels at scale 1: a 50 pixel caption keeps the 80 pixel button, a 90
    // pixel one widens it to 110.
    const int textWidth = ButtonTextWidth(b, pair.Caption) + static_cast<int>(Round(20 * scale));
    if (textWidth > b->Width()) b->SetWidth(textWidth);
    widest = std::max(widest, b->Width());
    made.push_back(b);
  }
  // The buttons of one side share the widest width, so 80 and 110 become 110 twice. The other side
  // is measured on its own.
  for (ThxButton* b : made) b->SetWidth(widest);
  Panel_Buttons->EnableAlign();
}

std::vector<ThxButton*> TForm_MessageDlg::Buttons() const {
  std::vector<ThxButton*> out;
  for (TAlign side : {alLeft, alRight}) {
    std::vector<ThxButton*> group;
    for (int i = 0; i < Panel_Buttons->ControlCount(); ++i)
      if (auto* b = dynamic_cast<ThxButton*>(Panel_Buttons->Controls(i)); b && b->Align() == side) group.push_back(b);
    // Child order need not be the order on screen, so Left decides. The stable sort keeps child
    // order for buttons at the same Left.
    std::stable_sort(group.begin(), group.end(),
                     [](ThxButton* a, ThxButton* b) { return a->Left() < b->Left(); });
    out.insert(out.end(), group.begin(), group.end());
  }
  return out;
}

ThxButton* TForm_MessageDlg::DefaultButton() const {
  for (ThxButton* b : Buttons())
    if (b->Default()) return b;
  return nullptr;
}

// The overhead is taken before any height changes. With the constructor's sizes, and no window
// frame counted, 140 less 41 for the buttons and 16 of padding leaves 83 for the message, so the
// overhead is 57.
void TForm_MessageDlg::DoShow() {
  // The window fits the icon or the message, whichever is higher.
  const int overhead = Height() - Panel_Message->ClientRect().Height();
  Label_Msg->SetHeight(Label_Msg->TextHeight());
  // A font height can be negative, hence the absolute value; it adds about a line of space under
  // the text. Text 30 high with a font height of -12 gives 42, which beats the 32 pixel icon.
  int content = std::max(Icon->Height(), Label_Msg->Height() + std::abs(Label_Msg->Font().Height));
  // What a derived dialog adds below the message (a check box) comes on top.
  for (int i = 0; i < Panel_Message->ControlCount(); ++i)
    if (ThxControl* c = Panel_Message->Controls(i); c != Label_Msg && c->Visible()) content += c->Height();
  SetHeight(content + overhead);
  // Centring needs the final height, so it follows SetHeight.
  CenterFormOnMainMonitor(this);
  ThxForm::DoShow();
  if (ThxButton* b = DefaultButton(); b && b->CanFocus()) b->SetFocus();
}

std::shared_ptr<IhxMessageDlg> ThxMessageDlgVcl::CreateMessageDlg() { return std::make_shared<ThxMessageDlgVcl>(); }

TModalResult ThxMessageDlgVcl::hxMessageDlgEx(const std::u16string& Title, const std::u16string& Msg,
                                              TMsgDlgType AType, const ThxDlgButtons& LeftButtons,
                                              const ThxDlgButtons& RightButtons, int32_t HelpCtx,
                                              TModalResult DefaultResult) {
  // Freed on every way out, a throw from the modal loop included.
  auto form = std::make_unique<TForm_MessageDlg>(nullptr);
  form->SetCaption(Title);
  form->SetMsg(Msg);
  form->SetMsgType(AType);
  form->SetHelpCtx(HelpCtx);
  // Has to come before SetButtons, which picks the default button by this value.
  form->SetDefaultResult(DefaultResult);
  form->SetButtons(LeftButtons, RightButtons);
  // There is no main window to centre on yet: the form centres itself on
  // the monitor of the main window's saved rectangle when it shows.
  form->SetPosition(poDesigned);
  if (g_showHook) g_showHook(*form);
  return form->ShowModal();
}

}  // namespace zv
