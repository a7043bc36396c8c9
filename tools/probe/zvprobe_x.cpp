/*
 * Asks the X server about windows with blocking xcb requests on the connection Qt itself uses. The
 * public functions find the native window id without creating one, and StateOf turns the server's
 * replies into a line of text. Off the xcb platform a state is "none", printing does nothing and
 * reading pixels throws.
 */
#include "zvprobe_x.h"

#include <qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "zvprobe.h"

namespace zv::probe {

namespace {

xcb_connection_t* QtConnection() {
  if (!OnXServer()) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

// xcb hands out replies allocated with malloc, which the caller must free.
template <typename T>
using TReply = std::unique_ptr<T, decltype(&std::free)>;

std::string StateOf(xcb_window_t Window) {
  xcb_connection_t* c = QtConnection();
  if (!c || !Window) return "none";
  // Qt's own requests (a map, a move) went out on this connection first.
  xcb_flush(c);
  TReply<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, Window), nullptr), &std::free);
  TReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, Window), nullptr),
                                            &std::free);
  // A null reply means the request failed, for instance because the window is already destroyed.
  if (!attributes || !geometry) return "none";
  // Geometry is relative to the parent, often a window manager's frame, so the window's own corner
  // is translated to the root.
  TReply<xcb_translate_coordinates_reply_t> origin(
      xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, Window, geometry->root, 0, 0), nullptr),
      &std::free);
  if (!origin) return "none";
  const char* state = attributes->map_state == XCB_MAP_STATE_VIEWABLE     ? "mapped"
                      : attributes->map_state == XCB_MAP_STATE_UNVIEWABLE ? "unviewable"
                                                                          : "unmapped";
  char text[96];
  // "%+d" writes the sign itself: 640 by 480 at (10, -5) gives "640x480+10-5".
  std::snprintf(text, sizeof text, "%s %ux%u%+d%+d", state, unsigned(geometry->width),
                unsigned(geometry->height), int(origin->dst_x), int(origin->dst_y));
  return text;
}

}  // namespace

bool OnXServer() { return qGuiApp && QGuiApplication::platformName() == QLatin1String("xcb"); }

std::string XWindowState(const QWindow* Window) {
  // winId() would create a missing native window, so handle() is tested first and asking changes
  // nothing.
  if (!Window || !Window->handle()) return "none";
  return StateOf(xcb_window_t(Window->winId()));
}

std::string XWindowState(const QWidget* Widget) {
  if (!Widget) return "none";
  // internalWinId() is 0 for a widget without a native window of its own, where winId() would make
  // one.
  if (const WId own = Widget->internalWinId()) return OnXServer() ? StateOf(xcb_window_t(own)) : "none";
  return XWindowState(Widget->window()->windowHandle());
}

void PrintXWindow(const std::string& Key, const QWidget* Widget) {
  if (!OnXServer()) return;
  std::printf("%s: %s\n", Key.c_str(), XWindowState(Widget).c_str());
}

QImage XWindowPixels(uintptr_t Window, int Width, int Height) {
  QScreen* screen = OnXServer() ? QGuiApplication::primaryScreen() : nullptr;
  if (!screen) throw Error("no X server to read the window back from");
  QImage image = screen->grabWindow(WId(Window), 0, 0, Width, Height).toImage();
  if (image.isNull()) throw Error("the X server gave no pixels of the window");
  // Gives callers one 32-bit layout whatever the screen's depth.
  return image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace zv::probe
