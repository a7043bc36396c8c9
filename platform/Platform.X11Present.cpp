/*
 * Draws frames into X11 windows, and makes, moves and queries windows, over one xcb connection.
 * Connect opens it, picks the screen and finds out whether shared memory is offered; the window
 * system and its presenters then share ownership of the connection, and the last of them to go
 * closes it. CreatePresenter checks the window's depth against the server's pixel format, after
 * which a frame passes through PutDepth, which tries a shared segment if offered and else sends
 * strips of image data. Checked waits for the server's verdict on a request; unchecked requests
 * are only queued and need a flush.
 */
#include "Platform.X11Present.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/randr.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace zv::platform {

struct ThxX11WindowSystem::Connection {
  xcb_connection_t* c = nullptr;
  // Points into the connection's setup data: valid while the connection is open, and not to be
  // freed.
  xcb_screen_t* screen = nullptr;
  int screenNum = 0;
  bool shm = false;
  // The colormaps made for translucent windows, freed with their window.
  std::mutex colormapsLock;
  std::map<xcb_window_t, xcb_colormap_t> colormaps;
  ~Connection() {
    // xcb_connect returns an object to release even when connecting failed, so this also cleans up
    // when Connect throws.
    if (c) xcb_disconnect(c);
  }
};

namespace {

using Connection = ThxX11WindowSystem::Connection;

// Whether the request succeeded, waiting for the server's answer.
bool Checked(xcb_connection_t* c, xcb_void_cookie_t cookie) {
  // Works only with cookies of _checked requests, as errors of the plain ones go to the event
  // queue. Null means success; a returned error is ours to free.
  xcb_generic_error_t* e = xcb_request_check(c, cookie);
  if (!e) return true;
  std::free(e);
  return false;
}

// Returns 0 when the server does not know the window, a depth CreatePresenter turns down.
uint8_t WindowDepth(xcb_connection_t* c, xcb_window_t w) {
  xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
  if (!g) return 0;
  const uint8_t depth = g->depth;
  std::free(g);
  return depth;
}

// A compositing manager owns the screen's _NET_WM_CM_S<n> selection.
bool Composited(const Connection& conn) {
  xcb_connection_t* c = conn.c;
  const std::string name = "_NET_WM_CM_S" + std::to_string(conn.screenNum);
  // The 1 asks for an existing atom only. If nobody has interned the name, _NET_WM_CM_S0 for
  // screen 0, the answer is XCB_ATOM_NONE and there can be no owner.
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(name.size()), name.c_str()),
                                                        nullptr);
  if (!atom) return false;
  const xcb_atom_t a = atom->atom;
  std::free(atom);
  if (a == XCB_ATOM_NONE) return false;
  xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, a), nullptr);
  const bool running = owner && owner->owner != XCB_NONE;
  std::free(owner);
  return running;
}

// Its share of the connection lets a presenter outlive the window system. The depth is read once,
// before construction, because X11 fixes it when a window is created. The segment fields have no
// lock, which is why one thread at a time may present.
class ThxX11Presenter : public IhxWindowPresenter {
 public:
  ThxX11Presenter(std::shared_ptr<Connection> conn, xcb_window_t window, uint8_t depth)
      : conn_(std::move(conn)), window_(window), depth_(depth) {
    gc_ = xcb_generate_id(conn_->c);
    xcb_create_gc(conn_->c, gc_, window_, 0, nullptr);
  }
  ~ThxX11Presenter() override {
    // Runs while conn_ still keeps the connection open. The final flush sends the queued free
    // request, which could otherwise wait for later traffic.
    FreeSegment();
    xcb_free_gc(conn_->c, gc_);
    xcb_flush(conn_->c);
  }

  bool Put(const void* Pixels, int32_t Pitch, int32_t Width, int32_t Height) override {
    return PutDepth(Pixels, Pitch, Width, Height);
  }

  bool PutTranslucent(const void* Pixels, int32_t Pitch, int32_t Width, int32_t Height) override {
    // The compositor is looked up for each frame, so one that starts or stops is noticed at the
    // next translucent put.
    if (depth_ != 32 || !Composited(*conn_)) return false;
    return PutDepth(Pixels, Pitch, Width, Height);
  }

