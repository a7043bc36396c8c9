// A window as a drop target: Qt's drag events of its widget become four
// events with the key state (MK_ bits) and drop effects, and the
// insertion line and drop highlight painted while something is dragged
// over a list. The target lets go of its widget when the widget dies.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

#include "HX.Canvas.h"
#include "HX.DragDrop.DataObject.h"
#include "HX.Messages.h"

class QWidget;

namespace zv {

class ThxWinControl;

// The key state of a drag: the mouse-message MK_ bits and Alt.
enum : uint32_t { MK_ALT = 0x20 };

class ThxOleDropTarget : public QObject {
 public:
  ThxOleDropTarget();
  ~ThxOleDropTarget() override;

  ThxWinControl* TargetWindow() const { return FTargetWindow; }
  // Stops serving the old window and serves the new one's widget (null: none).
  void SetTargetWindow(ThxWinControl* Value);
  QWidget* TargetHandle() const { return FTargetHandle; }
  void SetTargetHandle(QWidget* Value);
  bool AllowDrop() const { return FAllowDrop; }

  // Points are in screen coordinates; Effect comes in as the effects the
  // source allows and goes out as the one chosen.
  std::function<HRESULT(IhxDataObject& Data, int32_t KeyState, const TPoint& Pt, int32_t& Effect, bool& AllowDrop)>
      OnDragEnter;
  std::function<HRESULT(int32_t KeyState, const TPoint& Pt, int32_t& Effect)> OnDragOver;
  std::function<HRESULT()> OnDragLeave;
  std::function<HRESULT(IhxDataObject& Data, int32_t KeyState, const TPoint& Pt, int32_t& Effect)> OnDragDrop;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void Attach(QWidget* Widget);
  void Detach();
  ThxWinControl* FTargetWindow = nullptr;
  QPointer<QWidget> FTargetHandle;
  QMetaObject::Connection FDestroyed;
  bool FAllowDrop = false;
};

// A vertical insertion line from (X, Y1) to (X, Y2) with arrow heads at
// both ends, in the theme's drag-line colour; Rect bounds what was drawn.
void DrawVertDropLine(ThxCanvas& Canvas, int X, int Y1, int Y2, TRect& Rect);
void DrawVertDropLineArrow(ThxCanvas& Canvas, int X, int Y, bool Down);
// A horizontal insertion line from X1 to X2 at Y with arrow heads.
void DrawDragInsertLine(ThxCanvas& Canvas, int X1, int X2, int Y, TRect& Rect);
void DrawDragInsertLineArrow(ThxCanvas& Canvas, int X, int Y, bool Right);
// A 3-pixel frame in the theme's highlight colour inside the rectangle.
void DrawDropHighlight(ThxCanvas& Canvas, const TRect& Rect, TRect& Out);

}  // namespace zv
