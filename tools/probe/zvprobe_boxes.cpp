#include "zvprobe_boxes.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include "HX.Strings.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.PopupEdit.VCL.h"
#include "HXform.MessageDlg.VCL.h"

namespace zv::probe {

namespace {

// The button of the result, else the default one, else the first; none
// for a Cancel the box has no button for (the box is closed instead, as a
// user closes it from its title bar).
ThxButton* ButtonFor(TForm_MessageDlg& Box, TModalResult Result) {
  const std::vector<ThxButton*> buttons = Box.Buttons();
  for (ThxButton* b : buttons)
    if (b->ModalResult() == Result) return b;
  if (Result == mrCancel) return nullptr;
  if (ThxButton* def = Box.DefaultButton()) return def;
  return buttons.empty() ? nullptr : buttons.front();
}

}  // namespace

TMessageBoxes::TMessageBoxes() {
  SetMessageDlgShowHook([this](TForm_MessageDlg& Box) {
    TShownBox shown{Box.Caption(), Box.Msg(), Box.MsgType(), Box.DefaultResult(), Box.DefaultResult()};
    for (ThxButton* b : Box.Buttons())
      (b->Align() == alLeft ? shown.LeftButtons : shown.RightButtons).push_back({b->Caption(), b->ModalResult()});
    if (!Answers.empty()) {
      shown.Answer = Answers.front();
      Answers.pop_front();
    }
    Shown.push_back(shown);
    if (OnShown) OnShown(shown);
    const TModalResult answer = shown.Answer;
    // Clicked once the box runs modally, as a user clicks it.
    Box.OnShow = [&Box, answer](ThxForm*) {
      QTimer::singleShot(0, Box.Widget(), [&Box, answer] {
        if (ThxButton* button = ButtonFor(Box, answer))
          button->Click();
        else if (answer == mrCancel)
          Box.Close();
        else
          Box.SetModalResult(answer);
      });
    };
  });
}

TMessageBoxes::~TMessageBoxes() { SetMessageDlgShowHook(nullptr); }

struct TInPlaceEdits::TParts {
  QTimer Timer;
  ThxPopupEdit* Answered = nullptr;
};

TInPlaceEdits::TInPlaceEdits() : FParts(std::make_unique<TParts>()) {
  // The edit runs a loop of its own, which serves this timer too.
  FParts->Timer.setInterval(10);
  QObject::connect(&FParts->Timer, &QTimer::timeout, [this] {
    ThxPopupEdit* edit = ThxPopupEdit::ShownPopupEdit();
    // Answered once: the next edit is another (even at the same address).
    if (!edit) FParts->Answered = nullptr;
    if (!edit || !edit->Showing() || edit == FParts->Answered) return;
    FParts->Answered = edit;
    Accepted.push_back(edit->Text());
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(edit->Widget(), &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(edit->Widget(), &release);
  });
  FParts->Timer.start();
}

TInPlaceEdits::~TInPlaceEdits() = default;

std::string OneLine(const std::u16string& Text) {
  std::u16string flat;
  for (char16_t c : Text) flat += c == u'\r' || c == u'\n' ? u' ' : c;
  return Utf16ToUtf8(flat);
}

}  // namespace zv::probe