  bool UsesSharedMemory() const override { return conn_->shm; }

 private:
  bool PutDepth(const void* pixels, int32_t pitch, int32_t width, int32_t height) {
    if (width <= 0 || height <= 0 || !pixels || (depth_ != 24 && depth_ != 32)) return false;
    // When the segment cannot be made or the server refuses the put, the same frame goes out again
    // through PutPlain. The next frame tries shared memory anew.
    if (conn_->shm && PutShared(pixels, pitch, width, height)) return true;
    return PutPlain(pixels, pitch, width, height);
  }

  bool PutShared(const void* pixels, int32_t pitch, int32_t width, int32_t height) {
    const size_t size = size_t(width) * size_t(height) * 4;
    // Only the byte count decides, not the shape: 640 x 480 and 480 x 640 both take 1228800 bytes
    // and share a segment. PutDepth has ruled out empty frames, so size never equals the 0 that
    // marks a missing segment.
    if (size != segSize_ && !MakeSegment(size)) return false;
    const size_t row = size_t(width) * 4;
    // Packs the lines without padding, since the server is told the image is exactly width pixels
    // wide.
    for (int32_t y = 0; y < height; ++y)
      std::memcpy(static_cast<uint8_t*>(segAddr_) + size_t(y) * row,
                  static_cast<const uint8_t*>(pixels) + ptrdiff_t(y) * pitch, row);
    // Waiting here is what allows the next frame to overwrite the segment: the server has finished
    // reading once the answer is in.
    return Checked(conn_->c, xcb_shm_put_image_checked(conn_->c, window_, gc_, uint16_t(width), uint16_t(height), 0,
                                                       0, uint16_t(width), uint16_t(height), 0, 0, depth_,
                                                       XCB_IMAGE_FORMAT_Z_PIXMAP, 0, seg_, 0));
  }

  bool MakeSegment(size_t size) {
    // The old segment goes first, so any failure below leaves segAddr_ null and segSize_ 0, and
    // the next put starts from nothing.
    FreeSegment();
    const int id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (id < 0) return false;
    void* addr = shmat(id, nullptr, 0);
    if (addr == reinterpret_cast<void*>(-1)) {
      // Nothing has attached yet, so removing the id frees the memory at once.
      shmctl(id, IPC_RMID, nullptr);
      return false;
    }
    const xcb_shm_seg_t seg = xcb_generate_id(conn_->c);
    // The answer must be in before the id is removed below, or the server could find no segment to
    // attach.
    const bool attached = Checked(conn_->c, xcb_shm_attach_checked(conn_->c, seg, uint32_t(id), 0));
    // Both sides hold it now (or the server refused): the id goes away, the
    // memory stays until both detach.
    shmctl(id, IPC_RMID, nullptr);
    if (!attached) {
      shmdt(addr);
      return false;
    }
    // The fields are set only once both sides are attached, so a non-null segAddr_ implies a valid
    // seg_.
    seg_ = seg;
    segAddr_ = addr;
    segSize_ = size;
    return true;
  }

  void FreeSegment() {
    // segAddr_ is the mark of a live segment, which makes a second call harmless.
    if (!segAddr_) return;
    xcb_shm_detach(conn_->c, seg_);
    xcb_flush(conn_->c);
    shmdt(segAddr_);
    segAddr_ = nullptr;
    segSize_ = 0;
  }

