/*
 * Builds a form around one borderless, client-aligned panel.
 */
#include "ZVform.Base.VCL.h"

#include <QWidget>

#include "HXctrl.Panel.VCL.h"

namespace zv {

TForm_Base::TForm_Base(ThxComponent* AOwner) : ThxForm(AOwner, false) {
  Widget()->setWindowTitle(QStringLiteral("Form_Base"));
  Panel_Form = new ThxPanel(this);
  Panel_Form->SetName(u"Panel_Form");
  Panel_Form->SetParent(this);
  Panel_Form->SetBevelOuter(bvNone);
  Panel_Form->SetAlign(alClient);
  // Inside this constructor the call reaches TForm_Base's own InitTheme, never a derived override.
  InitTheme();
}

void TForm_Base::InitTheme() { ThxForm::InitTheme(); }

}  // namespace zv
