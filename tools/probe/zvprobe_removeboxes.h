// The program's question before items leave a collection (the remove
// dialog with its "Permanently delete from Library" box), as a user meets
// it in a probe: each one that shows is written down once it is on screen
// (its message, and whether the box is offered, that is shown) and
// answered by clicks, the next queued answer's (its box ticked first when
// the answer asks and the box is shown), else the standing answer's when
// one is set, else its default button. Main thread only; one at a time in
// a probe's scope.
#pragma once

#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "HXctrl.Button.VCL.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXform.CollectionItemRemoveDlg.VCL.h"

namespace zv::probe {

struct TShownRemoveBox {
  std::u16string Title, Msg;
  // The "Permanently delete from Library" box was on screen.
  bool Offered = false;
  // The button clicked, and whether the box was ticked.
  TModalResult Answer = mrNone;
  bool Ticked = false;
};

class TRemoveBoxes {
 public:
  TRemoveBoxes() {
    SetCollectionItemRemoveDlgShowHook([this](TForm_CollectionItemRemoveDlg& Form) {
      TAnswer answer = FStanding;
      if (!Answers.empty()) {
        answer = Answers.front();
        Answers.pop_front();
      }
      Form.OnShow = [this, &Form, answer, done = false](ThxForm*) mutable {
        if (std::exchange(done, true)) return;
        // Read and clicked once the dialog runs modally, as a user does.
        QTimer::singleShot(0, Form.Widget(), [this, &Form, answer] { Answer(Form, answer); });
      };
    });
  }
  ~TRemoveBoxes() { SetCollectionItemRemoveDlgShowHook(nullptr); }
  TRemoveBoxes(const TRemoveBoxes&) = delete;
  TRemoveBoxes& operator=(const TRemoveBoxes&) = delete;

  // The next dialog's answer: its button, and whether its box is ticked.
  void Queue(TModalResult Result, bool Tick) { Answers.push_back({Result, Tick}); }
  // The answer of every dialog nothing is queued for (mrNone: its default
  // button).
  void SetStanding(TModalResult Result, bool Tick) { FStanding = {Result, Tick}; }
  // Drops the answers no dialog took.
  void ClearQueue() { Answers.clear(); }

  std::vector<TShownRemoveBox> Shown;
  // Called as each dialog shows, before it is answered.
  std::function<void(const TShownRemoveBox&)> OnShown;

 private:
  struct TAnswer {
    TModalResult Result = mrNone;
    bool Tick = false;
  };

  void Answer(TForm_CollectionItemRemoveDlg& Form, const TAnswer& Answer) {
    const TModalResult result = Answer.Result == mrNone ? Form.DefaultResult() : Answer.Result;
    TShownRemoveBox shown{Form.Caption(), Form.Msg(), Form.CheckBox_WantsDelete->Showing(), result, false};
    if (OnShown) OnShown(shown);
    if (Answer.Tick && shown.Offered && !Form.CheckBox_WantsDelete->Checked()) {
      Form.CheckBox_WantsDelete->Click();
      shown.Ticked = true;
    }
    Shown.push_back(shown);
    ThxButton* button = Form.DefaultButton();
    for (ThxButton* b : Form.Buttons())
      if (b->ModalResult() == result) button = b;
    if (button)
      button->Click();
    else
      Form.Close();
  }

  std::deque<TAnswer> Answers;
  TAnswer FStanding;
};

}  // namespace zv::probe
