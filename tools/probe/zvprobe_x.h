// What the X server knows of a probe's windows, asked on Qt's own
// connection (under Qt's xcb platform only): whether the window is mapped
// and where it is, in the server's root coordinates, so that a probe that
// prints a window's state also prints what a user would see of it; and a
// window's pixels read back from the server.
#pragma once

#include <QImage>
#include <cstdint>
#include <string>

class QWidget;
class QWindow;

namespace zv::probe {

// True when the probe's windows are made on an X server.
bool OnXServer();
// "mapped WxH+X+Y", "unmapped WxH+X+Y" or "unviewable WxH+X+Y" (mapped
// under an unmapped parent); "none" when the window has no X window (made
// on another platform, or not made yet). A widget is asked through its own
// X window if it has one, else through its top-level window's.
std::string XWindowState(const QWindow* Window);
std::string XWindowState(const QWidget* Widget);
// Prints "KEY: STATE" (the states above) on the X server; nothing off it.
void PrintXWindow(const std::string& Key, const QWidget* Widget);
// The window's pixels as the server holds them (WxH from its top left);
// raises Error when the server gives none.
QImage XWindowPixels(uintptr_t Window, int Width, int Height);

}  // namespace zv::probe