  bool PutPlain(const void* pixels, int32_t pitch, int32_t width, int32_t height) {
    const size_t row = size_t(width) * 4;
    // The request's header is 24 bytes (64 leaves room to spare); the maximum
    // length counts 4-byte units.
    const size_t maxBytes = size_t(xcb_get_maximum_request_length(conn_->c)) * 4 - 64;
    // With a limit of 65535 units maxBytes is 262076; a row of 1920 pixels takes 7680 bytes, so a
    // strip holds 34 rows and 1080 rows need 32 requests, the last with 26. The minimum of 1 keeps
    // the loop advancing.
    const int32_t strip = int32_t(std::max<size_t>(1, maxBytes / row));
    std::vector<uint8_t> lines;
    for (int32_t y = 0; y < height; y += strip) {
      const int32_t rows = std::min(strip, height - y);
      const uint8_t* from = static_cast<const uint8_t*>(pixels) + ptrdiff_t(y) * pitch;
      // A request carries one contiguous block, so lines with any other spacing are packed first;
      // lines that already touch are sent from the caller's buffer without a copy.
      if (pitch != int32_t(row)) {
        lines.resize(row * size_t(rows));
        for (int32_t i = 0; i < rows; ++i) std::memcpy(lines.data() + row * size_t(i), from + ptrdiff_t(i) * pitch, row);
        from = lines.data();
      }
      // Strips the server has already taken stay on the window, so a false result can leave a
      // partly drawn frame.
      if (!Checked(conn_->c, xcb_put_image_checked(conn_->c, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_, uint16_t(width),
                                                   uint16_t(rows), 0, int16_t(y), 0, depth_,
                                                   uint32_t(row * size_t(rows)), from)))
        return false;
    }
    return true;
  }

  std::shared_ptr<Connection> conn_;
  xcb_window_t window_;
  uint8_t depth_;
  xcb_gcontext_t gc_ = 0;
  xcb_shm_seg_t seg_ = 0;
  void* segAddr_ = nullptr;
  size_t segSize_ = 0;
};

// Our pixels go as they are: 32 bits per pixel, least significant byte
// first, which is what the server must take for the window's depth.
bool TakesOurPixels(xcb_connection_t* c, uint8_t depth) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return false;
  // The depth alone does not settle the layout: a server may store depth 24 in 24 bits per pixel
  // instead of 32. The first format listed for the depth decides.
  for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
    if (f.data->depth == depth) return f.data->bits_per_pixel == 32;
  return false;
}

// Finds the first TrueColor visual of depth 32; 0 tells MakeWindow that the screen has none.
xcb_visualid_t AlphaVisual(xcb_screen_t* screen) {
  for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d)) {
    if (d.data->depth != 32) continue;
    for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
      if (v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR) return v.data->visual_id;
  }
  return 0;
}

}  // namespace

// For example, a clock of 148500000 with totals of 2200 and 1125 gives 60 Hz. An interlaced mode
// with a clock of 74250000 and the same totals counts 562.5 lines for each refresh and also gives
// 60.
double RandRModeRate(uint32_t DotClock, uint16_t HTotal, uint16_t VTotal, uint32_t ModeFlags) {
  double lines = VTotal;
  if (ModeFlags & XCB_RANDR_MODE_FLAG_DOUBLE_SCAN) lines *= 2;
  if (ModeFlags & XCB_RANDR_MODE_FLAG_INTERLACE) lines /= 2;
  // Catches the zero totals that would otherwise divide by zero below.
  if (DotClock == 0 || HTotal == 0 || lines <= 0) return 0;
  return double(DotClock) / (double(HTotal) * lines);
}

uint32_t RefreshRateOfMonitor(const WindowRect& Monitor, const std::vector<ThxCrtcRate>& Crtcs) {
  // Rounds to the nearest hertz, so 59.94 becomes 60; the upper bound keeps the result well inside
  // the integer's range.
  auto whole_hertz = [](double rate) { return rate > 0 && rate < 1e6 ? uint32_t(std::lround(rate)) : 0u; };
  // An exact match is sought over the whole list first, so an earlier CRTC that merely covers the
  // centre cannot win over it.
  for (const ThxCrtcRate& crtc : Crtcs)
    if (crtc.Rect.Left == Monitor.Left && crtc.Rect.Top == Monitor.Top && crtc.Rect.Width == Monitor.Width &&
        crtc.Rect.Height == Monitor.Height && crtc.Rate > 0)
      return whole_hertz(crtc.Rate);
  // Computed in 64 bits so that a large offset plus size cannot overflow. A 1920 x 1080 monitor at
  // (1920, 0) has its centre at (2880, 540).
  const int64_t cx = int64_t(Monitor.Left) + Monitor.Width / 2, cy = int64_t(Monitor.Top) + Monitor.Height / 2;
  // Right and bottom edges are exclusive, so a centre on the border of two adjoining CRTCs belongs
  // to just one.
  for (const ThxCrtcRate& crtc : Crtcs)
    if (crtc.Rate > 0 && cx >= crtc.Rect.Left && cx < int64_t(crtc.Rect.Left) + crtc.Rect.Width &&
        cy >= crtc.Rect.Top && cy < int64_t(crtc.Rect.Top) + crtc.Rect.Height)
      return whole_hertz(crtc.Rate);
  return 0;
}

