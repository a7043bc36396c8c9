/*
 * Runs an edit control as a small modal session: ShowModal places and focuses it, then pumps
 * application events until FModalResult leaves mrNone. While it runs, g_Shown names the active
 * edit, and an application-wide event filter turns keys, outside presses and deactivation into a
 * result for it. The result only ends the loop; hiding or freeing the edit is left to the caller.
 * The focus goes back to the earlier control in the destructor, not when ShowModal returns.
 */
#include "HXctrl.PopupEdit.VCL.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <algorithm>

#include "HX.Controls.Widget.h"
#include "HX.WinUtils.VCL.h"
#include "HXctrl.PopupContainer.VCL.h"
#include "HXform.Base.VCL.h"

namespace zv {

namespace {

ThxPopupEdit* g_Shown = nullptr;

}  // namespace

// Keys and deactivation for the shown edit, and the press elsewhere that
// accepts it.
class ThxPopupEdit::TFilter : public QObject {
 public:
  // The one filter object belongs to qApp, and the QPointer goes null if qApp deletes it, so a
  // later Install makes a new one.
  static void Install() {
    if (!Instance && qApp) Instance = new TFilter(qApp);
    if (Instance) qApp->installEventFilter(Instance);
  }
  static void Remove() {
    if (Instance && qApp) qApp->removeEventFilter(Instance);
  }

  bool eventFilter(QObject* Watched, QEvent* Event) override {
    ThxPopupEdit* edit = g_Shown;
    // Once a result is set, later events pass through untouched until the loop notices it, so the
    // first decision stands.
    if (!edit || edit->FModalResult != mrNone) return false;
    switch (Event->type()) {
      case QEvent::ApplicationDeactivate:
        edit->FModalResult = mrOk;
        return false;
      case QEvent::KeyPress: {
        // Qt can offer the same key to the window object before the widget; only the widget
        // delivery counts.
        if (!Watched->isWidgetType()) return false;
        if (!edit->FShowing) {
          edit->FModalResult = mrCancel;
          return true;
        }
        const int key = static_cast<QKeyEvent*>(Event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter)
          edit->FModalResult = mrOk;
        else if (key == Qt::Key_Escape)
          edit->FModalResult = mrCancel;
        else
          return false;
        return true;
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel: {
        if (!Watched->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(Watched);
        // Returning false afterwards lets the press reach its target as well.
        if (edit->Widget() && !IsWindowInside(w, edit->Widget())) edit->FModalResult = mrOk;
        return false;
      }
      default:
        return false;
    }
  }

 private:
  explicit TFilter(QObject* Parent) : QObject(Parent) {}
  static inline QPointer<TFilter> Instance;
};

ThxPopupEdit::ThxPopupEdit(ThxComponent* AOwner, const TRect& ClientRect)
    : ThxEdit(AOwner), FClientRect(ClientRect) {
  SetVisible(false);
}

ThxPopupEdit::~ThxPopupEdit() {
  Destroying();
  *FAlive = false;
  if (g_Shown == this) {
    g_Shown = nullptr;
    TFilter::Remove();
  }
  // Walks up from the saved control to the first one that can take the focus, stopping before the
  // form itself.
  for (ThxWinControl* c = FSavActiveControl; c && c != FParentForm; c = c->Parent())
    if (c->CanFocus()) {
      c->SetFocus();
      break;
    }
}

void ThxPopupEdit::Notification(ThxComponent* AComponent, TOperation Operation) {
  ThxEdit::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // A removed form takes the saved control with it, so neither pointer may be used by the
  // destructor afterwards.
  if (AComponent == FParentForm) FParentForm = nullptr, FSavActiveControl = nullptr;
  if (AComponent == FSavActiveControl) FSavActiveControl = nullptr;
}

ThxPopupEdit* ThxPopupEdit::ShownPopupEdit() { return g_Shown; }

void ThxPopupEdit::SetTextMargins(int X, int Y) {
  FTextMarginsX = X;
  FTextMarginsY = Y;
}

TPoint ThxPopupEdit::GetBorderMargins() const {
  const int b = BorderStyle() == bsSingle ? 2 : 0;
  return TPoint(b, b);
}

void ThxPopupEdit::SetFocusAll() {
  SetFocus();
  const int n = static_cast<int>(Text().size());
  SetSel(0, n);
  if (QLineEdit* e = EditWidget()) e->setSelection(0, n);  // all selected, the caret at the end
}

// Converts margins measured from the covered rectangle into margins inside the border. With X = 6
// and a single border of 2, left is 3 and right is 4; small margins stop at 0.
void ThxPopupEdit::ApplyFormattingRect() {
  const TPoint border = GetBorderMargins();
  const int down = ScaledPercent() != 1.0 ? 1 : 0;
  const int left = std::max(0, FTextMarginsX - border.X - 1);
  const int right = std::max(0, FTextMarginsX - border.X);
  const int top = std::max(0, FTextMarginsY - border.Y + down);
  ThxEdit::SetTextMargins(left, top, right, 0);
}

TModalResult ThxPopupEdit::ShowModal() {
  if (g_Shown) return mrCancel;
  FParentForm = TopFormOf(Parent());
  if (FParentForm) {
    FParentForm->FreeNotification(this);
    ThxWinControl* focused = ControlOfQtWidget(QApplication::focusWidget());
    if (focused && TopFormOf(focused) == FParentForm) {
      FSavActiveControl = focused;
      focused->FreeNotification(this);
    }
  }
  // This copy of the flag outlives the edit, so the loop can tell that an event handler freed it
  // without touching a member.
  std::shared_ptr<bool> alive = FAlive;
  FModalResult = mrNone;
  FShowing = false;
  g_Shown = this;
  TFilter::Install();
  auto finish = [&] {
    // A freed edit has already cleared g_Shown and removed the filter in its destructor.
    if (!*alive) return;
    if (g_Shown == this) g_Shown = nullptr;
    TFilter::Remove();
    FShowing = false;
  };
  try {
    if (!Parent()) {
      Widget()->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
      if (FParentForm && (FParentForm->Widget()->windowFlags() & Qt::WindowStaysOnTopHint))
        Widget()->setWindowFlag(Qt::WindowStaysOnTopHint);
    }
    SetBoundsRect(FClientRect);
    // The text never starts closer to the edge than the edit's own margin.
    FMinBorder = std::max(2, ClientInset().Left + TextMargins().Left - 3);
    if (FTextMarginsX < FMinBorder) {
      // The rectangle moves left by as much as the margin grows, so the text stays put: margin 0
      // with a minimum of 2 shifts both edges by 2.
      const int d = FMinBorder - FTextMarginsX;
      FClientRect = TRect(FClientRect.Left - d, FClientRect.Top, FClientRect.Right - d, FClientRect.Bottom);
      FTextMarginsX = FMinBorder;
    }
    ApplyFormattingRect();
    SetBoundsRect(FClientRect);
    Show();
    if (!Parent()) Widget()->raise();
    Widget()->window()->activateWindow();
    SetFocusAll();
    Widget()->update();
    FShowing = true;
    while (*alive && FModalResult == mrNone) {
      if (ApplicationTerminated()) {
        FModalResult = mrCancel;
        break;
      }
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
  } catch (...) {
    finish();
    throw;
  }
  // Must come before any member is read, FModalResult included.
  if (!*alive) return mrCancel;
  finish();
  return FModalResult;
}

}  // namespace zv
