/*
 * Talks to the X server through xcb, mostly on the connection Qt already has open. Calls that need
 * EWMH atoms go through Ewmh, which caches them per connection; the plain window queries use
 * QtConnection directly. GrabScreenArea stands apart, with a connection opened and closed inside
 * the call. Replies are heap blocks the caller must free, so each query copies what it needs first
 * and then releases the reply.
 */
#include "ZV.OutputX11.h"

#include <QGuiApplication>
#include <QWidget>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "Platform.WindowPresent.h"

namespace zv {
namespace {

xcb_connection_t* QtConnection() {
  if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

// The EWMH atoms of Qt's connection, interned once.
struct TEwmh {
  // Set only after the atoms have arrived, so the destructor wipes nothing that was not filled in.
  xcb_connection_t* Connection = nullptr;
  xcb_ewmh_connection_t Atoms{};
  ~TEwmh() {
    if (Connection) xcb_ewmh_connection_wipe(&Atoms);
  }
};

xcb_ewmh_connection_t* Ewmh() {
  static std::unique_ptr<TEwmh> cache;
  xcb_connection_t* c = QtConnection();
  if (!c) return nullptr;
  // The cache holds for one connection only. If Qt comes back with a different one, the old atoms
  // are dropped and interned again.
  if (cache && cache->Connection == c) return &cache->Atoms;
  cache.reset();
  auto made = std::make_unique<TEwmh>();
  xcb_intern_atom_cookie_t* cookies = xcb_ewmh_init_atoms(c, &made->Atoms);
  if (!cookies || !xcb_ewmh_init_atoms_replies(&made->Atoms, cookies, nullptr)) return nullptr;
  made->Connection = c;
  cache = std::move(made);
  return &cache->Atoms;
}

xcb_window_t RootOf(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

// A window the server does not know gives a null reply and counts as unmapped; free accepts the
// null.
bool IsMapped(xcb_connection_t* c, xcb_window_t w) {
  xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
  const bool mapped = a && a->map_state != XCB_MAP_STATE_UNMAPPED;
  std::free(a);
  return mapped;
}

// Looks the atom up in the list the window manager publishes on screen 0; without such a list the
// answer is false.
bool WindowManagerSupports(xcb_ewmh_connection_t* e, xcb_atom_t Atom) {
  xcb_ewmh_get_atoms_reply_t supported;
  if (!xcb_ewmh_get_supported_reply(e, xcb_ewmh_get_supported(e, 0), &supported, nullptr)) return false;
  const bool found = std::find(supported.atoms, supported.atoms + supported.atoms_len, Atom) !=
                     supported.atoms + supported.atoms_len;
  xcb_ewmh_get_atoms_reply_wipe(&supported);
  return found;
}

}  // namespace

bool OutputCompositionEnabled() {
  auto ws = platform::GetWindowSystem();
  return ws && ws->CompositionEnabled();
}

void SetOutputWindowFlags(QWidget* Window) {
  Window->setWindowFlags(Qt::Window | Qt::Tool | Qt::FramelessWindowHint);
  Window->setAttribute(Qt::WA_ShowWithoutActivating);
}

bool SetSkipTaskbarAndPager(QWidget* Window) {
  xcb_ewmh_connection_t* e = Ewmh();
  if (!e) return false;
  // winId creates the native window if the widget has none yet, so this also works before the
  // first show.
  const auto w = static_cast<xcb_window_t>(Window->winId());
  xcb_connection_t* c = e->connection;
  if (IsMapped(c, w)) {
    xcb_ewmh_request_change_wm_state(e, 0, w, XCB_EWMH_WM_STATE_ADD, e->_NET_WM_STATE_SKIP_TASKBAR,
                                     e->_NET_WM_STATE_SKIP_PAGER, XCB_EWMH_CLIENT_SOURCE_TYPE_NORMAL);
  } else {
    // Qt merges what it finds here with its own states when it maps the window.
    std::vector<xcb_atom_t> states;
    // xcb_ewmh_set_wm_state replaces the whole property. The states already there are read first
    // and the two new ones added only where missing, so other states survive and none appears
    // twice.
    xcb_ewmh_get_atoms_reply_t now;
    if (xcb_ewmh_get_wm_state_reply(e, xcb_ewmh_get_wm_state(e, w), &now, nullptr)) {
      states.assign(now.atoms, now.atoms + now.atoms_len);
      xcb_ewmh_get_atoms_reply_wipe(&now);
    }
    for (xcb_atom_t a : {e->_NET_WM_STATE_SKIP_TASKBAR, e->_NET_WM_STATE_SKIP_PAGER})
      if (std::find(states.begin(), states.end(), a) == states.end()) states.push_back(a);
    xcb_ewmh_set_wm_state(e, w, static_cast<uint32_t>(states.size()), states.data());
  }
  // xcb only buffers requests; without the flush the change could sit in the queue until something
  // else is sent.
  xcb_flush(c);
  return true;
}

bool RestackBelow(uintptr_t Window, uintptr_t Sibling) {
  xcb_ewmh_connection_t* e = Ewmh();
  if (!e || !Window || !Sibling) return false;
  const auto w = static_cast<xcb_window_t>(Window);
  const auto s = static_cast<xcb_window_t>(Sibling);
  xcb_connection_t* c = e->connection;
  if (WindowManagerSupports(e, e->_NET_RESTACK_WINDOW)) {
    xcb_ewmh_request_restack_window(e, 0, w, s, XCB_STACK_MODE_BELOW);
  } else {
    // The values must follow the order of the mask bits, sibling before stack mode.
    const uint32_t values[] = {s, XCB_STACK_MODE_BELOW};
    xcb_configure_window(c, w, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
  }
  xcb_flush(c);
  return true;
}

std::vector<std::string> WindowStateNames(uintptr_t Window) {
  std::vector<std::string> names;
  xcb_ewmh_connection_t* e = Ewmh();
  if (!e || !Window) return names;
  xcb_connection_t* c = e->connection;
  xcb_ewmh_get_atoms_reply_t now;
  if (!xcb_ewmh_get_wm_state_reply(e, xcb_ewmh_get_wm_state(e, static_cast<xcb_window_t>(Window)), &now, nullptr))
    return names;
  for (uint32_t i = 0; i < now.atoms_len; ++i) {
    // One round trip per atom. The name in the reply is not null-terminated, hence the explicit
    // length.
    xcb_get_atom_name_reply_t* n = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, now.atoms[i]), nullptr);
    if (n) names.emplace_back(xcb_get_atom_name_name(n), size_t(xcb_get_atom_name_name_length(n)));
    std::free(n);
  }
  xcb_ewmh_get_atoms_reply_wipe(&now);
  return names;
}

std::vector<uintptr_t> StackingOrder() {
  std::vector<uintptr_t> order;
  xcb_connection_t* c = QtConnection();
  if (!c) return order;
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, RootOf(c)), nullptr);
  if (!tree) return order;
  const xcb_window_t* children = xcb_query_tree_children(tree);
  // The children lie inside the reply, so they are copied before it is freed.
  order.assign(children, children + xcb_query_tree_children_length(tree));
  std::free(tree);
  return order;
}

