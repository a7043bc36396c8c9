// A window that lives in the system tray: its tray icon opens the icon's
// menu on a click and shows the window on a double click; closing the
// window sends it to the tray unless AllowClose says the program may end;
// minimising sends it to the tray too. Where no system tray is present (a
// bare X server) the window is minimised instead of hidden, so that it can
// still be brought back.
//
// Main thread only.
#pragma once

#include <QWidget>

class QMenu;
class QSystemTrayIcon;

namespace zv {

class ThxTrayForm : public QWidget {
 public:
  explicit ThxTrayForm(QWidget* Parent = nullptr);
  ~ThxTrayForm() override;

  QSystemTrayIcon* TrayIcon() const { return FTrayIcon; }
  // The tray icon's menu (not owned).
  void SetTrayMenu(QMenu* Menu);
  void SendToTray();
  void RemoveFromTray();
  // Whether a system tray takes the icon.
  static bool TrayAvailable();

 protected:
  // Whether a close ends the window (base: true).
  virtual bool AllowClose() { return true; }
  // Before the tray menu opens (captions that depend on the state).
  virtual void TrayMenuAboutToShow() {}
  void closeEvent(QCloseEvent* Event) override;
  void changeEvent(QEvent* Event) override;

 private:
  QSystemTrayIcon* FTrayIcon = nullptr;
  QMenu* FTrayMenu = nullptr;
  bool FLockTray = false;
};

}  // namespace zv