uint32_t ThxX11WindowSystem::RefreshRate(const WindowRect& MonitorRect) {
  xcb_connection_t* c = connection_->c;
  const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_randr_id);
  if (!ext || !ext->present) return 0;
  xcb_randr_query_version_reply_t* version =
      xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 3), nullptr);
  const bool usable = version && (version->major_version > 1 || version->minor_version >= 3);
  std::free(version);
  if (!usable) return 0;
  xcb_randr_get_screen_resources_current_reply_t* resources = xcb_randr_get_screen_resources_current_reply(
      c, xcb_randr_get_screen_resources_current(c, connection_->screen->root), nullptr);
  if (!resources) return 0;
  // The mode and CRTC lists point into resources, which therefore must live until the loops are
  // done.
  const xcb_randr_mode_info_t* modes = xcb_randr_get_screen_resources_current_modes(resources);
  const int mode_count = xcb_randr_get_screen_resources_current_modes_length(resources);
  const xcb_randr_crtc_t* crtcs = xcb_randr_get_screen_resources_current_crtcs(resources);
  const int crtc_count = xcb_randr_get_screen_resources_current_crtcs_length(resources);
  std::vector<xcb_randr_get_crtc_info_cookie_t> cookies;
  // All requests go out before any reply is read, so the CRTCs cost about one round trip together
  // instead of one apiece.
  for (int i = 0; i < crtc_count; ++i)
    cookies.push_back(xcb_randr_get_crtc_info(c, crtcs[i], resources->config_timestamp));
  std::vector<ThxCrtcRate> rates;
  for (const xcb_randr_get_crtc_info_cookie_t& cookie : cookies) {
    xcb_randr_get_crtc_info_reply_t* info = xcb_randr_get_crtc_info_reply(c, cookie, nullptr);
    if (!info) continue;
    ThxCrtcRate rate;
    rate.Rect = {info->x, info->y, info->width, info->height};
    // A CRTC without a mode keeps the rate 0, and RefreshRateOfMonitor passes over it.
    for (int m = 0; m < mode_count; ++m)
      if (info->mode != XCB_NONE && modes[m].id == info->mode)
        rate.Rate = RandRModeRate(modes[m].dot_clock, modes[m].htotal, modes[m].vtotal, modes[m].mode_flags);
    std::free(info);
    rates.push_back(rate);
  }
  std::free(resources);
  return RefreshRateOfMonitor(MonitorRect, rates);
}

std::shared_ptr<ThxX11WindowSystem> ThxX11WindowSystem::Connect(const std::string& Display) {
  auto conn = std::make_shared<Connection>();
  // Also fills in screenNum from the display name: ":0.1" gives 1.
  conn->c = xcb_connect(Display.empty() ? nullptr : Display.c_str(), &conn->screenNum);
  if (!conn->c || xcb_connection_has_error(conn->c))
    throw EX11Unavailable("no X display answers" + (Display.empty() ? std::string() : " at " + Display));
  auto it = xcb_setup_roots_iterator(xcb_get_setup(conn->c));
  // xcb has no lookup by number, so step through the roots; running out means the display name
  // asked for a screen that is not there.
  for (int i = 0; i < conn->screenNum && it.rem; ++i) xcb_screen_next(&it);
  if (!it.rem) throw EX11Unavailable("the X display has no such screen");
  conn->screen = it.data;
  const xcb_query_extension_reply_t* ext = xcb_get_extension_data(conn->c, &xcb_shm_id);
  if (ext && ext->present) {
    xcb_shm_query_version_reply_t* v = xcb_shm_query_version_reply(conn->c, xcb_shm_query_version(conn->c), nullptr);
    conn->shm = v != nullptr;
    std::free(v);
  }
  // The constructor is private, which rules out std::make_shared.
  return std::shared_ptr<ThxX11WindowSystem>(new ThxX11WindowSystem(std::move(conn)));
}