bool ServerWindowMapped(uintptr_t Window) {
  xcb_connection_t* c = QtConnection();
  return c && Window && IsMapped(c, static_cast<xcb_window_t>(Window));
}

bool ServerWindowRect(uintptr_t Window, int32_t& Left, int32_t& Top, int32_t& Right, int32_t& Bottom) {
  xcb_connection_t* c = QtConnection();
  if (!c || !Window) return false;
  const auto w = static_cast<xcb_window_t>(Window);
  xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
  if (!g) return false;
  // The geometry's own position is relative to the parent, which may be a window manager's frame,
  // so the window's corner is translated to the root instead. A corner at (100, 50) with size 800
  // x 600 gives right 900 and bottom 650, both exclusive.
  xcb_translate_coordinates_reply_t* t =
      xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, RootOf(c), 0, 0), nullptr);
  const bool ok = t != nullptr;
  if (ok) {
    Left = t->dst_x;
    Top = t->dst_y;
    Right = Left + g->width;
    Bottom = Top + g->height;
  }
  std::free(t);
  std::free(g);
  return ok;
}

bool GrabScreenArea(int32_t Left, int32_t Top, int32_t Width, int32_t Height, int32_t& OutWidth,
                    int32_t& OutHeight, std::vector<uint8_t>& Pixels) {
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  // xcb_connect reports failure through the error state, and even a failed connection has to be
  // disconnected.
  if (!c || xcb_connection_has_error(c)) {
    if (c) xcb_disconnect(c);
    return false;
  }
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  // Left -10 with Width 100 gives l = 0 and r = 90, so OutWidth is 90. A rectangle wholly off the
  // screen ends with r <= l and reads nothing.
  const int32_t l = std::max(Left, 0), t = std::max(Top, 0);
  const int32_t r = std::min<int32_t>(Left + Width, screen->width_in_pixels);
  const int32_t b = std::min<int32_t>(Top + Height, screen->height_in_pixels);
  bool ok = false;
  if (r > l && b > t && screen->root_depth >= 24) {
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, int16_t(l), int16_t(t), uint16_t(r - l),
                      uint16_t(b - t), ~0u),
        nullptr);
    // Four bytes a pixel are expected: 100 x 50 needs 20000. A shorter reply is refused rather
    // than read past its end.
    const size_t bytes = size_t(r - l) * size_t(b - t) * 4;
    if (image && size_t(xcb_get_image_data_length(image)) >= bytes) {
      Pixels.assign(xcb_get_image_data(image), xcb_get_image_data(image) + bytes);
      // The fourth byte of a pixel carries no dependable alpha in a root image, so it is set
      // opaque.
      for (size_t i = 3; i < Pixels.size(); i += 4) Pixels[i] = 0xFF;
      OutWidth = r - l;
      OutHeight = b - t;
      ok = true;
    }
    std::free(image);
  }
  xcb_disconnect(c);
  return ok;
}

}  // namespace zv
