#include "mainIntf.h"

namespace zv {

namespace {
// Main thread only, as every user of the main window.
IhxMain* GMainWindowIntf = nullptr;
}  // namespace

IhxMain* MainWindowIntf() { return GMainWindowIntf; }

void SetMainWindowIntf(IhxMain* Value) { GMainWindowIntf = Value; }

}  // namespace zv
