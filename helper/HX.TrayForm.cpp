/*
 * Hides a Qt window behind a tray icon and brings it back. A refused close and a minimise both
 * lead to SendToTray, and a double click on the icon leads to RemoveFromTray. These two change the
 * window's state, which can make Qt call changeEvent in the middle of the work, so they share
 * FLockTray to keep either from being entered again before it has finished.
 */
#include "HX.TrayForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QMenu>
#include <QStyle>
#include <QSystemTrayIcon>

namespace zv {

ThxTrayForm::ThxTrayForm(QWidget* Parent) : QWidget(Parent) {
  FTrayIcon = new QSystemTrayIcon(this);
  FTrayIcon->setIcon(style()->standardIcon(QStyle::SP_ComputerIcon));
  QObject::connect(FTrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason Reason) {
    if (Reason == QSystemTrayIcon::DoubleClick) {
      RemoveFromTray();
    } else if (Reason == QSystemTrayIcon::Trigger && FTrayMenu) {
      TrayMenuAboutToShow();
      activateWindow();
      FTrayMenu->popup(QCursor::pos());
    }
  });
  if (TrayAvailable()) FTrayIcon->show();
}

ThxTrayForm::~ThxTrayForm() {
  if (FTrayIcon) FTrayIcon->hide();
}

bool ThxTrayForm::TrayAvailable() { return QSystemTrayIcon::isSystemTrayAvailable(); }

void ThxTrayForm::SetTrayMenu(QMenu* Menu) {
  FTrayMenu = Menu;
  FTrayIcon->setContextMenu(Menu);
  if (Menu) QObject::connect(Menu, &QMenu::aboutToShow, this, [this] { TrayMenuAboutToShow(); });
}

void ThxTrayForm::SendToTray() {
  if (FLockTray) return;
  FLockTray = true;
  // Without a tray a hidden window could not come back.
  if (TrayAvailable())
    hide();
  else
    showMinimized();
  FLockTray = false;
}

void ThxTrayForm::RemoveFromTray() {
  if (FLockTray) return;
  FLockTray = true;
  // Only the minimised flag is cleared, so a window that was maximised comes back maximised.
  setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  show();
  raise();
  activateWindow();
  FLockTray = false;
}

void ThxTrayForm::closeEvent(QCloseEvent* Event) {
  if (AllowClose()) {
    // The icon is hidden before the close is accepted, so it does not outlast the window on the
    // screen.
    FTrayIcon->hide();
    Event->accept();
    return;
  }
  SendToTray();
  // Ignoring the event stops Qt from closing the window, which SendToTray has just hidden or
  // minimised.
  Event->ignore();
}

void ThxTrayForm::changeEvent(QEvent* Event) {
  QWidget::changeEvent(Event);
  if (Event->type() != QEvent::WindowStateChange) return;
  if (windowState() & Qt::WindowMinimized) {
    if (TrayAvailable()) SendToTray();
  } else if (!(windowState() & Qt::WindowMaximized)) {
    if (isHidden()) RemoveFromTray();
  }
}

}  // namespace zv
