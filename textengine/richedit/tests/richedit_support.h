// The Qt application of the rich-edit tests (offscreen unless the test
// says otherwise) and a control sized and shown on it.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <memory>
#include <string>

#include "HX.AdvEditStartup.h"
#include "HX.ControlsStartup.h"
#include "HXctrl.RichEdit.VCL.h"

namespace zv::richtest {

// A program that made its own application (the probe) keeps it.
inline QApplication& EnsureApp() {
  if (auto* own = qobject_cast<QApplication*>(QCoreApplication::instance())) return *own;
  static int argc = 1;
  static char name[] = "zv_richedit_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    ThxControlsStartup::PrepareQtApplication();
    auto* made = new QApplication(argc, argv);
    static ThxControlsStartup startup;
    InitTextEngine();
    return made;
  }();
  return *app;
}

inline void DrainEvents() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// A control with its window, W x H pixels, Tahoma-like 8 pt text.
inline std::unique_ptr<ThxRichEdit> MakeEdit(int W, int H) {
  EnsureApp();
  auto edit = std::make_unique<ThxRichEdit>(nullptr);
  TFont font;
  font.Name = u"Liberation Sans";
  font.Height = -13;
  edit->SetFont(font);
  edit->SetBounds(0, 0, W, H);
  edit->HandleNeeded();
  edit->Perform(WM_SIZE, 0, MakeLParamPoint(edit->ClientWidth(), edit->ClientHeight()));
  return edit;
}

// Posts the letters as key presses (with their text), as the keyboard would.
inline void PostKeys(ThxRichEdit& Edit, const std::u16string& Letters) {
  for (char16_t c : Letters) {
    QString text(QChar(static_cast<ushort>(c)));
    int key = (c >= u'a' && c <= u'z') ? Qt::Key_A + (c - u'a') : Qt::Key_Space;
    QCoreApplication::postEvent(Edit.Widget(), new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(Edit.Widget(), new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
  }
}

inline std::u16string Paragraphs(int Count, const std::u16string& Line) {
  std::u16string text;
  for (int i = 0; i < Count; ++i) {
    if (i) text += u"\r\n";
    text += Line;
  }
  return text;
}

}  // namespace zv::richtest
