/*
 * Hooks into the remove dialog before it shows, notes what it asks, then answers it from a zero
 * timer with the values Tick and Result hold at that moment.
 */
#include "ZV.RemoveDlgAnswers.h"

#include <QTimer>

#include <utility>

#include "HXctrl.Button.VCL.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXform.CollectionItemRemoveDlg.VCL.h"

namespace zv::test {

TRemoveDlgAnswers::TRemoveDlgAnswers() {
  SetCollectionItemRemoveDlgShowHook([this](TForm_CollectionItemRemoveDlg& Form) {
    Questions.push_back(Form.Msg());
    Offered.push_back(Form.ConfirmDelete());
    Form.OnShow = [this, &Form, answered = false](ThxForm*) mutable {
      // A repeated show queues no second answer.
      if (std::exchange(answered, true)) return;
      QTimer::singleShot(0, [this, &Form] {
        if (Tick) Form.CheckBox_WantsDelete->Click();
        for (ThxButton* b : Form.Buttons())
          if (b->ModalResult() == Result) b->Click();
      });
    };
  });
}

// The hook captures this, so it must go before the object does.
TRemoveDlgAnswers::~TRemoveDlgAnswers() { SetCollectionItemRemoveDlgShowHook(nullptr); }

}  // namespace zv::test
