#include "mainIntf_Remote.h"

namespace zv {

namespace {
// Main thread only, as every user of the main window.
IhxMain_Remote* GMainWindowRemoteIntf = nullptr;
}  // namespace

IhxMain_Remote* MainWindowRemoteIntf() { return GMainWindowRemoteIntf; }

void SetMainWindowRemoteIntf(IhxMain_Remote* Value) { GMainWindowRemoteIntf = Value; }

}  // namespace zv
