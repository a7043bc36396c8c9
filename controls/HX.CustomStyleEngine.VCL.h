// Style hooks for the windows of the process that are not our controls
// (popup menus, standard dialogs and their parts), keyed by Qt class name
// and attached when the application style polishes a widget.
//
// While one of our standard dialogs (colour, file, message box) is open,
// widgets made meanwhile get no hook of their own. A child widget whose
// parent already has a hook gets a child record instead. Hooks and child
// records go with their widget.
#pragma once

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace zv {

class ThxSysStyleHook {
 public:
  explicit ThxSysStyleHook(QWidget* Widget) : FWidget(Widget) {}
  virtual ~ThxSysStyleHook() = default;
  QWidget* Widget() const { return FWidget; }

 private:
  QWidget* FWidget;
};

using ThxSysStyleHookClass = std::function<std::unique_ptr<ThxSysStyleHook>(QWidget* Widget)>;

struct ThxChildControlRecord {
  QWidget* Parent = nullptr;
  ThxSysStyleHookClass HookClass;
};

class ThxCustomStyleEngine {
 public:
  // Under the lower-case class name, replacing an earlier entry.
  static void RegisterSysStyleHook(const QString& SysControlClass, ThxSysStyleHookClass SysStyleHookClass);
  static void UnRegisterSysStyleHook(const QString& SysControlClass);
  // Called for every widget the application style polishes.
  static void WidgetPolished(QWidget* Widget);

  static ThxSysStyleHook* HookOf(const QWidget* Widget);
  static const ThxChildControlRecord* ChildRecordOf(const QWidget* Widget);
  static int OpenDialogCount();
};

}  // namespace zv
