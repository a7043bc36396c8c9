/*
 * Decides for each polished widget whether it gets a style hook of its own, a child record or
 * nothing, and keeps the result in process-wide tables keyed by widget address. Class
 * registrations feed that decision, and the destroyed signal clears the entries. The tables have
 * no lock, so they belong to the GUI thread.
 */
#include "HX.CustomStyleEngine.VCL.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QWidget>

#include <map>
#include <set>

namespace zv {
namespace {

struct Registries {
  std::map<QString, ThxSysStyleHookClass> HookClasses;
  std::map<const QWidget*, std::unique_ptr<ThxSysStyleHook>> Hooks;
  std::map<const QWidget*, ThxChildControlRecord> Children;
  std::set<const QWidget*> Dialogs;
};

// Built on first use, so a hook class can be registered even during static initialisation.
Registries& R() {
  static Registries registries;
  return registries;
}

bool IsStandardDialog(const QWidget* Widget) {
  return qobject_cast<const QColorDialog*>(Widget) || qobject_cast<const QFileDialog*>(Widget) ||
         qobject_cast<const QMessageBox*>(Widget);
}

// Everything recorded for a widget goes with it.
void Forget(const QWidget* Widget) {
  // Runs from the destroyed signal, after the destructors of derived widget classes. The pointer
  // serves only as a key here, and a hook's destructor must not rely on the full widget. A stale
  // entry would be taken for a new widget at the same address.
  R().Dialogs.erase(Widget);
  R().Hooks.erase(Widget);
  R().Children.erase(Widget);
}

void WatchDestruction(QWidget* Widget) {
  // The property keeps a second call from connecting twice, as happens for a dialog that also has
  // a hook class.
  if (Widget->property("hxStyleWatched").toBool()) return;
  Widget->setProperty("hxStyleWatched", true);
  QObject::connect(Widget, &QObject::destroyed, [Widget](QObject*) { Forget(Widget); });
}

// Keeps a widget out of both tables at once; the Hooks table owns the new hook.
void Attach(QWidget* Widget, const ThxSysStyleHookClass& HookClass) {
  R().Children.erase(Widget);
  R().Hooks[Widget] = HookClass(Widget);
}

}  // namespace

void ThxCustomStyleEngine::RegisterSysStyleHook(const QString& SysControlClass, ThxSysStyleHookClass SysStyleHookClass) {
  R().HookClasses[SysControlClass.toLower()] = std::move(SysStyleHookClass);
}

// Hooks already attached and child records, which hold their own copy of the function, stay.
void ThxCustomStyleEngine::UnRegisterSysStyleHook(const QString& SysControlClass) {
  R().HookClasses.erase(SysControlClass.toLower());
}

void ThxCustomStyleEngine::WidgetPolished(QWidget* Widget) {
  // Tested before the dialog itself is entered below, so the dialog can still get its hook.
  if (!Widget || !R().Dialogs.empty()) return;  // a standard dialog is open
  if (R().Hooks.count(Widget) || R().Children.count(Widget)) return;  // polished again
  if (IsStandardDialog(Widget)) {
    R().Dialogs.insert(Widget);
    WatchDestruction(Widget);
  }
  // Only the exact class name counts; base classes are not searched.
  auto it = R().HookClasses.find(QString::fromLatin1(Widget->metaObject()->className()).toLower());
  if (it == R().HookClasses.end()) return;
  WatchDestruction(Widget);
  QWidget* parent = Widget->parentWidget();
  // A popup with a parent is still a window, so it gets its own hook.
  const bool child = parent && !Widget->isWindow();
  if (child && R().Hooks.count(parent)) {
    R().Children[Widget] = ThxChildControlRecord{parent, it->second};
    return;
  }
  Attach(Widget, it->second);
}

ThxSysStyleHook* ThxCustomStyleEngine::HookOf(const QWidget* Widget) {
  auto it = R().Hooks.find(Widget);
  return it == R().Hooks.end() ? nullptr : it->second.get();
}

// The pointer is good until the widget's record is erased; other insertions do not move it.
const ThxChildControlRecord* ThxCustomStyleEngine::ChildRecordOf(const QWidget* Widget) {
  auto it = R().Children.find(Widget);
  return it == R().Children.end() ? nullptr : &it->second;
}

int ThxCustomStyleEngine::OpenDialogCount() { return static_cast<int>(R().Dialogs.size()); }

}  // namespace zv
