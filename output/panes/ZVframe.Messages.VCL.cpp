/*
 * Hosts the message list of one output type and puts new messages into its queue. The button opens
 * a popup on the stack and waits for its result; PopupResultChosen then either selects the last
 * row or posts a follow-up. Post defers the follow-up to a later turn of the main thread, where it
 * opens the alert manager or asks for a line of text. AskSimpleMessage turns that text into RTF
 * and queues it. The output type itself lives in the list, and the frame reads it from there.
 */
#include "ZVframe.Messages.VCL.h"

#include <QInputDialog>
#include <QWidget>

#include <cstdio>

#include "HX.AdvEditRTF.h"
#include "HX.Strings.h"
#include "HX.ThemeColors.VCL.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.PopupContainer.VCL.h"
#include "Platform.MainThread.h"
#include "ZV.MessageAlerts.h"
#include "ZV.PaneRows.h"
#include "ZVform.AlertMgr.VCL.h"
#include "ZVframe.MessageList.VCL.h"
#include "ZVframe.PopupMessageSelector.VCL.h"

namespace zv {

namespace {

// While this is empty, the question is put through the Qt input box.
ThxSimpleMessageAsk g_askHook;

constexpr int32_t kSimpleMessagePasses = 3;

// A new GUID in its registry text form: {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}.
std::u16string NewGUIDText() {
  const TGUID g = NewGUID();
  // The text is 38 characters: 32 hex digits, 4 hyphens and 2 braces. With the terminator that is
  // 39, which fits the 40 here; the return below takes exactly 38 and widens each ASCII character.
  char text[40];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.D1, g.D2, g.D3, g.D4[0],
                g.D4[1], g.D4[2], g.D4[3], g.D4[4], g.D4[5], g.D4[6], g.D4[7]);
  return std::u16string(text, text + 38);
}

}  // namespace

// Passing an empty function brings the input box back.
void SetSimpleMessageAskHook(ThxSimpleMessageAsk Hook) { g_askHook = std::move(Hook); }

TFrame_Messages::TFrame_Messages(ThxComponent* AOwner) : TFrame_Base(AOwner) {
  SetBounds(0, 0, 360, 280);
  Panel_Main = MakePaneChild<ThxPanel>(this, this, alClient, Width(), u"Panel_Main");
  Panel_Main->SetBevelOuter(bvNone);
  SplitterBar_LiveMessage = MakePaneChild<ThxPanel>(this, Panel_Main, alTop, Width(), u"SplitterBar_LiveMessage");
  SplitterBar_LiveMessage->SetBevelOuter(bvNone);
  SplitterBar_LiveMessage->SetHeight(28);
  SplitterBar_LiveMessage->SetBorderStyleEx(sbsSingle);
  // Clears three of the four border colours; the bottom one is left to ThemeChanged.
  for (auto set : {&ThxBorderColors::SetLeftColor, &ThxBorderColors::SetTopColor, &ThxBorderColors::SetRightColor})
    (SplitterBar_LiveMessage->BorderColors().*set)(clNone);
  Button_MessageAlert = MakePaneChild<ThxButton>(this, SplitterBar_LiveMessage, alLeft, 130, u"Button_MessageAlert");
  Button_MessageAlert->SetCaption(u"Message Alert");
  Button_MessageAlert->OnDropDown = [this](ThxComponent*) { Button_MessageAlertDropDown(); };
  Panel_LiveMessage = MakePaneChild<ThxPanel>(this, Panel_Main, alClient, Width(), u"Panel_LiveMessage");
  Panel_LiveMessage->SetBevelOuter(bvNone);
  Frame_MessageList = new TFrame_MessageList(this);
  Frame_MessageList->SetName(u"Frame_MessageList");
  Frame_MessageList->SetParent(Panel_LiveMessage);
  Frame_MessageList->SetAlign(alClient);
  // Has to come after the bar is made, since ThemeChanged returns at once without it.
  ThemeChanged();
}

// The queued calls capture this frame's pointer, so they must be withdrawn before it becomes
// invalid.
TFrame_Messages::~TFrame_Messages() { platform::RemoveQueuedProcs(this); }

void TFrame_Messages::ThemeChanged() {
  if (!SplitterBar_LiveMessage) return;  // the base's own call, before the controls exist
  SplitterBar_LiveMessage->BorderColors().SetBottomColor(
      PaneThemeColor(&ThxThemeColorItem::BottomBreak, SystemColor(COLOR_BTNSHADOW)));
}

