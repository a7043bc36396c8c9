#include "ZVform.PowerPointTroubleshooting.VCL.h"

#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QWidget>

#include "HX.LogList.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Memo.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXform.MessageDlg.VCL.h"
#include "ZV.PowerPointHelper.h"

namespace zv {
namespace {

std::u16string LogText() {
  ThxLogList* log = GlobalLogList();
  return log ? log->GetText() : std::u16string();
}

template <typename T>
T* Make(ThxComponent* owner, ThxWinControl* parent, const char16_t* name) {
  auto* control = new T(owner);
  control->SetName(name);
  control->SetParent(parent);
  return control;
}

}  // namespace

TForm_PowerPointTroubleshooting::TForm_PowerPointTroubleshooting(ThxComponent* AOwner) : TForm_Base(AOwner) {
  Widget()->setWindowTitle(QStringLiteral("PowerPoint Troubleshooting"));
  SetBounds(0, 0, 560, 420);
  SetPosition(poScreenCenter);
  Panel_Main = Make<ThxPanel>(this, Panel_Form, u"Panel_Main");
  Panel_Main->SetBevelOuter(bvNone);
  Panel_Main->SetAlign(alClient);
  Panel_Main->OnResize = [this](ThxControl*) { Panel_MainResize(); };
  Panel_Top = Make<ThxPanel>(this, Panel_Main, u"Panel_Top");
  Panel_Top->SetBevelOuter(bvNone);
  Panel_Top->SetAlign(alTop);
  Panel_Top->SetHeight(44);
  Panel_Header = Make<ThxPanel>(this, Panel_Top, u"Panel_Header");
  Panel_Header->SetBevelOuter(bvNone);
  Panel_Header->SetAlign(alClient);
  Exclamation = Make<TImage>(this, Panel_Header, u"Exclamation");
  Exclamation->SetBounds(8, 6, 32, 32);
  Memo_Message = Make<ThxLabel>(this, Panel_Header, u"Memo_Message");
  Memo_Message->SetBounds(48, 14, 400, 16);
  Memo_Message->SetCaption(u"Troubleshooting Log");
  Memo_Message->OnMouseDown = [this](ThxControl*, TMouseButton, TShiftState, int, int) { Memo_MessageMouseDown(); };
  Panel_ButtonBar = Make<ThxPanel>(this, Panel_Form, u"Panel_ButtonBar");
  Panel_ButtonBar->SetBevelOuter(bvNone);
  Panel_ButtonBar->SetAlign(alBottom);
  Panel_ButtonBar->SetHeight(44);
  Panel_ButtonBar->OnResize = [this](ThxControl*) { Panel_ButtonBarResize(); };
  Button_OK = Make<ThxButton>(this, Panel_ButtonBar, u"Button_OK");
  Button_OK->SetBounds(0, 8, 88, 28);
  Button_OK->SetCaption(u"OK");
  Button_OK->SetModalResult(mrOk);
  Button_OK->SetDefault(true);
  Button_OK->SetCancel(true);
  Memo_Codecs = Make<ThxMemo>(this, Panel_Main, u"Memo_Codecs");
  Memo_Codecs->SetAlign(alClient);
  Memo_Codecs->SetReadOnly(true);
  Memo_Codecs->SetWordWrap(false);
  FormCreate();
}

void TForm_PowerPointTroubleshooting::FormCreate() {
  std::u16string text = LogText();
  // The log always holds the start-up's own lines here, so what decides is
  // whether a detection has reported yet; the scan appends its report.
  if (text.find(u"INSTALLED VERSION INFORMATION") == std::u16string::npos) {
    ThxPowerPointHelper helper;
    text = LogText();
  }
  Memo_Codecs->SetText(text);
  Memo_Codecs->SetScrollBars(TextFills(true) ? ssVertical : ssNone);
  Exclamation->SetPicture(MessageIcon(mtInformation, Exclamation->Width()));
  if (QPlainTextEdit* edit = Memo_Codecs->EditWidget()) edit->moveCursor(QTextCursor::Start);
  Panel_ButtonBarResize();
}

bool TForm_PowerPointTroubleshooting::TextFills(bool OrEqual) const {
  const int lineHeight = QFontMetrics(Memo_Codecs->Font().ToQFont()).boundingRect(QStringLiteral("Wp")).height();
  const int64_t height = static_cast<int64_t>(Memo_Codecs->Lines().size()) * lineHeight;
  return OrEqual ? height >= Memo_Codecs->ClientHeight() : height > Memo_Codecs->ClientHeight();
}

void TForm_PowerPointTroubleshooting::Memo_MessageMouseDown() {
  if (Button_OK && Button_OK->CanFocus()) Button_OK->SetFocus();
}

void TForm_PowerPointTroubleshooting::Panel_ButtonBarResize() {
  if (!Button_OK) return;
  Button_OK->SetLeft((Panel_ButtonBar->ClientWidth() - Button_OK->Width()) / 2);
}

void TForm_PowerPointTroubleshooting::Panel_MainResize() {
  if (Memo_Codecs) Memo_Codecs->SetScrollBars(TextFills(false) ? ssVertical : ssNone);
}

}  // namespace zv