ThxX11WindowSystem::~ThxX11WindowSystem() = default;

bool ThxX11WindowSystem::SharedMemoryOffered() const { return connection_->shm; }

bool ThxX11WindowSystem::CompositionEnabled() { return Composited(*connection_); }

bool ThxX11WindowSystem::GetWindowRect(NativeWindow Window, WindowRect& Rect) {
  xcb_connection_t* c = connection_->c;
  const auto w = xcb_window_t(Window);
  xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
  if (!g) return false;
  Rect.Width = g->width;
  Rect.Height = g->height;
  std::free(g);
  // The geometry's own position is relative to the parent, so the window's origin is translated to
  // the root to get desktop coordinates. Rect counts only when the result is true, as its size is
  // already written here.
  xcb_translate_coordinates_reply_t* t =
      xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, connection_->screen->root, 0, 0), nullptr);
  if (!t) return false;
  Rect.Left = t->dst_x;
  Rect.Top = t->dst_y;
  std::free(t);
  return true;
}

std::unique_ptr<IhxWindowPresenter> ThxX11WindowSystem::CreatePresenter(NativeWindow Window) {
  const uint8_t depth = WindowDepth(connection_->c, xcb_window_t(Window));
  // An unknown window, or one whose pixels we do not write.
  if ((depth != 24 && depth != 32) || !TakesOurPixels(connection_->c, depth)) return nullptr;
  return std::make_unique<ThxX11Presenter>(connection_, xcb_window_t(Window), depth);
}

NativeWindow ThxX11WindowSystem::CreateWindow(int32_t Left, int32_t Top, int32_t Width, int32_t Height,
                                              bool Translucent) {
  const NativeWindow w = MakeWindow(connection_->screen->root, Left, Top, Width, Height, Translucent);
  if (w) xcb_flush(connection_->c);
  return w;
}

NativeWindow ThxX11WindowSystem::CreateChildWindow(NativeWindow Parent, int32_t Width, int32_t Height,
                                                   bool Translucent, const std::string& ClassName) {
  // Falls back to an opaque child when a translucent one cannot be made, whereas CreateWindow
  // returns 0 in that case.
  NativeWindow w = Translucent ? MakeWindow(Parent, 0, 0, Width, Height, true) : 0;
  if (!w) w = MakeWindow(Parent, 0, 0, Width, Height, false);
  if (!w) return 0;
  // WM_CLASS holds the instance and the class name, each ended by a zero.
  const std::string value = ClassName + '\0' + ClassName + '\0';
  // The length takes in both zeros: the class name "abc" is sent as 8 bytes.
  xcb_change_property(connection_->c, XCB_PROP_MODE_REPLACE, xcb_window_t(w), XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                      uint32_t(value.size()), value.data());
  xcb_flush(connection_->c);
  return w;
}

