// The QWidget behind a windowed control: it forwards Qt's events to its
// control as window messages and paints through the control.
#pragma once

#include <QWidget>

namespace zv {

class ThxWinControl;

class ZvControlWidget : public QWidget {
 public:
  ZvControlWidget(ThxWinControl* Control, QWidget* Parent);
  // The control is going: no more events reach it.
  void Detach() { FControl = nullptr; }
  ThxWinControl* Control() const { return FControl; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void resizeEvent(QResizeEvent* event) override;
  // Tab and Shift+Tab reach a control that asks for them (DLGC_WANTTAB or
  // DLGC_WANTALLKEYS in its answer to WM_GETDLGCODE) as keys; elsewhere
  // they move the focus.
  bool event(QEvent* event) override;

 private:
  void SendMouse(unsigned Msg, QMouseEvent* event);
  void SendKey(unsigned Msg, QKeyEvent* event);
  ThxWinControl* FControl;
};

// The overlay that shows XOR drag rectangles over a control's client area;
// it never takes the mouse.
class ZvXorOverlay : public QWidget {
 public:
  ZvXorOverlay(ThxWinControl* Control, QWidget* Parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ThxWinControl* FControl;
};

}  // namespace zv
