// What a windowed program registers before its first window, in this
// order: the monitor list (Qt's screens with their pixels per inch and work
// areas, which also makes every DPI helper monitor-aware), the cursor
// service, the system colours and the text renderer's theme colours
// (answered by the active theme), the shared data types
// the clipboard and the drag data object over Qt's, the message box and please-wait windows, and
// the application style with our painters; all removed again in
// reverse when the object goes. Programs without windows register one 96-dpi monitor instead
// (RegisterSingleMonitorPPI of the text engine).
#pragma once

#include <QtCore/qnamespace.h>

#include "HX.Colors.h"
#include "HX.Cursor.h"

namespace zv {

class ThxControlsStartup {
 public:
  // Call before the QApplication is made: Qt's own high-DPI scaling stays
  // off, the controls scale by text heights.
  static void PrepareQtApplication();
  ThxControlsStartup();
  ~ThxControlsStartup();
  ThxControlsStartup(const ThxControlsStartup&) = delete;
  ThxControlsStartup& operator=(const ThxControlsStartup&) = delete;
};

// The Windows default of a system colour index (COLOR_BTNFACE = 15, ...);
// black for an unknown index.
TColor DefaultSystemColor(int Index);

// The Qt shape a control-library cursor stands for (crDefault and unknown
// ones: the arrow).
Qt::CursorShape CursorShapeOf(TCursor Cursor);

}  // namespace zv
