#include "ZVform.LayeredWindow.VCL.h"

#include <QWidget>

#include "ZV.OutputX11.h"
#include "ZVframe.LiveOutputBase.VCL.h"

namespace zv {

TForm_LayeredWindow::TForm_LayeredWindow(ThxComponent* AOwner) : ThxForm(AOwner, false) {
  SetName(u"Form_LayeredWindow");
  SethxScaled(false);
  ApplyWindowStyle();
  SetUpWindow();
  InitTheme();
}

TForm_LayeredWindow::~TForm_LayeredWindow() {
  Destroying();
  SetPopupParent(nullptr);
}

void TForm_LayeredWindow::ApplyWindowStyle() {
  QWidget* w = Widget();
  SetOutputWindowFlags(w);
  w->setWindowFlag(Qt::WindowTransparentForInput);
  w->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
  w->setAttribute(Qt::WA_TranslucentBackground);
  w->setAttribute(Qt::WA_NoSystemBackground);
  w->setAttribute(Qt::WA_TransparentForMouseEvents);
  // The renderer owns every pixel of the window.
  w->setUpdatesEnabled(false);
  SetSkipTaskbarAndPager(w);
}

void TForm_LayeredWindow::CreateWnd() {
  ThxForm::CreateWnd();
  ApplyWindowStyle();
  SetUpWindow();
}

void TForm_LayeredWindow::SetUpWindow() {
  SetBounds(0, 0, 1, 1);  // X has no empty windows: the smallest there is
  // Qt raises a window it maps: shown first, then stacked.
  if (OutputCompositionEnabled()) ShowNoActivate();
  else SetVisible(false);
  if (FPopupParent) RestackBelow(NativeWindowOf(this), NativeWindowOf(FPopupParent));
}

void TForm_LayeredWindow::ShowNoActivate() {
  SetSkipTaskbarAndPager(Widget());
  Show();
}

void TForm_LayeredWindow::InitTheme() {
  ThxForm::InitTheme();
  // Peek and flip exclusions have no counterpart on X: the task-bar and
  // pager states are all there is.
  SetSkipTaskbarAndPager(Widget());
}

void TForm_LayeredWindow::SetPopupParent(ThxWinControl* Value) {
  if (Value == FPopupParent) return;
  if (FPopupParent) FPopupParent->RemoveFreeNotification(this);
  FPopupParent = Value;
  if (!FPopupParent) return;
  FPopupParent->FreeNotification(this);
  RestackBelow(NativeWindowOf(this), NativeWindowOf(FPopupParent));
}

void TForm_LayeredWindow::Notification(ThxComponent* AComponent, TOperation Operation) {
  ThxForm::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPopupParent) FPopupParent = nullptr;
}

void TForm_LayeredWindow::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND:
      Message.Result = 1;
      return;
    case WM_PAINT:
      Message.Result = 0;
      return;
    default:
      ThxForm::WndProc(Message);
  }
}

}  // namespace zv
