// Repaints a tree of windowed controls after a layout change by what
// changed, not all of it: a snapshot of every windowed control (its place
// on the screen, client rectangle and visible regions) is taken before the
// change, and afterwards moved controls keep their pixels, newly exposed
// parts are painted, and only controls whose redraw flags ask for it on the
// dimension that changed are painted whole.
//
// The calling order is the one every user follows: create the painter for
// the container, send WM_SETREDRAW False, change the layout, send
// WM_SETREDRAW True, call PaintControl for the container, free the painter.
// On Qt the pixels are kept by the window system itself: Qt moves the
// pixels of a moved opaque widget (its accelerated move), and while the
// painter lives every snapshotted widget keeps its contents on a resize
// (Qt's static contents), so a grown widget paints only its new strip.
// Painting waits for the Qt loop anyway, so WM_SETREDRAW leaves a watched
// control's updates alone (switching Qt's updates off would drop exactly
// the exposed parts the painter relies on, and switching them on again
// would repaint the whole tree). PaintControl paints what waits at once.
//
// Redraw flags come only from the controls (the own control base, the
// panels, the scroll box, and any control that implements IhxRedrawFlags, such as the
// edit); there are no window-style bits that could add to them. Controls without a handle, and
// controls made during the change (no snapshot entry), are left to normal
// painting. Main thread only; the painter must not outlive the controls it
// watched.
#pragma once

#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

#include "HX.Controls.h"

namespace zv {

// Redraw flags: a change of the client height (width) repaints the whole control.
enum : uint16_t { hxRedrawOnHeight = 1, hxRedrawOnWidth = 2 };

// What a control outside the own control base tells the delayed painter
// about itself.
class IhxRedrawFlags {
 public:
  virtual ~IhxRedrawFlags() = default;
  virtual uint16_t GetRedrawFlags() = 0;
  // Any layout change repaints the control entirely (scroll bars, controls
  // that asked to be invalidated).
  virtual bool WantFullRedraw() { return false; }
  // Asked when the control moved; true sets QuickPaint before its uncovered
  // strip paints.
  virtual bool WantQuickPaint() { return false; }
  virtual void SetQuickPaint(bool Value) {}
};

// The flags of a control: its own when it has any, else none (a plain
// windowed control keeps its pixels on every change).
uint16_t ControlRedrawFlags(ThxControl* Control);

class ThxDelayedPaint {
 public:
  // Snapshots Control and all its windowed descendants that have a handle.
  explicit ThxDelayedPaint(ThxWinControl* Control);
  ~ThxDelayedPaint();
  ThxDelayedPaint(const ThxDelayedPaint&) = delete;
  ThxDelayedPaint& operator=(const ThxDelayedPaint&) = delete;

  // Repaints what changed in Control and its windowed descendants since the
  // snapshot (children before their parent), then paints it at once.
  void PaintControl(ThxWinControl* Control);

  struct TEntry {
    HWND Handle = 0;
    TRect ClientRect;
    TRect WindowRect;          // screen coordinates
    QRegion VisibleClient;     // client coordinates
    QRegion VisibleNonClient;  // window coordinates
  };
  const std::vector<TEntry>& Entries() const { return FList; }

  // The visible part of the client area less the visible windowed children
  // (what the control paints itself), and of the ring around it.
  static QRegion VisibleClientRegion(ThxWinControl* Control);
  static QRegion VisibleNonClientRegion(ThxWinControl* Control);
  static TRect ScreenWindowRect(ThxWinControl* Control);

 private:
  void Snapshot(ThxWinControl* Control);
  void Repaint(ThxWinControl* Control);
  const TEntry* Find(HWND Handle) const;

  std::vector<TEntry> FList;
  // Widgets whose static-contents attribute the painter set, to clear again.
  std::vector<QPointer<QWidget>> FStaticSet;
  ThxWinControl* FControl = nullptr;
};

// A delayed painter holds a snapshot of the control (its WM_SETREDRAW is
// then left to the painter).
bool IsDelayedPaintWatching(const ThxWinControl* Control);

}  // namespace zv
