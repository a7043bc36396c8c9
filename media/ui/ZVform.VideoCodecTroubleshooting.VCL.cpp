/*
 * Builds a small dialog around a snapshot of the program's log list and keeps its layout in step
 * with its size. The constructor creates the controls, copies the log text once, hooks the resize
 * handlers and then runs both of them for the first layout. Entries logged while the dialog is
 * open do not appear. Resizing the main panel places the memo and then decides about its scroll
 * bar.
 */
#include "ZVform.VideoCodecTroubleshooting.VCL.h"

#include <QFontMetrics>
#include <QPlainTextEdit>
#include <algorithm>
#include <QTextCursor>
#include <QWidget>

#include "HX.LogList.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Memo.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXform.MessageDlg.VCL.h"
#include "ZV.PaneRows.h"

namespace zv {

// An exact fit already counts as too much: 20 lines of 15 pixels in a memo 300 high give true, 19
// lines (285) give false.
bool CodecListWantsScrollBar(int Lines, int LineHeight, int ClientHeight) {
  return Lines * LineHeight >= ClientHeight;
}

TForm_VideoCodecTroubleshooting::TForm_VideoCodecTroubleshooting(ThxComponent* AOwner) : TForm_Base(AOwner) {
  SetName(u"Form_VideoCodecTroubleshooting");
  Widget()->setWindowTitle(QStringLiteral("Video Codec Troubleshooting"));
  SetBounds(0, 0, 560, 380);
  Panel_Buttons = MakePaneChild<ThxPanel>(this, Panel_Form, alBottom, Width(), u"Panel_Buttons");
  Panel_Buttons->SetHeight(40);
  Panel_Buttons->SetBevelOuter(bvNone);
  Button_OK = MakePaneChild<ThxButton>(this, Panel_Buttons, alNone, 90, u"Button_OK");
  Button_OK->SetCaption(u"OK");
  Button_OK->SetModalResult(mrOk);
  Button_OK->SetDefault(true);
  Button_OK->SetCancel(true);
  Button_OK->SetBounds(0, 8, 90, 25);
  Panel_Main = MakePaneChild<ThxPanel>(this, Panel_Form, alClient, Width(), u"Panel_Main");
  Panel_Main->SetBevelOuter(bvNone);
  Image_Info = new TImage(this);
  Image_Info->SetName(u"Image_Info");
  Image_Info->SetParent(Panel_Main);
  Image_Info->SetBounds(12, 12, 32, 32);
  Image_Info->SetPicture(MessageIcon(mtInformation, 32));
  Label_Heading = MakePaneChild<ThxLabel>(this, Panel_Main, alNone, 400, u"Label_Heading");
  Label_Heading->SetBounds(56, 12, 480, 20);
  Label_Heading->SetCaption(u"Last Video Codecs Used");
  Label_Message = MakePaneChild<ThxLabel>(this, Panel_Main, alNone, 400, u"Label_Message");
  Label_Message->SetBounds(56, 34, 480, 20);
  Label_Message->SetCaption(
      u"Below is a list of the last video codecs used for displaying videos, feeds, or DVD clips.");
  Label_Message->OnMouseDown = [this](ThxControl*, TMouseButton, TShiftState, int, int) { MessageTextClick(); };
  Memo_Codecs = MakePaneChild<ThxMemo>(this, Panel_Main, alNone, 480, u"Memo_Codecs");
  Memo_Codecs->SetReadOnly(true);
  Memo_Codecs->SetWordWrap(false);
  ThxLogList* log = GlobalLogList();
  // Without a log list the memo stays empty. The text is set before the first Panel_MainResize,
  // which counts its lines.
  Memo_Codecs->SetTextNoChange(log ? log->GetText() : u"");
  if (QPlainTextEdit* edit = Memo_Codecs->EditWidget()) edit->moveCursor(QTextCursor::Start);
  Panel_Main->OnResize = [this](ThxControl*) { Panel_MainResize(); };
  Panel_Buttons->OnResize = [this](ThxControl*) { Panel_ButtonsResize(); };
  InitTheme();
  Panel_MainResize();
  Panel_ButtonsResize();
}

void TForm_VideoCodecTroubleshooting::Panel_MainResize() {
  // The memo keeps 12 pixels free on the right and 8 below: a panel of 560 by 340 gives 492 by
  // 272. The floor of 40 keeps the size positive in a tiny panel. The bounds must be set before
  // ClientHeight is read below.
  Memo_Codecs->SetBounds(56, 60, std::max(Panel_Main->Width() - 68, 40), std::max(Panel_Main->Height() - 68, 40));
  QPlainTextEdit* edit = Memo_Codecs->EditWidget();
  // The height 15 stands in when the memo has no edit widget to measure.
  const int lineHeight = edit ? QFontMetrics(edit->font()).boundingRect(QStringLiteral("Wp")).height() : 15;
  const int lines = int(Memo_Codecs->Lines().size());
  Memo_Codecs->SetScrollBars(CodecListWantsScrollBar(lines, lineHeight, Memo_Codecs->ClientHeight()) ? ssVertical
                                                                                                       : ssNone);
}

void TForm_VideoCodecTroubleshooting::Panel_ButtonsResize() {
  Button_OK->SetLeft((Panel_Buttons->Width() - Button_OK->Width()) / 2);
}

void TForm_VideoCodecTroubleshooting::MessageTextClick() {
  if (Button_OK->CanFocus()) Button_OK->SetFocus();
}

}  // namespace zv