// Leaves the map request queued, so the caller has to flush.
NativeWindow ThxX11WindowSystem::MakeWindow(NativeWindow Parent, int32_t Left, int32_t Top, int32_t Width,
                                            int32_t Height, bool Translucent) {
  xcb_connection_t* c = connection_->c;
  xcb_screen_t* s = connection_->screen;
  if (Width <= 0 || Height <= 0) return 0;
  const xcb_window_t w = xcb_generate_id(c);
  if (Translucent) {
    const xcb_visualid_t visual = AlphaVisual(s);
    if (!visual) return 0;
    const xcb_colormap_t map = xcb_generate_id(c);
    xcb_create_colormap(c, XCB_COLORMAP_ALLOC_NONE, map, s->root, visual);
    // The values must follow the order of the mask bits: background, border, colormap. Border and
    // colormap are required because the parent may have another depth; background 0 is fully
    // transparent.
    const uint32_t values[] = {0, 0, map};
    if (!Checked(c, xcb_create_window_checked(c, 32, w, xcb_window_t(Parent), int16_t(Left), int16_t(Top),
                                              uint16_t(Width), uint16_t(Height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                                              visual, XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_COLORMAP,
                                              values))) {
      // No window refers to the colormap, so DestroyWindow would never free it.
      xcb_free_colormap(c, map);
      return 0;
    }
    std::lock_guard<std::mutex> guard(connection_->colormapsLock);
    connection_->colormaps[w] = map;
  } else {
    // The window takes its parent's depth and visual, so it needs no colormap of its own and gets
    // no entry in the map.
    const uint32_t values[] = {s->black_pixel};
    if (!Checked(c, xcb_create_window_checked(c, XCB_COPY_FROM_PARENT, w, xcb_window_t(Parent), int16_t(Left),
                                              int16_t(Top), uint16_t(Width), uint16_t(Height), 0,
                                              XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL,
                                              values)))
      return 0;
  }
  xcb_map_window(c, w);
  return w;
}

// The server's verdict is not passed on; use SetWindowRect to learn whether a change was accepted.
void ThxX11WindowSystem::ResizeWindow(NativeWindow Window, int32_t Width, int32_t Height) {
  const uint32_t values[] = {uint32_t(Width), uint32_t(Height)};
  // Checked: the new size holds once this returns.
  Checked(connection_->c, xcb_configure_window_checked(connection_->c, xcb_window_t(Window),
                                                       XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values));
}

bool ThxX11WindowSystem::SetWindowRect(NativeWindow Window, const WindowRect& Rect) {
  if (Rect.Width <= 0 || Rect.Height <= 0) return false;
  // Ordered by mask bit: x, y, width, height. A negative position survives the cast, since the
  // server reads the low 16 bits as signed. No stacking bit is set, so the window keeps its place
  // in the stack.
  const uint32_t values[] = {uint32_t(Rect.Left), uint32_t(Rect.Top), uint32_t(Rect.Width), uint32_t(Rect.Height)};
  return Checked(connection_->c,
                 xcb_configure_window_checked(connection_->c, xcb_window_t(Window),
                                              XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                                  XCB_CONFIG_WINDOW_HEIGHT,
                                              values));
}

bool ThxX11WindowSystem::ShowWindow(NativeWindow Window, bool Visible) {
  xcb_connection_t* c = connection_->c;
  // True means the server accepted the request; a window manager may still delay the mapping.
  return Checked(c, Visible ? xcb_map_window_checked(c, xcb_window_t(Window))
                            : xcb_unmap_window_checked(c, xcb_window_t(Window)));
}

bool ThxX11WindowSystem::IsWindowVisible(NativeWindow Window) {
  xcb_connection_t* c = connection_->c;
  xcb_get_window_attributes_reply_t* a =
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, xcb_window_t(Window)), nullptr);
  // Viewable also requires every ancestor to be mapped, so a mapped child of a hidden parent
  // counts as not visible.
  const bool viewable = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
  std::free(a);
  return viewable;
}

void ThxX11WindowSystem::DestroyWindow(NativeWindow Window) {
  xcb_destroy_window(connection_->c, xcb_window_t(Window));
  {
    // Lookup and erase share one lock, so two threads cannot free the same colormap. Windows
    // without an entry, such as opaque ones, skip this.
    std::lock_guard<std::mutex> guard(connection_->colormapsLock);
    const auto it = connection_->colormaps.find(xcb_window_t(Window));
    if (it != connection_->colormaps.end()) {
      xcb_free_colormap(connection_->c, it->second);
      connection_->colormaps.erase(it);
    }
  }
  xcb_flush(connection_->c);
}

bool ThxX11WindowSystem::ReadPixel(NativeWindow Window, int32_t X, int32_t Y, uint32_t& Pixel) {
  xcb_connection_t* c = connection_->c;
  xcb_get_image_reply_t* r = xcb_get_image_reply(
      c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, xcb_window_t(Window), int16_t(X), int16_t(Y), 1, 1, ~0u),
      nullptr);
  // The server refuses, for instance, when the window is not viewable or the point lies outside
  // it.
  if (!r) return false;
  const bool ok = xcb_get_image_data_length(r) >= 4;
  if (ok) std::memcpy(&Pixel, xcb_get_image_data(r), 4);
  // At depth 24 the top byte carries no defined value, so it is cleared to make results
  // comparable.
  if (ok && r->depth == 24) Pixel &= 0x00FFFFFFu;
  std::free(r);
  return ok;
}

}  // namespace zv::platform
