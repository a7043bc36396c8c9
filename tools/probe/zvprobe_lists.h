// What the probes (and the tests) that drive the program's lists share:
// the main thread served until a list's data source is idle and nothing
// more arrives for a moment, the selection as one line, a menu's items as
// one line. Main thread only.
#pragma once

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <string>

#include "HX.Messages.h"
#include "HX.Thread.h"
#include "HXctrl.BaseSelector.h"

namespace zv::probe {

// Runs the main thread's queues (synchronised calls, the message handler,
// posted window messages) until the list's data source is idle and three
// rounds in a row bring nothing.
inline void DrainSelector(ThxBaseSelector& Selector) {
  for (int quiet = 0; quiet < 3;) {
    if (Selector.DataSource()) Selector.DataSource()->WaitRefreshIdle();
    bool busy = ThxThread::CheckSynchronize(10);
    const int pending = PendingPostedMessages();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    busy = busy || pending > 0;
    quiet = busy ? 0 : quiet + 1;
  }
}

// "index=F selected=I,J" (or "selected=-").
inline std::string SelectionText(const ThxBaseSelector& Selector) {
  std::string selected;
  for (int i = 1; i <= Selector.Count(); ++i)
    if (Selector.GetSelected(i)) selected += (selected.empty() ? "" : ",") + std::to_string(i);
  return "index=" + std::to_string(Selector.SelectedIndex()) +
         " selected=" + (selected.empty() ? "-" : selected);
}

// A menu's items on one line: separators "-", a checked item with "*", a
// sub-menu's items in brackets after its caption.
inline std::string MenuOutline(const QMenu& Menu) {
  std::string text;
  for (QAction* a : Menu.actions()) {
    if (!text.empty()) text += " ";
    if (a->isSeparator()) {
      text += "-";
      continue;
    }
    text += a->text().toStdString();
    if (a->isChecked()) text += "*";
    if (a->menu()) text += "[" + MenuOutline(*a->menu()) + "]";
  }
  return text;
}

}  // namespace zv::probe
