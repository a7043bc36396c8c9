/*
 * Asks for one line of text, either through a replaceable function held in one static slot or
 * through a small modal form built in code. hxInputQuery looks at the slot first and makes the
 * form only when the slot is empty. The form is constructed, then placed, then run modally, and
 * its edit is read back only after an mrOk result.
 */
#include "HXform.InputQuery.VCL.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <QWidget>

#include <memory>

#include "HXctrl.Button.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"

namespace zv {

namespace {

ThxInputQueryMethod& Registered() {
  // Built on first use, so a registration made while other globals are still being initialised
  // already finds a constructed, empty function.
  static ThxInputQueryMethod method;
  return method;
}

bool ShowInputQueryForm(const std::u16string& Title, const std::u16string& Prompt, std::u16string& Value) {
  // Freed on every way out, a throw from the modal loop included.
  auto form = std::make_unique<TForm_InputQuery>(nullptr, Title, Prompt, Value);
  form->PlaceOverActiveWindow();
  if (form->ShowModal() != mrOk) return false;
  Value = form->Edit().Text();
  return true;
}

}  // namespace

ThxInputQueryMethod RegisterInputQuery(ThxInputQueryMethod Method) {
  ThxInputQueryMethod previous = std::move(Registered());
  // The slot was just moved from and its state is unspecified; this assignment gives it a definite
  // value again, empty if Method is empty.
  Registered() = std::move(Method);
  return previous;
}

bool hxInputQuery(const std::u16string& Title, const std::u16string& Prompt, std::u16string& Value) {
  if (const ThxInputQueryMethod& method = Registered()) return method(Title, Prompt, Value);
  return ShowInputQueryForm(Title, Prompt, Value);
}

TForm_InputQuery::TForm_InputQuery(ThxComponent* AOwner, const std::u16string& Title, const std::u16string& Prompt,
                                   const std::u16string& Value)
    : ThxForm(AOwner, false), FCaption(Title) {
  // The prompt, the edit and the Cancel button all end at x = 308 (12 + 296 and 223 + 85), which
  // leaves a 12-pixel margin in the 320-pixel form.
  SetBounds(0, 0, 320, 118);
  FPrompt = new ThxLabel(this);
  FPrompt->SetParent(this);
  FPrompt->SetBounds(12, 12, 296, 16);
  FPrompt->SetCaption(Prompt);
  FEdit = new ThxEdit(this);
  FEdit->SetParent(this);
  FEdit->SetBounds(12, 32, 296, 22);
  FEdit->SetText(Value);
  FOK = new ThxButton(this);
  FOK->SetParent(this);
  FOK->SetBounds(132, 80, 85, 25);
  FOK->SetCaption(u"OK");
  FOK->SetModalResult(mrOk);
  FOK->SetDefault(true);
  FCancel = new ThxButton(this);
  FCancel->SetParent(this);
  FCancel->SetBounds(223, 80, 85, 25);
  FCancel->SetCaption(u"Cancel");
  FCancel->SetModalResult(mrCancel);
  FCancel->SetCancel(true);
  InitTheme();
  if (QWidget* w = Widget()) w->setWindowTitle(QString::fromStdU16String(Title));
  OnShow = [this](ThxForm*) {
    if (FEdit->CanFocus()) FEdit->SetFocus();
  };
}

void TForm_InputQuery::PlaceOverActiveWindow() {
  QWidget* over = QApplication::activeModalWidget();
  if (!over) over = QApplication::activeWindow();
  QRect area;
  if (over) area = over->frameGeometry();
  else if (QScreen* screen = QGuiApplication::primaryScreen()) area = screen->availableGeometry();
  if (area.isEmpty()) return;
  // The centre less half the form's size gives its corner: around x = 500, a 320-pixel form starts
  // at 340.
  SetBounds(area.center().x() - Width() / 2, area.center().y() - Height() / 2, Width(), Height());
}

}  // namespace zv