ThxAlertType TFrame_Messages::AlertType() const { return Frame_MessageList->AlertType(); }

// A popup that is open at this moment is switched too, so that it does not go on offering the
// former type's templates.
void TFrame_Messages::SetAlertType(ThxAlertType Value) {
  Frame_MessageList->SetAlertType(Value);
  if (FFrameMessageSelector) FFrameMessageSelector->SetAlertType(Value);
}

void TFrame_Messages::Button_MessageAlertDropDown() {
  TFrame_PopupMessageSelector selector(this);
  selector.SetOptionsPath(FOptionsPath);
  selector.SetAlertType(AlertType());
  // Points to a local object, so it is set just for the duration of Popup and cleared before the
  // result is acted on. Elsewhere null means that no popup is open.
  FFrameMessageSelector = &selector;
  const int result = selector.Popup(this, Button_MessageAlert);
  FFrameMessageSelector = nullptr;
  PopupResultChosen(result);
}

void TFrame_Messages::PopupResultChosen(int Result) {
  switch (Result) {
    case kPopupAddSimpleMessage:
      Post(kAskSimpleMessage);
      break;
    case kPopupCreateEditMessage:
      Post(kOpenAlertEditor);
      break;
    case kPopupTemplateSent:
      // Selects the last row: with 4 rows that is index 3. An empty list gives -1, the value the
      // list starts with for no selection.
      Frame_MessageList->SetSelectedIndex(Frame_MessageList->Count() - 1);
      break;
    default:
      break;
  }
}

// WParam is captured by value. kOpenAlertEditor opens the manager, and any other value leads to
// the question.
void TFrame_Messages::Post(int WParam) {
  platform::QueueProc(
      [this, WParam] {
        if (WParam == kOpenAlertEditor)
          OpenAlertEditor();
        else
          AskSimpleMessage();
      },
      this);
}

void TFrame_Messages::PostNewSimpleTextMessage() { Post(kAskSimpleMessage); }

void TFrame_Messages::OpenAlertEditor() {
  // Owned by the popup that hosts the frame: a press in the manager is a
  // press inside the popup, which stays open beneath it.
  TForm_AlertMgr manager(ThxPopupContainer::GetPopup(this));
  // The manager needs its folder, type and mode before Execute, which runs it; it is destroyed on
  // return from this method.
  manager.SetOptionsPath(FOptionsPath);
  manager.SetAlertType(AlertType());
  manager.SetEnableUse(true);
  manager.Execute();
}

std::u16string TFrame_Messages::SimpleMessageTitle() const {
  switch (AlertType()) {
    case ThxAlertType::atLive:
      return u"New simple message alert (Live)";
    case ThxAlertType::atFoldBack:
      return u"New simple message alert (Foldback)";
    // Types other than live and foldback, the alternate output among them, get the title without a
    // suffix.
    default:
      return u"New simple message alert";
  }
}

void TFrame_Messages::AskSimpleMessage() {
  const std::u16string title = SimpleMessageTitle();
  std::u16string answer;
  if (g_askHook) {
    if (!g_askHook(title, answer)) return;
  } else {
    bool ok = false;
    const QString text = QInputDialog::getText(Widget(), QString::fromStdU16String(title), QStringLiteral("Message"),
                                               QLineEdit::Normal, QString(), &ok);
    if (!ok) return;
    answer = text.toStdU16String();
  }
  // Trimmed before the test, so an answer of three spaces ends here, and stored text has no blanks
  // at its ends.
  answer = Trim(answer);
  if (answer.empty()) return;
  // ID and RTF are made once, so that both queues get identical values.
  const std::u16string id = NewGUIDText();
  const std::u16string rtf = PlainTextToRTF(answer);
  // The type is read again after the question has closed, whereas the title used the type from
  // before it. A type without a queue is skipped.
  if (ThxMessageAlertsPtr queue = GetMessageAlerts(AlertType()))
    queue->AddMessageAlert(id, rtf, kSimpleMessagePasses, nullptr);
  if (AlertType() == ThxAlertType::atLive)
    if (ThxMessageAlertsPtr alt = GetMessageAlerts(ThxAlertType::atAlt))
      alt->AddMessageAlert(id, rtf, kSimpleMessagePasses, nullptr);
  // Comes after the adding, so that the count can include the new message.
  Frame_MessageList->SetSelectedIndex(Frame_MessageList->Count() - 1);
}

}  // namespace zv
